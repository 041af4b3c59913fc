#pragma once

namespace lapline {

// A pedal widget as the on-screen controls read it: its analog value in 0..1. Implemented by
// the game's pedal behaviour; the controls find it among the components of a slot's object.
class PedalInput {
 public:
  virtual ~PedalInput() = default;
  virtual float pedalValue() const = 0;
};

}  // namespace lapline
