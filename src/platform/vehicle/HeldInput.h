#pragma once
#include "platform/vehicle/VehicleInputSource.h"

namespace lapline {

// The same inputs every step until changed: a script's `drive`, a test's or a benchmark's car.
class HeldInput : public VehicleInputSource {
 public:
  explicit HeldInput(const VehicleInput& in = {}) : input(in) {}
  VehicleInput read(const CarController&) override { return input; }
  VehicleInput input;
};

}  // namespace lapline
