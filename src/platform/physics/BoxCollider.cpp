/*
 * Registers BoxCollider with Collider as its base and size as its field.
 */
#include "platform/physics/BoxCollider.h"

#include "platform/scene/TypeRegistry.h"

namespace lapline {

LAPLINE_REGISTER_TYPE(BoxCollider) {
  type.base<Collider>()
      .field("size", &BoxCollider::size);
}

}  // namespace lapline
