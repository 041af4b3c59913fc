#pragma once
#include "platform/scene/Component.h"

namespace lapline {

// The motion-blur image effect of the camera on the same object: each frame keeps
// `blurAmount` of the previous frame's image (0 none, towards 1 long trails).
class MotionBlur : public Component {
 public:
  float blurAmount = 0.0f;  // 0..1; the renderer clamps to [0, 0.92] so the image never freezes
};

}  // namespace lapline
