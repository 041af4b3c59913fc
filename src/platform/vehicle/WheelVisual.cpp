#include "platform/vehicle/WheelVisual.h"

#include "platform/physics/Wheel.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/TypeRegistry.h"

namespace lapline {

void WheelVisual::onLateFrame() {
  SceneObject* parent = gameObject().parent();
  Wheel* wheel = parent ? parent->getComponentInParent<Wheel>() : nullptr;
  if (!wheel) return;
  Vector3 p;
  Quaternion r;
  wheel->worldPose(p, r);
  transform().setPosition(p);
  transform().setRotation(r * Quaternion::euler(modelRotation));
}

LAPLINE_REGISTER_TYPE(WheelVisual) { type.field("modelRotation", &WheelVisual::modelRotation); }

}  // namespace lapline
