#include "platform/render/RenderSettings.h"

#include "platform/scene/TypeRegistry.h"

namespace lapline {

void RenderSettings::resetToDefaults() {
  flareStrength = kDefaultFlareStrength;
  ambientLight = kDefaultAmbientLight;
}

LAPLINE_REGISTER_VALUES(RenderSettings) {
  values.value("flareStrength", &RenderSettings::flareStrength).value("ambientLight", &RenderSettings::ambientLight);
}

}  // namespace lapline
