#pragma once
#include "platform/vehicle/VehicleInput.h"

namespace lapline {

class CarController;

// Gets a driven car out of a wall or a tangle with another car: once the driver has wanted to
// go for `stuckTime` seconds while the car crawls under 3 km/h, it backs out for `reverseTime`
// seconds, steering against the way it was steering, then the driver tries again. Time only
// counts while the car can move (controller on, engine running, body released), so a car held
// on the grid is never taken for stuck. Called once per physics step with that step's inputs.
class StuckRecovery {
 public:
  // Replaces `in` with the backing-out inputs while backing out (and returns true).
  bool apply(const CarController& car, VehicleInput& in, float dt, float stuckTime, float reverseTime);
  bool reversing() const { return reversingFor_ > 0; }

 private:
  float stuckFor_ = 0;
  float reversingFor_ = 0;
  float lastSteer_ = 0;
};

}  // namespace lapline
