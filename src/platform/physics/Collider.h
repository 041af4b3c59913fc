#pragma once
#include "platform/core/Vector3.h"
#include "platform/scene/Component.h"

namespace lapline {

class RigidBody;
class PhysicsWorld;

// Base of the collision shapes. A collider on an object with a RigidBody, or below one, is part
// of that body (a compound body); any other collider is static. Trigger colliders push nothing
// and report colliders that enter and leave them (onTriggerEnter / onTriggerExit, after the
// world step) to the trigger's object and to the owning body's object.
class Collider : public Component {
 public:
  bool isTrigger = false;
  Vector3 center;        // local offset of the shape from the object's origin
  float friction = 0.8f; // Coulomb friction against other colliders (wheels use their own grip)

  // The rigid body this collider belongs to: on this object or the nearest ancestor; null: static.
  RigidBody* attachedRigidbody() const;

  void onEnable() override;
  void onDisable() override;

  // For the world: the shape changed (size, mesh), rebuild it at the next step or query.
  void markShapeDirty();

 protected:
  friend class PhysicsWorld;
  // Set while registered with a world.
  PhysicsWorld* world_ = nullptr;
};

}  // namespace lapline
