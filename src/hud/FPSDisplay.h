#pragma once
#include <string>

#include "platform/scene/Behaviour.h"

namespace lapline {

// A diagnostic overlay: the smoothed frame time and frame rate, top left, in red.
class FPSDisplay : public Behaviour {
 public:
  float deltaTime = 0.0f;  // smoothed real frame duration, seconds

  void onFrame() override;
  void onGui() override;
  // "This is my FPS : 16.7 ms (60 fps)" for the current `deltaTime`.
  std::string text() const;
};

}  // namespace lapline
