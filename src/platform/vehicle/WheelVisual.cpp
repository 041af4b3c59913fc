/*
 * Puts an object at the pose of the wheel found from its parent upward, each late frame, with the
 * model's own rotation applied first.
 */
#include "platform/vehicle/WheelVisual.h"

#include "platform/physics/Wheel.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/TypeRegistry.h"

namespace lapline {

void WheelVisual::onLateFrame() {
  // The search up the parents is repeated only when the scene's version changes; finding no wheel
  // is remembered as well.
  if (version_ != scene().version()) {
    SceneObject* parent = gameObject().parent();
    wheel_ = parent ? parent->getComponentInParent<Wheel>() : nullptr;
    version_ = scene().version();
  }
  Wheel* wheel = wheel_;
  if (!wheel) return;
  Vector3 p;
  Quaternion r;
  wheel->worldPose(p, r);
  transform().setPosition(p);
  if (!(modelRotation == turnedFor_)) {
    turn_ = Quaternion::euler(modelRotation);
    turnedFor_ = modelRotation;
  }
  transform().setRotation(r * turn_);
}

LAPLINE_REGISTER_TYPE(WheelVisual) { type.field("modelRotation", &WheelVisual::modelRotation); }

}  // namespace lapline
