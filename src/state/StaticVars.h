#pragma once

namespace lapline {

// The player's choice of race mode, process-wide: false at process start, never reset by a
// scene load. The menu's three mode buttons each set their own flag and clear the other two.
class StaticVars {
 public:
  static inline bool seasonGame = false;
  static inline bool pvpGame = false;  // one against one
  static inline bool knockOut = false;
  static inline bool polePos = false;             // the player starts from pole position
  static inline bool polePosRewardedVdo = false;  // the player chose to watch the pole-position video
};

}  // namespace lapline
