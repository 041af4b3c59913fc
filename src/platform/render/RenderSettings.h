#pragma once
#include "platform/core/Color.h"

namespace lapline {

// The active scene's render settings. Each scene starts from its `SceneRenderSettings`
// component when it has one, else from the defaults below; behaviours then change them
// (the chase camera sets the lens-flare strength). Scripts see "RenderSettings.flareStrength" and the others by name.
class RenderSettings {
 public:
  static constexpr float kDefaultFlareStrength = 1.0f;
  static constexpr Color kDefaultAmbientLight{0.2f, 0.2f, 0.2f, 1.0f};
  // The sky's zenith and horizon colours (sRGB); distance fog fades into the horizon colour.
  static constexpr Color kDefaultSkyColor{0.23f, 0.45f, 0.80f, 1.0f};
  static constexpr Color kDefaultHorizonColor{0.78f, 0.85f, 0.92f, 1.0f};
  static constexpr float kDefaultFogDistance = 0.0f;
  static constexpr float kDefaultStars = 0.0f;
  static constexpr bool kDefaultHeadlights = false;

  static inline float flareStrength = kDefaultFlareStrength;  // brightness of lens flares, 0 = none
  static inline Color ambientLight = kDefaultAmbientLight;
  static inline Color skyColor = kDefaultSkyColor;
  static inline Color horizonColor = kDefaultHorizonColor;
  // World units at which fog hides about two thirds of a surface; 0: from the camera's far
  // plane, so the far plane itself is never seen.
  static inline float fogDistance = kDefaultFogDistance;
  // Brightness of the stars in the sky, 0 (none, a day sky) to 1 (a clear night).
  static inline float stars = kDefaultStars;
  // Whether the cars' headlights (lights marked `headlight`) light the road.
  static inline bool headlights = kDefaultHeadlights;

  // Back to the defaults; the render module calls it as each scene starts.
  static void resetToDefaults();
};

}  // namespace lapline
