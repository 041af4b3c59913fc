/*
 * Enters the text in its scene's RenderRegistry while enabled, and registers its fields by name.
 */
#include "platform/render/WorldText.h"

#include "platform/render/RenderRegistry.h"
#include "platform/scene/TypeRegistry.h"

namespace lapline {

void WorldText::onEnable() {
  if (RenderRegistry* r = RenderRegistry::of(scene())) r->add(*this);
}

void WorldText::onDisable() {
  // Uses find, not of: leaving must not make a registry for a scene that has none.
  if (RenderRegistry* r = RenderRegistry::find(scene())) r->remove(*this);
}

LAPLINE_REGISTER_TYPE(WorldText) {
  type.field("text", &WorldText::text)
      .field("color", &WorldText::color)
      .field("characterSize", &WorldText::characterSize)
      .field("anchor", &WorldText::anchor);
}

}  // namespace lapline
