/*
 * Adds a light to its scene's RenderRegistry on enable, takes it out on disable, and registers its
 * fields by name.
 */
#include "platform/render/Light.h"

#include "platform/render/RenderRegistry.h"
#include "platform/scene/TypeRegistry.h"

namespace lapline {

void Light::onEnable() {
  if (RenderRegistry* r = RenderRegistry::of(scene())) r->add(*this);
}

// A null registry means there is no list to leave, so nothing is done.
void Light::onDisable() {
  if (RenderRegistry* r = RenderRegistry::find(scene())) r->remove(*this);
}

LAPLINE_REGISTER_TYPE(Light) {
  type.field("kind", &Light::kind)
      .field("color", &Light::color)
      .field("intensity", &Light::intensity)
      .field("range", &Light::range)
      .field("spotAngle", &Light::spotAngle)
      .field("shadows", &Light::shadows)
      .field("headlight", &Light::headlight);
}

}  // namespace lapline
