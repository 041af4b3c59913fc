/*
 * Moves the fill level each frame according to the pressed flag set by the two button handlers,
 * then writes it to the image.
 */
#include "hud/PedalPressIndicator.h"

#include "platform/core/Time.h"
#include "platform/scene/TypeRegistry.h"

namespace lapline {

void PedalPressIndicator::onFrame() {
  const float dt = Time::frameTime();
  if (count) {
    // The limit is tested before the step, so the level can overshoot: at a dt of 0.05, 0.9
    // becomes 1.15. Draining can end slightly below 0 likewise.
    if (countDown < 1) countDown += dt * 5;
  } else if (countDown > 0) {
    countDown -= dt;
  }
  brakeImg.get()->setFillAmount(countDown);
}

// What both pedal types have, through `type.base<PedalPressIndicator>()`.
LAPLINE_REGISTER_BASE(PedalPressIndicator) {
  type.field("countDown", &PedalPressIndicator::countDown)
      .field("count", &PedalPressIndicator::count)
      .field("brakeImg", &PedalPressIndicator::brakeImg)
      .op("theYesButton", &PedalPressIndicator::theYesButton)
      .op("theNoButton", &PedalPressIndicator::theNoButton);
}

}  // namespace lapline
