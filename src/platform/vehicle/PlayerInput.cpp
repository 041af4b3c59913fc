/*
 * Keeps a handle to the controls attached last and samples them while they are active, falling
 * back to keyboard and gamepad otherwise.
 */
#include "platform/vehicle/PlayerInput.h"

#include "platform/core/Time.h"
#include "platform/vehicle/DesktopDriving.h"
#include "platform/vehicle/OnScreenControls.h"

namespace lapline {

VehicleInput PlayerInput::current(float speedKmh) {
  OnScreenControls* c = controls_.get();
  return c && c->isActiveAndEnabled() ? c->sample(speedKmh) : DesktopDriving::read(speedKmh);
}

void PlayerInput::attach(OnScreenControls& controls) { controls_.set(&controls); }

void PlayerInput::detach(const OnScreenControls& controls) {
  // Another set may have attached since; a late detach of the old one must not drop it.
  if (controls_.get() == &controls) controls_.reset();
}

bool PlayerInput::driving() {
  OnScreenControls* c = controls_.get();
  return c && c->isActiveAndEnabled() && Time::timeScale() > 0;
}

void PlayerInput::clear() { controls_.reset(); }

}  // namespace lapline
