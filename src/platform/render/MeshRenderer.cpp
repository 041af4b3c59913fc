/*
 * Describes MeshRenderer to the type registry by pairing the name of each field with a pointer to
 * the member that holds it.
 */
#include "platform/render/MeshRenderer.h"

#include "platform/scene/TypeRegistry.h"

namespace lapline {

LAPLINE_REGISTER_TYPE(MeshRenderer) {
  type.field("mesh", &MeshRenderer::mesh)
      .field("material", &MeshRenderer::material)
      .field("color", &MeshRenderer::color)
      .field("castShadows", &MeshRenderer::castShadows)
      .field("drawDistance", &MeshRenderer::drawDistance)
      .field("drawFrom", &MeshRenderer::drawFrom);
}

}  // namespace lapline
