#pragma once
#include "platform/scene/Object.h"
#include "platform/vehicle/VehicleInput.h"

namespace lapline {

class OnScreenControls;

// The player's driving input: the on-screen controls of the scene while they are on, else the
// keyboard and gamepad alone. It is sampled when a car's physics step asks for it, so whatever
// the player does in a frame's input phase reaches the car in that same frame's steps.
class PlayerInput {
 public:
  // For a car going at `speedKmh` (keys and stick steer less at speed).
  static VehicleInput current(float speedKmh = 0);
  // The on-screen controls attach while they are enabled and shown.
  static void attach(OnScreenControls& controls);
  static void detach(const OnScreenControls& controls);
  // The on-screen controls are shown and time runs: the race is being driven, so the arrow
  // keys steer and do not move the widgets' focus.
  static bool driving();
  static void clear();

 private:
  static inline Handle<OnScreenControls> controls_;
};

}  // namespace lapline
