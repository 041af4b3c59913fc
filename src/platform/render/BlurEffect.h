#pragma once
#include "platform/scene/Component.h"

namespace lapline {

// The full-screen blur image effect of the camera on the same object. It is on exactly while
// the component is enabled (the chase camera turns it on while the game is paused).
class BlurEffect : public Component {
 public:
  int iterations = 3;       // blur passes; more is softer
  float blurSpread = 0.6f;  // sample offset per pass, in pixels at 1/4 resolution
};

}  // namespace lapline
