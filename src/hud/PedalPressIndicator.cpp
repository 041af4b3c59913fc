#include "hud/PedalPressIndicator.h"

#include "platform/core/Time.h"

namespace lapline {

void PedalPressIndicator::onFrame() {
  const float dt = Time::frameTime();
  if (count) {
    if (countDown < 1) countDown += dt * 5;
  } else if (countDown > 0) {
    countDown -= dt;
  }
  brakeImg.get()->setFillAmount(countDown);
}

}  // namespace lapline
