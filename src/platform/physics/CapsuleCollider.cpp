#include "platform/physics/CapsuleCollider.h"

#include "platform/scene/TypeRegistry.h"

namespace lapline {

LAPLINE_REGISTER_TYPE(CapsuleCollider) {
  type.field("isTrigger", &CapsuleCollider::isTrigger)
      .field("center", &CapsuleCollider::center)
      .field("friction", &CapsuleCollider::friction)
      .field("radius", &CapsuleCollider::radius)
      .field("height", &CapsuleCollider::height)
      .field("direction", &CapsuleCollider::direction);
}

}  // namespace lapline
