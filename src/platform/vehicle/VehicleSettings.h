#pragma once

namespace lapline {

// The vehicle package's shared settings, process-wide (registered as "VehicleSettings.<name>").
// The two steering flags are not stored: each race sets them from the player's control scheme.
class VehicleSettings {
 public:
  static inline bool useSteeringWheel = false;  // steer with the on-screen wheel
  static inline bool useTilt = false;           // steer by the device's sideways tilt
  static inline float buttonSensitivity = 3.0f; // how fast a held button or pedal rises, 1/s
  static inline float buttonGravity = 5.0f;     // how fast a released one falls, 1/s
  static inline float tiltSensitivity = 2.0f;   // steer per g of sideways tilt
};

}  // namespace lapline
