/*
 * Adds a mesh renderer to its scene's RenderRegistry on enable, takes it out on disable, and
 * registers its fields by name.
 */
#include "platform/render/MeshRenderer.h"

#include "platform/render/RenderRegistry.h"
#include "platform/scene/TypeRegistry.h"

namespace lapline {

void MeshRenderer::onEnable() {
  if (RenderRegistry* r = RenderRegistry::of(scene())) r->add(*this);
}

// As with onEnable, a scene that yields no registry is passed over; there is then no list to
// leave.
void MeshRenderer::onDisable() {
  if (RenderRegistry* r = RenderRegistry::find(scene())) r->remove(*this);
}

LAPLINE_REGISTER_TYPE(MeshRenderer) {
  type.field("mesh", &MeshRenderer::mesh)
      .field("material", &MeshRenderer::material)
      .field("color", &MeshRenderer::color)
      .field("castShadows", &MeshRenderer::castShadows)
      .field("drawDistance", &MeshRenderer::drawDistance)
      .field("drawFrom", &MeshRenderer::drawFrom)
      .field("detail", &MeshRenderer::detail);
}

}  // namespace lapline
