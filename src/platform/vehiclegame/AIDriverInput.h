#pragma once
#include "platform/vehicle/VehicleInputSource.h"

namespace lapline {

// What the package's car and race HUD read from the AI driver on the same car object. The
// game's node-path driver implements it; the package never names the game's class. As an
// input source it drives the car in AICar mode.
class AIDriverInput : public VehicleInputSource {
 public:
  ~AIDriverInput() override = default;
  // Steering, about -65/60 .. 65/60; the car clamps it to the controller's -1 .. 1.
  virtual float aiSteer() const = 0;
  // Throttle: positive drives, negative brakes with that strength.
  virtual float aiAccel() const = 0;
  virtual bool aiBrake() const = 0;
  // Seconds of the lap under way, and of the best lap (0 while there is none).
  virtual float lapTime() const = 0;
  virtual float bestLapTime() const = 0;

  // The controller's inputs for this steering, throttle and brake.
  VehicleInput read(const CarController& car) override;
};

}  // namespace lapline
