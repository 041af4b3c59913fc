#include "platform/render/SceneRenderSettings.h"

#include "platform/scene/TypeRegistry.h"

namespace lapline {

void SceneRenderSettings::onCreate() {
  RenderSettings::flareStrength = flareStrength;
  RenderSettings::ambientLight = ambientLight;
}

LAPLINE_REGISTER_TYPE(SceneRenderSettings) {
  type.field("flareStrength", &SceneRenderSettings::flareStrength)
      .field("ambientLight", &SceneRenderSettings::ambientLight);
}

}  // namespace lapline
