/*
 * Turns the AI driver's steering, throttle and brake into controller inputs: throttle -0.4 gives
 * gas 0 and brake 0.4, unless aiBrake() already asks for full brake.
 */
#include "platform/vehiclegame/AIDriverInput.h"

#include "platform/core/Mathf.h"

namespace lapline {

VehicleInput AIDriverInput::read(const CarController&) {
  VehicleInput in;
  in.gas = Mathf::clamp(aiAccel(), 0.0f, 1.0f);
  in.brake = aiBrake() ? 1.0f : Mathf::clamp(-aiAccel(), 0.0f, 1.0f);
  in.steer = Mathf::clamp(aiSteer(), -1.0f, 1.0f);
  return in;
}

}  // namespace lapline
