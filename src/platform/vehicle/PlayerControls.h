#pragma once
#include <memory>

#include "platform/vehicle/VehicleInputSource.h"

namespace lapline {

// The player's hands on a car: the on-screen controls while they are shown (else keyboard and
// gamepad), or keyboard and gamepad alone. A script (the scenario runner's `drive` and
// `autopilot`, a replay) can take the controls over; it then drives in the player's place
// until it lets go, and the car stays the player's throughout.
class PlayerControls : public VehicleInputSource {
 public:
  bool onScreen = true;  // false: the keyboard and gamepad only, whatever the screen shows

  VehicleInput read(const CarController& car) override;

  void takeOver(std::shared_ptr<VehicleInputSource> script) { script_ = std::move(script); }
  void letGo() { script_.reset(); }
  VehicleInputSource* script() const { return script_.get(); }

 private:
  std::shared_ptr<VehicleInputSource> script_;
};

}  // namespace lapline
