/*
 * Puts the static render settings back to their defaults and registers them by name. Both
 * functions go through the same fields: a new setting left out of the reset would carry its value
 * from one scene into the next.
 */
#include "platform/render/RenderSettings.h"

#include "platform/scene/TypeRegistry.h"

namespace lapline {

void RenderSettings::resetToDefaults() {
  flareStrength = kDefaultFlareStrength;
  ambientLight = kDefaultAmbientLight;
  skyColor = kDefaultSkyColor;
  horizonColor = kDefaultHorizonColor;
  fogDistance = kDefaultFogDistance;
  stars = kDefaultStars;
  headlights = kDefaultHeadlights;
}

LAPLINE_REGISTER_VALUES(RenderSettings) {
  values.value("flareStrength", &RenderSettings::flareStrength).value("ambientLight", &RenderSettings::ambientLight)
      .value("skyColor", &RenderSettings::skyColor)
      .value("horizonColor", &RenderSettings::horizonColor)
      .value("fogDistance", &RenderSettings::fogDistance)
      .value("stars", &RenderSettings::stars)
      .value("headlights", &RenderSettings::headlights);
}

}  // namespace lapline
