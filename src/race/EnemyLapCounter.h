#pragma once
#include "platform/scene/Component.h"

namespace lapline {

class EnemyLapCounter : public Behaviour {
 public:
  // Process-wide; cleared only by RaceReset.
  static inline bool hasEnemyWon = false;
};

}  // namespace lapline
