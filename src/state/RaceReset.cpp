/*
 * Resets static values of three race classes, so it needs no race object to exist when called.
 */
#include "state/RaceReset.h"

#include "race/CheckpointsLaps.h"
#include "race/CountCheckpoints.h"
#include "race/EnemyLapCounter.h"

namespace lapline {

void RaceReset::perform() {
  CheckpointsLaps::completedLaps = 0;
  CountCheckpoints::triggerCounter = 0;
  CheckpointsLaps::hasPlayerWon = false;
  EnemyLapCounter::hasEnemyWon = false;
}

}  // namespace lapline
