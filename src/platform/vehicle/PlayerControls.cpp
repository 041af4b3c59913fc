/*
 * Answers each read from one source: the script if set, else the on-screen controls or the desktop
 * devices.
 */
#include "platform/vehicle/PlayerControls.h"

#include "platform/vehicle/CarController.h"
#include "platform/vehicle/DesktopDriving.h"
#include "platform/vehicle/PlayerInput.h"

namespace lapline {

VehicleInput PlayerControls::read(const CarController& car) {
  if (script_) return script_->read(car);
  return onScreen ? PlayerInput::current(car.speed) : DesktopDriving::read(car.speed);
}

}  // namespace lapline
