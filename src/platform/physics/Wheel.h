#pragma once
#include <cstdint>
#include "platform/core/Quaternion.h"
#include "platform/core/Vector3.h"
#include "platform/scene/Component.h"

namespace lapline {

class Collider;
class RigidBody;
class PhysicsWorld;

// What a wheel stands on after the latest step.
struct WheelHit {
  Vector3 point;           // contact point on the ground
  Vector3 normal;          // ground normal
  Collider* collider = nullptr;
  float force = 0;         // suspension force, N
  float forwardSlip = 0;   // m/s of slip along the wheel's rolling direction
  float sidewaysSlip = 0;  // m/s of slip across it
};

// A ray-cast wheel of the rigid body on its object or an ancestor. The wheel object's position
// is the suspension's top mount; the wheel hangs below it along the body's down axis by up to
// `suspensionDistance` and touches the ground `radius` lower. Torques and the steer angle are
// inputs that stay as set until changed; rpm, isGrounded and the ground hit are outputs of the
// latest world step.
class Wheel : public Component {
 public:
  float radius = 0.35f;                // m
  float mass = 20.0f;                  // kg, for the spin of a wheel off the ground
  float suspensionDistance = 0.25f;    // m of travel
  float suspensionSpring = 35000.0f;   // N/m
  float suspensionDamper = 4500.0f;    // N·s/m
  float forwardGrip = 1.0f;            // friction coefficient along the rolling direction
  float sidewaysGrip = 1.0f;           // friction coefficient across it

  float motorTorque = 0;  // N·m, positive drives forward
  float brakeTorque = 0;  // N·m, ≥ 0
  float steerAngle = 0;   // degrees about the body's up axis, positive to the right

  // Revolutions per minute; the rolling speed is 2π·radius·rpm/60 m/s. Negative backwards.
  float rpm() const { return rpm_; }
  bool isGrounded() const { return grounded_; }
  // False when the wheel is in the air.
  bool getGroundHit(WheelHit& out) const;
  // Where the wheel's centre is and how it is turned (steer and spin), for the wheel's model.
  void worldPose(Vector3& position, Quaternion& rotation) const;
  // Current suspension travel below the mount, m.
  float suspensionLength() const { return length_; }

  RigidBody* attachedRigidbody() const;

  void onEnable() override;
  void onDisable() override;

 private:
  friend class PhysicsWorld;
  friend class WheelSolver;
  PhysicsWorld* world_ = nullptr;
  // attachedRigidbody() as found at the scene's version `bodyVersion_` (0: not looked up).
  mutable RigidBody* body_ = nullptr;
  mutable uint64_t bodyVersion_ = 0;
  float rpm_ = 0;
  float spinDegrees_ = 0;
  float length_ = 0;
  bool grounded_ = false;
  WheelHit hit_;
};

}  // namespace lapline
