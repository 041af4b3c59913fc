#pragma once
#include "platform/scene/Behaviour.h"

namespace lapline {

// On its first frame: the target frame rate becomes 60 for the rest of the process, and
// "SelectedPlayerCar" is marked 1 (nothing reads it).
class SelectedPlayerCar : public Behaviour {
 public:
  static constexpr int kTargetFrameRate = 60;
  void onFirstFrame() override;
};

}  // namespace lapline
