/*
 * Registers the light's settings as named fields; `range` and `spotAngle` are registered whatever
 * the light's `kind` is.
 */
#include "platform/render/Light.h"

#include "platform/scene/TypeRegistry.h"

namespace lapline {

LAPLINE_REGISTER_TYPE(Light) {
  type.field("kind", &Light::kind)
      .field("color", &Light::color)
      .field("intensity", &Light::intensity)
      .field("range", &Light::range)
      .field("spotAngle", &Light::spotAngle)
      .field("shadows", &Light::shadows);
}

}  // namespace lapline
