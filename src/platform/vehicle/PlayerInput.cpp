/*
 * Holds the last published input until it is cleared, and reads the keyboard and gamepad whenever
 * nothing is published.
 */
#include "platform/vehicle/PlayerInput.h"

#include "platform/vehicle/DesktopDriving.h"

namespace lapline {

VehicleInput PlayerInput::current() { return havePublished_ ? published_ : DesktopDriving::read(); }

void PlayerInput::publish(const VehicleInput& in) {
  published_ = in;
  havePublished_ = true;
}

void PlayerInput::clear() {
  published_ = VehicleInput{};
  havePublished_ = false;
}

}  // namespace lapline
