#pragma once
#include "platform/scene/Component.h"

namespace lapline {

// The ears of the scene (on the camera). `volume` is the master volume, 0 … 1, process-wide
// ("AudioListener.volume"): it survives scene loads and scales every source.
class AudioListener : public Component {
 public:
  static inline float volume = 1.0f;
  // Sets the master volume, clamped to 0 … 1.
  static void setVolume(float v);
};

}  // namespace lapline
