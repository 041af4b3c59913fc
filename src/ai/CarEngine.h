#pragma once
#include <string>
#include <vector>

#include "platform/core/Vector3.h"
#include "platform/scene/Behaviour.h"
#include "platform/scene/Object.h"
#include "platform/scene/Ref.h"

namespace lapline {

class Wheel;

// A computer-driven car that works its four wheels itself: every physics step it casts short
// obstacle rays ahead, steers by the avoidance rule while one sees an obstacle and toward the
// next waypoint of its path otherwise, drives the front wheels up to a top speed, brakes the
// rear wheels while its brake flag is set, and eases the front wheels' steer angle toward the
// chosen target. The car must carry no enabled car controller, which would fight it for the
// wheels.
class CarEngine : public Behaviour {
 public:
  Ref<SceneObject> path;            // its active descendants are the waypoints, in order
  float maxSteerAngle = 90.0f;      // degrees: a full avoidance, or a waypoint straight to the side
  float maxMotorTorque = 150.0f;    // N·m on each front wheel
  float maxBreakTorque = 150.0f;    // N·m on each rear wheel while braking
  float maxSpeed = 100.0f;          // km/h; no drive torque at or above it
  float turnSpeed = 5.0f;           // 1/s, rate of the steer easing
  bool isBreaking = false;          // no drive, rear brakes on; nothing in the game writes it
  Ref<Wheel> FL, FR, RL, RR;
  float sensorHeight = 2.0f;        // world units added to the sensor points' world height
  float sensorLength = 5.0f;        // world units, every sensor ray
  Vector3 frontSensorPosition{2.5f, 0.05f, 0.0f};  // x ahead along forward, y along up; z unused
  float frontSideSensorPosition = 0.74f;           // world units sideways of the centre point
  float frontSensorAngle = 30.0f;                  // degrees the angled rays turn outward

  // Internal state.
  std::vector<Ref<SceneObject>> nodes;  // the waypoints, built on the first frame
  int currentNode = 0;
  float currentSpeed = 0;   // km/h from the front-left wheel
  bool avoiding = false;
  float targetSteerAngle = 0;  // degrees, positive to the right

  static constexpr float kWaypointReach = 5.0f;  // world units

  void onFirstFrame() override;
  void onPhysicsStep() override;

 private:
  void Sensors();
  void ApplySteer();
  void DriveCar();
  void CheckWaypointDistance();
  void Braking();
  void LerpToSteerAngle();

  // What one sensor ray found: anything at all, and whether that is an obstacle (not "Terrain").
  struct Probe {
    bool hit = false;
    bool obstacle = false;
    Vector3 point;
    Vector3 normal;
    std::string name;
  };
  Probe cast(const Vector3& from, const Vector3& direction) const;
  static void report(const Vector3& from, const Probe& p);
  // The waypoints are missing: the car coasts.
  void idle();
};

}  // namespace lapline
