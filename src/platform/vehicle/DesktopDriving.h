#pragma once
#include "platform/vehicle/VehicleInput.h"

namespace lapline {

// Keyboard and gamepad driving on the desktop: Up/W gas, Down/S brake, Left/A and Right/D
// steer, Space handbrake, Left Shift boost, the gamepad's left stick steers and its right and left
// triggers are gas and brake. Keys rise and fall
// at the shared settings' button sensitivity and gravity, like the on-screen pedals.
class DesktopDriving {
 public:
  // This frame's input; the ramps advance once per frame however often it is read.
  static VehicleInput read();
  static void reset();

 private:
  static inline VehicleInput state_;  // the keys' ramps
  static inline VehicleInput last_;   // this frame's answer
  static inline unsigned long long frame_ = ~0ull;
};

}  // namespace lapline
