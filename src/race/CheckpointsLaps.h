#pragma once
#include "platform/scene/Component.h"

namespace lapline {

class CheckpointsLaps : public Behaviour {
 public:
  // Process-wide race values; completedLaps and hasPlayerWon are cleared only by RaceReset.
  static inline int totalLaps = 0;      // laps of the race
  static inline int completedLaps = 0;  // laps the player has completed
  static inline bool hasPlayerWon = false;
};

}  // namespace lapline
