/*
 * Writes the component's fields over the static RenderSettings and registers the same fields by
 * name. The copy must come after the reset in RenderModule::onSceneStarting, which would otherwise
 * put the defaults back. A field left alone is copied too, so it sets the default rather than
 * keeping an earlier value.
 */
#include "platform/render/SceneRenderSettings.h"

#include "platform/scene/TypeRegistry.h"

namespace lapline {

void SceneRenderSettings::onCreate() {
  RenderSettings::flareStrength = flareStrength;
  RenderSettings::ambientLight = ambientLight;
  RenderSettings::skyColor = skyColor;
  RenderSettings::horizonColor = horizonColor;
  RenderSettings::fogDistance = fogDistance;
  RenderSettings::stars = stars;
  RenderSettings::headlights = headlights;
}

LAPLINE_REGISTER_TYPE(SceneRenderSettings) {
  type.field("flareStrength", &SceneRenderSettings::flareStrength)
      .field("ambientLight", &SceneRenderSettings::ambientLight)
      .field("skyColor", &SceneRenderSettings::skyColor)
      .field("horizonColor", &SceneRenderSettings::horizonColor)
      .field("fogDistance", &SceneRenderSettings::fogDistance)
      .field("stars", &SceneRenderSettings::stars)
      .field("headlights", &SceneRenderSettings::headlights);
}

}  // namespace lapline
