#include "platform/physics/BoxCollider.h"

#include "platform/scene/TypeRegistry.h"

namespace lapline {

LAPLINE_REGISTER_TYPE(BoxCollider) {
  type.field("isTrigger", &BoxCollider::isTrigger)
      .field("center", &BoxCollider::center)
      .field("friction", &BoxCollider::friction)
      .field("size", &BoxCollider::size);
}

}  // namespace lapline
