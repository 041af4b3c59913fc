#pragma once
#include "platform/vehicle/VehicleInput.h"

namespace lapline {

// The player's driving input this frame: the on-screen controls of the scene when they are
// on, else the keyboard and gamepad alone. Read by the player's controls of a car.
class PlayerInput {
 public:
  static VehicleInput current();
  // The on-screen controls publish their input here each frame (cleared when they go off).
  static void publish(const VehicleInput& in);
  static void clear();

 private:
  static inline VehicleInput published_;
  static inline bool havePublished_ = false;
};

}  // namespace lapline
