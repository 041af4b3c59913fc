/*
 * Ties a wheel to the physics world while it is enabled and hands the results of the latest step
 * to callers. WheelSolver writes the grounded flag, hit, travel, rpm and spin angle; the methods
 * here read them, and of these, disabling resets only the flag and the rpm.
 */
#include "platform/physics/Wheel.h"

#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/TypeRegistry.h"

namespace lapline {

bool Wheel::getGroundHit(WheelHit& out) const {
  if (!grounded_) return false;
  out = hit_;
  return true;
}

void Wheel::worldPose(Vector3& position, Quaternion& rotation) const {
  const Transform& t = transform();
  RigidBody* rb = attachedRigidbody();
  Quaternion bodyRot = rb ? rb->transform().rotation() : t.rotation();
  Vector3 down = bodyRot * Vector3::down();
  position = t.position() + down * length_;
  // Applied right to left: spin about the axle, then steer about the body's up axis, then the
  // body's own turn.
  rotation = bodyRot * Quaternion::angleAxis(steerAngle, Vector3::up()) * Quaternion::angleAxis(spinDegrees_, Vector3::right());
}

RigidBody* Wheel::attachedRigidbody() const {
  // Asked for every frame by the wheel's look; the answer changes only with the scene's tree.
  Scene* s = gameObject().scene();
  // Without a scene there is no version to check a cached answer against, so each call searches.
  if (!s) return gameObject().getComponentInParent<RigidBody>();
  // A null result is cached too, so a wheel without a body searches once per scene version.
  if (bodyVersion_ != s->version()) {
    body_ = gameObject().getComponentInParent<RigidBody>();
    bodyVersion_ = s->version();
  }
  return body_;
}

void Wheel::onEnable() {
  world_ = PhysicsWorld::of(scene());
  if (world_) world_->add(*this);
}

void Wheel::onDisable() {
  if (world_) world_->remove(*this);
  world_ = nullptr;
  // Makes getGroundHit() return false, so the old contact still in hit_ is not handed out.
  grounded_ = false;
  rpm_ = 0;
}

LAPLINE_REGISTER_TYPE(Wheel) {
  type.field("radius", &Wheel::radius).atLeast(0, "m")
      .field("mass", &Wheel::mass).atLeast(0, "kg")
      .field("suspensionDistance", &Wheel::suspensionDistance).atLeast(0, "m")
      .field("suspensionSpring", &Wheel::suspensionSpring).atLeast(0, "N/m")
      .field("suspensionDamper", &Wheel::suspensionDamper).atLeast(0, "N·s/m")
      .field("forwardGrip", &Wheel::forwardGrip).atLeast(0)
      .field("sidewaysGrip", &Wheel::sidewaysGrip).atLeast(0)
      .field("motorTorque", &Wheel::motorTorque)
      .field("brakeTorque", &Wheel::brakeTorque)
      .field("steerAngle", &Wheel::steerAngle)
      .property<float>("rpm", [](const Wheel& w) { return w.rpm(); }, [](Wheel&, const float&) {})
      .property<bool>("isGrounded", [](const Wheel& w) { return w.isGrounded(); }, [](Wheel&, const bool&) {});
}

}  // namespace lapline
