#pragma once
#include "platform/scene/Behaviour.h"
#include "platform/scene/Ref.h"
#include "platform/ui/Image.h"
#include "platform/vehicle/PedalInput.h"

namespace lapline {

// One on-screen pedal: while a pointer holds the widget its value rises at the vehicle
// settings' button sensitivity, after release it falls at their button gravity, one physics
// step at a time, and stays within 0..1. The on-screen controls read it.
class UIPedalController : public Behaviour, public PedalInput {
 public:
  float input = 0;       // the pedal value, 0..1 after every physics step
  bool pressing = false;  // a pointer holds the widget
  Ref<Image> throttleImg; // shows the pedal value

  // Pedal units per second, from the vehicle settings (3 and 5 as shipped).
  static float sensitivity();
  static float gravity();

  void OnPress(bool isPressed) { pressing = isPressed; }

  void onPointerDown() override { pressing = true; }
  void onPointerUp() override { pressing = false; }
  void onPhysicsStep() override;
  void onDisable() override;

  float pedalValue() const override { return input; }
};

}  // namespace lapline
