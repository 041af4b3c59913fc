#pragma once
#include "platform/scene/Behaviour.h"
#include "platform/scene/Ref.h"
#include "platform/ui/Image.h"

namespace lapline {

// A pedal's press indicator: fills at 5 per second while pressed, drains at 1 per second after
// release, in game time. Visual only. The gas and brake pedals each have their own type
// (`GasButton`, `BrakeButton`) so scenes can tell them apart; they behave the same.
class PedalPressIndicator : public Behaviour {
 public:
  float countDown = 0;  // the fill level; not clamped
  bool count = false;   // the pedal is pressed
  Ref<Image> brakeImg;  // the indicator image

  void theYesButton() { count = true; }
  void theNoButton() { count = false; }
  void onFrame() override;
};

}  // namespace lapline
