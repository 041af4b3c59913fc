/*
 * Makes two one-off settings on the first frame, then does nothing more; it registers no fields.
 */
#include "menu/SelectedPlayerCar.h"

#include "platform/core/Time.h"
#include "platform/scene/TypeRegistry.h"
#include "platform/store/Store.h"

namespace lapline {

void SelectedPlayerCar::onFirstFrame() {
  Time::setTargetFrameRate(kTargetFrameRate);
  Store::setInt("SelectedPlayerCar", 1);
}

LAPLINE_REGISTER_TYPE(SelectedPlayerCar) {}

}  // namespace lapline
