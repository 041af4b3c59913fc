#pragma once
#include "platform/core/Quaternion.h"
#include "platform/core/Vector3.h"
#include "platform/scene/Component.h"

namespace lapline {

class CarController;

// Puts a car that cannot go on back where it can, for every car of the race (the player's and
// the opponents'):
// - on its side or roof (its up axis more than about 70° from the world's) for `flippedTime`:
//   back on its wheels where it stands, facing the way it was heading;
// - not moving for `stuckTime` with the throttle open while the race runs (against a wall, a
//   car, in a ditch): back on the road at the nearest point of the racing line (the scene's
//   waypoint source, the line the computer drivers follow), facing along it, clear of other
//   cars;
// - the player's own request (key R, and RecoverNow from the HUD's button): the same as stuck.
// The race runs while the car's body is free to move (the grid freezes it until the start).
class CarRecovery : public Component {
 public:
  float flippedTime = 3.0f;   // s on its side or roof
  float stuckTime = 5.0f;     // s without moving with the throttle open
  float stuckSpeed = 3.0f;    // km/h: slower counts as not moving
  float clearance = 5.0f;     // m between a put-back car and any other car
  float requestCooldown = 2.0f;  // s between two of the player's requests

  // Outputs.
  float flippedFor = 0;  // s the car has lain on its side or roof
  float stuckFor = 0;    // s it has not moved with the throttle open
  int recoveries = 0;    // times the car was put back

  // Back on the road at the nearest racing-line point; ignored while the race does not run
  // and within `requestCooldown` of the last request.
  void RecoverNow();

  void onFrame() override;
  void onPhysicsStep() override;

 private:
  bool racing() const;
  void upright();
  void backOnRoad();
  void place(const Vector3& position, const Quaternion& rotation);
  bool spotIsClear(const Vector3& spot) const;
  float sinceRequest_ = 1e9f;
};

}  // namespace lapline
