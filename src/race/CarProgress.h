#pragma once
#include <vector>

#include "race/RacingLine.h"

namespace lapline {

// A computer-driven car's way round the circuit, counted like the player's: the checkpoints
// in order, a lap at the last one. The race rules count only the player's checkpoints (only
// the next one is switched on), so the other cars are followed along the racing line instead:
// a checkpoint is passed when the car moves forward along the line past the checkpoint's
// point on it.
class CarProgress {
 public:
  // `s`: the car's distance along the line at the start; the first checkpoint is next.
  void start(float s) {
    s_ = s;
    next_ = 0;
    laps_ = 0;
  }
  // Moves the car to `s` along `line`; `checkpoints` are the checkpoints' distances along it.
  // Returns the laps completed by this move. A move backwards passes nothing, and a jump
  // further than a car drives in one physics step (a car put back on the road) passes nothing.
  int moveTo(float s, const RacingLine& line, const std::vector<float>& checkpoints);

  float position() const { return s_; }
  int laps() const { return laps_; }
  int nextCheckpoint() const { return next_; }

  static constexpr float kLongestMove = 25.0f;  // m; one 0.02 s step at 400 km/h is 2.2 m

 private:
  float s_ = 0;
  int next_ = 0;
  int laps_ = 0;
};

}  // namespace lapline
