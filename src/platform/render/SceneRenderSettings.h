#pragma once
#include "platform/core/Color.h"
#include "platform/render/RenderSettings.h"
#include "platform/scene/Component.h"

namespace lapline {

// A scene's own starting render settings, copied into RenderSettings when the component is
// created (at scene load). One per scene; a second one overrides the first.
class SceneRenderSettings : public Component {
 public:
  float flareStrength = RenderSettings::kDefaultFlareStrength;
  Color ambientLight = RenderSettings::kDefaultAmbientLight;
  Color skyColor = RenderSettings::kDefaultSkyColor;
  Color horizonColor = RenderSettings::kDefaultHorizonColor;
  float fogDistance = RenderSettings::kDefaultFogDistance;
  float stars = RenderSettings::kDefaultStars;  // 0 to 1
  bool headlights = RenderSettings::kDefaultHeadlights;

  void onCreate() override;
};

}  // namespace lapline
