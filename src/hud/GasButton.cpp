#include "hud/GasButton.h"

#include "platform/core/Time.h"
#include "platform/scene/TypeRegistry.h"

namespace lapline {

void GasButton::onFrame() {
  const float dt = Time::frameTime();
  if (count) {
    if (countDown < 1) countDown += dt * 5;
  } else if (countDown > 0) {
    countDown -= dt;
  }
  brakeImg.get()->setFillAmount(countDown);
}

LAPLINE_REGISTER_TYPE(GasButton) {
  type.field("countDown", &GasButton::countDown)
      .field("count", &GasButton::count)
      .field("brakeImg", &GasButton::brakeImg)
      .op("theYesButton", &GasButton::theYesButton)
      .op("theNoButton", &GasButton::theNoButton);
}

}  // namespace lapline
