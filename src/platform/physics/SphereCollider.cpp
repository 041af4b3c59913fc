/*
 * Registers the sphere's radius, with a lower bound of zero, on top of Collider's registration.
 */
#include "platform/physics/SphereCollider.h"

#include "platform/scene/TypeRegistry.h"

namespace lapline {

LAPLINE_REGISTER_TYPE(SphereCollider) {
  type.base<Collider>()
      .field("radius", &SphereCollider::radius).atLeast(0, "m");
}

}  // namespace lapline
