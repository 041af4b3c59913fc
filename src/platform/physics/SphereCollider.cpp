#include "platform/physics/SphereCollider.h"

#include "platform/scene/TypeRegistry.h"

namespace lapline {

LAPLINE_REGISTER_TYPE(SphereCollider) {
  type.field("isTrigger", &SphereCollider::isTrigger)
      .field("center", &SphereCollider::center)
      .field("friction", &SphereCollider::friction)
      .field("radius", &SphereCollider::radius);
}

}  // namespace lapline
