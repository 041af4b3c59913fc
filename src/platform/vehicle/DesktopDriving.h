#pragma once
#include "platform/vehicle/VehicleInput.h"

namespace lapline {

// Keyboard and gamepad driving on the desktop: Up/W gas, Down/S brake, Left/A and Right/D
// steer, Space handbrake, Left Shift boost, the gamepad's left stick steers and its right and
// left triggers are gas and brake. Keys rise and fall at the shared settings' button
// sensitivity and gravity, like the on-screen pedals; the stick is analogue past a small dead
// zone. Keys and stick steer less the faster the car goes, so a key held at speed bends the
// car's line instead of spinning it.
class DesktopDriving {
 public:
  // This frame's input for a car going at `speedKmh`; the ramps advance once per frame (by the
  // frame's game time, so they hold while time stands still) however often it is read.
  static VehicleInput read(float speedKmh = 0);
  static void reset();

  // The share of full lock that keys and stick reach at `speedKmh`: all of it up to
  // kFullReachSpeed, falling linearly to kReachAtSpeed at kLowReachSpeed and beyond.
  static float steerReach(float speedKmh);
  static constexpr float kFullReachSpeed = 30.0f;  // km/h
  static constexpr float kLowReachSpeed = 150.0f;  // km/h
  static constexpr float kReachAtSpeed = 0.35f;
  // Stick travel (of −1 … 1) that reads as centred; past it the stick's range is rescaled so
  // steering starts from 0 and still reaches full lock.
  static constexpr float kStickDeadZone = 0.1f;

 private:
  static inline VehicleInput state_;  // the keys' ramps, at full reach
  static inline VehicleInput last_;   // this frame's answer at full reach
  static inline unsigned long long frame_ = ~0ull;
};

}  // namespace lapline
