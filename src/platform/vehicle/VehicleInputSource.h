#pragma once
#include "platform/vehicle/VehicleInput.h"

namespace lapline {

class CarController;

// Whoever drives a car: the player's controls, a computer driver, a script. A car controller
// holds exactly one and reads it once per physics step, just before it applies the inputs to
// the wheels; the controller clamps what it gets to each input's range.
class VehicleInputSource {
 public:
  virtual ~VehicleInputSource() = default;
  virtual VehicleInput read(const CarController& car) = 0;
};

}  // namespace lapline
