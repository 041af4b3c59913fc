#include "hud/UIPedalController.h"

#include "platform/core/Time.h"
#include "platform/scene/TypeRegistry.h"
#include "platform/vehicle/VehicleSettings.h"

namespace lapline {

float UIPedalController::sensitivity() { return VehicleSettings::buttonSensitivity; }
float UIPedalController::gravity() { return VehicleSettings::buttonGravity; }

// Held, the image shows the value from before this step's rise; released, it shows this step's
// value before the clamp. The value is settled before the image is touched, so a pedal without
// an image still works (the missing image is reported each step).
void UIPedalController::onPhysicsStep() {
  const float dt = Time::physicsStepTime();
  float shown;
  if (pressing) {
    shown = input;
    input += dt * sensitivity();
  } else {
    input -= dt * gravity();
    shown = input;
  }
  if (input < 0) input = 0;
  else if (input > 1) input = 1;
  throttleImg.get()->setFillAmount(shown);
}

void UIPedalController::onDisable() {
  pressing = false;
  input = 0;
}

LAPLINE_REGISTER_TYPE(UIPedalController) {
  type.field("input", &UIPedalController::input)
      .field("pressing", &UIPedalController::pressing)
      .field("throttleImg", &UIPedalController::throttleImg)
      .property<float>("sensitivity", [](const UIPedalController&) { return UIPedalController::sensitivity(); },
                       [](UIPedalController&, const float&) {})
      .property<float>("gravity", [](const UIPedalController&) { return UIPedalController::gravity(); },
                       [](UIPedalController&, const float&) {})
      .op("OnPress", &UIPedalController::OnPress);
}

}  // namespace lapline
