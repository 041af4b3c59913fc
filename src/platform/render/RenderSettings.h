#pragma once
#include "platform/core/Color.h"

namespace lapline {

// The active scene's render settings. Each scene starts from its `SceneRenderSettings`
// component when it has one, else from the defaults below; behaviours then change them
// (the chase camera sets the lens-flare strength). Scripts see "RenderSettings.flareStrength".
class RenderSettings {
 public:
  static constexpr float kDefaultFlareStrength = 1.0f;
  static constexpr Color kDefaultAmbientLight{0.2f, 0.2f, 0.2f, 1.0f};

  static inline float flareStrength = kDefaultFlareStrength;  // brightness of lens flares, 0 = none
  static inline Color ambientLight = kDefaultAmbientLight;

  // Back to the defaults; the render module calls it as each scene starts.
  static void resetToDefaults();
};

}  // namespace lapline
