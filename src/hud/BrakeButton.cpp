#include "hud/BrakeButton.h"

#include "platform/core/Time.h"
#include "platform/scene/TypeRegistry.h"

namespace lapline {

void BrakeButton::onFrame() {
  const float dt = Time::frameTime();
  if (count) {
    if (countDown < 1) countDown += dt * 5;
  } else if (countDown > 0) {
    countDown -= dt;
  }
  brakeImg.get()->setFillAmount(countDown);
}

LAPLINE_REGISTER_TYPE(BrakeButton) {
  type.field("countDown", &BrakeButton::countDown)
      .field("count", &BrakeButton::count)
      .field("brakeImg", &BrakeButton::brakeImg)
      .op("theYesButton", &BrakeButton::theYesButton)
      .op("theNoButton", &BrakeButton::theNoButton);
}

}  // namespace lapline
