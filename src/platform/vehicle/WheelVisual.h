#pragma once
#include <cmath>
#include <cstdint>

#include "platform/core/Quaternion.h"
#include "platform/core/Vector3.h"
#include "platform/scene/Component.h"

namespace lapline {

class Wheel;

// Puts its object (a wheel's look) where the wheel above it is: down the suspension, turned by
// the steer angle and rolling with the wheel. Runs after every frame's other work, so the look
// matches the body's pose of that frame.
class WheelVisual : public Component {
 public:
  Vector3 modelRotation{0, 0, 90};  // Euler degrees from the wheel's frame to the model's (a Y-axis cylinder lies along X)
  void onLateFrame() override;

 private:
  Wheel* wheel_ = nullptr;    // the wheel above, as found at the scene's version `version_`
  uint64_t version_ = 0;
  Quaternion turn_;                        // modelRotation as a rotation, for `turnedFor_`
  Vector3 turnedFor_{std::nanf(""), 0, 0};  // none yet
};

}  // namespace lapline
