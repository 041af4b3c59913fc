#pragma once
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"
#include "platform/ui/Image.h"

namespace lapline {

// Press indicator of the gas pedal: fills at 5 per second while pressed, drains at 1 per
// second after release, in game time. Visual only.
class GasButton : public Behaviour {
 public:
  float countDown = 0;  // the fill level; not clamped
  bool count = false;   // the pedal is pressed
  Ref<Image> brakeImg;  // the indicator image

  void theYesButton() { count = true; }
  void theNoButton() { count = false; }
  void onFrame() override;
};

}  // namespace lapline
