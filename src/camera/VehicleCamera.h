#pragma once
#include "platform/core/LayerTable.h"
#include "platform/core/Vector3.h"
#include "platform/scene/Behaviour.h"
#include "platform/scene/Object.h"
#include "platform/scene/Ref.h"
#include "platform/vehiclegame/CameraView.h"

namespace lapline {

class Camera;
class DrivableCar;
class RaceHudState;

// The race scene's main camera: follows the player's car in the chase view, sits on one of
// the car's view anchors, or watches from a trackside spot raised over the node path ahead of
// the car; CameraSwitch() cycles chase → anchors → trackside → chase. It also drives the
// race's camera effects: field of view, lens-flare strength, the pause blur and the motion
// blur of gear shifts and drifts. Runs in onLateFrame, after all other per-frame work, so it
// sees the car's final pose of the frame.
class VehicleCamera : public Behaviour {
 public:
  static inline Handle<VehicleCamera> manage;  // the camera of the current scene

  float smooth = 0.3f;     // seconds, smoothing time of the chase view's yaw and pitch
  float distance = 5.0f;   // world units behind the pivot; set from the car by the race manager
  float height = 1.0f;     // world units of the pivot above the car's origin
  float angle = 20.0f;     // degrees added to the car's pitch (positive looks down)
  LayerMask lineOfSightMask{0};  // layers that block the chase view's line of sight
  Ref<SceneObject> target;       // the player's car; set by the race manager
  ViewAnchorList cameraSwitchView;  // the car's own anchor list (shared, not a copy)
  bool farCameraView = false;       // a trackside spot is placed and the car has not come within 100 of it
  Vector3 farCameraPosition;        // the trackside spot
  Vector3 velocity;     // smoothing state, degrees per second: x pitch, y yaw; z unused
  float Xsmooth = 0;    // eased yaw velocity that swings the chase view sideways in turns
  float farDistance = 0;     // world units from the trackside spot to the car, every frame
  float zAngleAmount = 0;    // degrees of roll from the device's tilt
  float currentDistance = 0; // this frame's chase distance; the line-of-sight ray's length
  int Switch = -1;           // -1 chase, 0..n-1 the car's anchors, n trackside

  static constexpr float kSpotReached = 100.0f;  // world units: the car has come to the spot
  static constexpr float kSpotLeft = 120.0f;     // world units: the car has left it behind
  static constexpr int kSpotNodesAhead = 6;

  void onCreate() override;
  void onFirstFrame() override;
  void onLateFrame() override;

  void CameraSwitch();
  // This frame's roll, degrees; clamps the previous roll before easing toward the tilt.
  float AccelerationAngle();
  // How far along `direction` from `from` the chase camera may stand.
  float AdjustLineOfSight(const Vector3& from, const Vector3& direction);
  // Places the trackside spot six nodes on from `start`, raised by a random [low, high].
  void placeSpot(SceneObject& start, float low, float high);

 private:
  size_t viewCount(const DrivableCar& car) const;
  void chaseView(const SceneObject& car, const DrivableCar& drivable, Camera& camera);
  void fixedView(Camera& camera);
  void tracksideView(const SceneObject& car, const DrivableCar& drivable, Camera& camera);
  void motionBlur(bool strong);
  Camera& camera() const;
};

}  // namespace lapline
