/*
 * Forwards a component's motion calls to the Bullet body that the physics world keeps for it.
 * Enabling registers the component with its scene's world; after that the velocity, force and
 * sleep calls fetch the body through bodyOf. Without a body, reads give zero or false and writes
 * do nothing. Setting a velocity or adding a force or torque also wakes the body, so that the next
 * step moves it.
 */
#include "platform/physics/RigidBody.h"

#include "platform/core/Time.h"
#include "platform/physics/PhysicsInternal.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/TypeRegistry.h"

namespace lapline {

namespace {
// Registration is deferred, so a body used right after onEnable may not exist yet; flush() applies
// it now. The result can still be null, so callers check it.
btRigidBody* bodyOf(PhysicsWorld* w, BodyState* s) {
  if (w && s && !s->body) w->flush();
  return s ? s->body.get() : nullptr;
}
}  // namespace

Vector3 RigidBody::velocity() const {
  btRigidBody* b = bodyOf(world_, state_);
  return b ? fromBt(b->getLinearVelocity()) : Vector3::zero();
}

void RigidBody::setVelocity(const Vector3& v) {
  if (btRigidBody* b = bodyOf(world_, state_)) {
    // The factor drops motion along axes where it is 0: (3, 4, 0) with factor (1, 0, 1) becomes
    // (3, 0, 0).
    b->setLinearVelocity(toBt(v) * b->getLinearFactor());
    b->activate(true);
  }
}

Vector3 RigidBody::angularVelocity() const {
  btRigidBody* b = bodyOf(world_, state_);
  return b ? fromBt(b->getAngularVelocity()) : Vector3::zero();
}

void RigidBody::setAngularVelocity(const Vector3& w) {
  if (btRigidBody* b = bodyOf(world_, state_)) {
    b->setAngularVelocity(toBt(w) * b->getAngularFactor());
    b->activate(true);
  }
}

Vector3 RigidBody::pointVelocity(const Vector3& worldPoint) const {
  btRigidBody* b = bodyOf(world_, state_);
  // Bullet takes the point as a world-axis offset from the centre of mass and returns linear
  // velocity plus angular velocity cross that offset.
  return b ? fromBt(b->getVelocityInLocalPoint(toBt(worldPoint) - b->getCenterOfMassPosition())) : Vector3::zero();
}

Vector3 RigidBody::worldCenterOfMass() const { return transform().transformPoint(centerOfMass); }

void RigidBody::addForce(const Vector3& force, ForceMode mode) {
  addForceAtPosition(force, worldCenterOfMass(), mode);
}

void RigidBody::addForceAtPosition(const Vector3& force, const Vector3& worldPoint, ForceMode mode) {
  btRigidBody* b = bodyOf(world_, state_);
  if (!b || isKinematic) return;
  const float dt = Time::physicsStepTime();  // a force acts over one physics step
  btVector3 f = toBt(force);
  btVector3 rel = toBt(worldPoint) - b->getCenterOfMassPosition();
  // Each mode becomes an impulse, which Bullet divides by mass. With mass 2, a step of 0.02 and a
  // value of 10, Force changes velocity by 0.1, Impulse by 5, Acceleration by 0.2 and
  // VelocityChange by 10.
  switch (mode) {
    case ForceMode::Force: b->applyImpulse(f * dt, rel); break;
    case ForceMode::Impulse: b->applyImpulse(f, rel); break;
    case ForceMode::Acceleration: b->applyImpulse(f * (dt * mass), rel); break;
    case ForceMode::VelocityChange: b->applyImpulse(f * mass, rel); break;
  }
  b->activate(true);
}

void RigidBody::addTorque(const Vector3& torque, ForceMode mode) {
  btRigidBody* b = bodyOf(world_, state_);
  if (!b || isKinematic) return;
  btVector3 t = toBt(torque);
  if (mode == ForceMode::Force) t *= Time::physicsStepTime();
  b->applyTorqueImpulse(t);
  b->activate(true);
}

void RigidBody::sleep() {
  if (btRigidBody* b = bodyOf(world_, state_)) {
    b->setLinearVelocity(btVector3(0, 0, 0));
    b->setAngularVelocity(btVector3(0, 0, 0));
    // A kinematic body only has its velocities cleared, in line with isSleeping(), which reports
    // false for it.
    if (!isKinematic) b->setActivationState(ISLAND_SLEEPING);
  }
}

void RigidBody::wakeUp() {
  if (btRigidBody* b = bodyOf(world_, state_)) b->activate(true);
}

bool RigidBody::isSleeping() const {
  btRigidBody* b = bodyOf(world_, state_);
  return b && !isKinematic && !b->isActive();
}

void RigidBody::onEnable() {
  world_ = PhysicsWorld::of(scene());
  if (world_) world_->add(*this);
}

void RigidBody::onDisable() {
  if (world_) world_->remove(*this);
  world_ = nullptr;
}

// Velocity and sleep state are properties, not fields, so that writes go through the setters and
// reach the live body.
LAPLINE_REGISTER_TYPE(RigidBody) {
  type.field("mass", &RigidBody::mass).atLeast(0, "kg")
      .field("centerOfMass", &RigidBody::centerOfMass)
      .field("constraints", &RigidBody::constraints)
      .field("isKinematic", &RigidBody::isKinematic)
      .field("useGravity", &RigidBody::useGravity)
      .field("drag", &RigidBody::drag).atLeast(0)
      .field("angularDrag", &RigidBody::angularDrag).atLeast(0)
      .property<Vector3>("velocity", [](const RigidBody& r) { return r.velocity(); },
                         [](RigidBody& r, const Vector3& v) { r.setVelocity(v); })
      .property<Vector3>("angularVelocity", [](const RigidBody& r) { return r.angularVelocity(); },
                         [](RigidBody& r, const Vector3& v) { r.setAngularVelocity(v); })
      .property<bool>("sleeping", [](const RigidBody& r) { return r.isSleeping(); },
                      [](RigidBody& r, const bool& s) { s ? r.sleep() : r.wakeUp(); });
}

}  // namespace lapline
