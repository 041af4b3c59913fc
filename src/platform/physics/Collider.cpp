/*
 * Ties a collider to its scene's physics world: onEnable looks the world up and registers,
 * onDisable unregisters. Outside that span world_ is null, so markShapeDirty does nothing.
 */
#include "platform/physics/Collider.h"

#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/TypeRegistry.h"

namespace lapline {

RigidBody* Collider::attachedRigidbody() const { return gameObject().getComponentInParent<RigidBody>(); }

void Collider::onEnable() {
  world_ = PhysicsWorld::of(scene());
  if (world_) world_->add(*this);
}

void Collider::onDisable() {
  if (world_) world_->remove(*this);
  // Cleared so that a later markShapeDirty cannot reach a world this collider has left.
  world_ = nullptr;
}

void Collider::markShapeDirty() {
  if (world_) world_->shapeChanged(*this);
}

LAPLINE_REGISTER_BASE(Collider) {
  type.field("isTrigger", &Collider::isTrigger).field("center", &Collider::center).field("friction", &Collider::friction).atLeast(0);
}

}  // namespace lapline
