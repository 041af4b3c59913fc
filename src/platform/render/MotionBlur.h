#pragma once
#include "platform/scene/Component.h"

namespace lapline {

// The motion-blur image effect of the camera on the same object: a speed blur that streaks
// the picture toward its edges along the line from the middle of the screen, `blurAmount`
// strong (0 none, towards 1 long streaks over most of the screen's outer part).
class MotionBlur : public Component {
 public:
  float blurAmount = 0.0f;  // 0..1; the renderer clamps to [0, 0.92]
};

}  // namespace lapline
