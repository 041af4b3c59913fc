#pragma once

namespace lapline {

// One set of driving inputs, from the player's controls, the AI or a script.
struct VehicleInput {
  float gas = 0;        // 0..1
  float brake = 0;      // 0..1; held at a stand-still it reverses
  float steer = 0;      // -1 (full left) .. 1 (full right)
  float handbrake = 0;  // 0..1
  float boost = 0;      // 0..1
};

}  // namespace lapline
