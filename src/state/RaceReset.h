#pragma once

namespace lapline {

// The race reset: the player's lap and checkpoint counters to 0 and both outcomes to false, all
// four together. The only place these values are reset; callers run it before the scene load
// they request takes effect.
class RaceReset {
 public:
  static void perform();
};

}  // namespace lapline
