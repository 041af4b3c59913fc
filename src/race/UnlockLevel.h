#pragma once

namespace lapline {

// The one way the race writes "UnlockedLevel": a player's progress never falls, so every
// write stores the larger of the stored level and the new one (a win on track 1, or a pass of
// an earlier track's finish, must not lock tracks the player had opened).
class UnlockLevel {
 public:
  static void raiseTo(int level);
};

}  // namespace lapline
