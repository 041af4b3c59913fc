#pragma once
#include "platform/core/Quaternion.h"
#include "platform/core/Vector3.h"
#include "platform/physics/RigidbodyConstraints.h"
#include "platform/scene/Component.h"

namespace lapline {

class PhysicsWorld;
struct BodyState;

enum class ForceMode { Force, Impulse, Acceleration, VelocityChange };

// A moving body: the colliders on its object and below it (down to the next RigidBody) make
// its shape. The world moves the object's transform after each step; a transform moved by
// code between steps teleports the body there (velocity kept). The plain fields below are
// read by the world before every step, so they may be set at any time.
class RigidBody : public Component {
 public:
  float mass = 1.0f;             // kg
  Vector3 centerOfMass;          // in the object's local frame
  RigidbodyConstraints constraints = RigidbodyConstraints::None;
  bool isKinematic = false;      // moved only by its transform; pushes others, is not pushed
  bool useGravity = true;
  float drag = 0.0f;             // linear damping, 1/s
  float angularDrag = 0.05f;     // angular damping, 1/s

  // World-space velocity in m/s and angular velocity in rad/s; frozen axes read 0.
  Vector3 velocity() const;
  void setVelocity(const Vector3& v);
  Vector3 angularVelocity() const;
  void setAngularVelocity(const Vector3& w);
  // Velocity of a world point moving with the body.
  Vector3 pointVelocity(const Vector3& worldPoint) const;
  Vector3 worldCenterOfMass() const;

  void addForce(const Vector3& force, ForceMode mode = ForceMode::Force);
  void addForceAtPosition(const Vector3& force, const Vector3& worldPoint, ForceMode mode = ForceMode::Force);
  void addTorque(const Vector3& torque, ForceMode mode = ForceMode::Force);

  // Stops the body and lets it rest until something touches it, a force is added or its
  // velocity or constraints change.
  void sleep();
  void wakeUp();
  bool isSleeping() const;

  void onEnable() override;
  void onDisable() override;

 private:
  friend class PhysicsWorld;
  PhysicsWorld* world_ = nullptr;
  BodyState* state_ = nullptr;  // the backend's body while registered (owned by the world)
};

}  // namespace lapline
