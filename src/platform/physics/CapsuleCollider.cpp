/*
 * Registers the capsule's fields over the Collider base; radius and height get a lower bound of 0,
 * direction gets none.
 */
#include "platform/physics/CapsuleCollider.h"

#include "platform/scene/TypeRegistry.h"

namespace lapline {

LAPLINE_REGISTER_TYPE(CapsuleCollider) {
  type.base<Collider>()
      .field("radius", &CapsuleCollider::radius).atLeast(0, "m")
      .field("height", &CapsuleCollider::height).atLeast(0, "m")
      .field("direction", &CapsuleCollider::direction);
}

}  // namespace lapline
