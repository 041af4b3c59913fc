/*
 * Counts opponents' laps from their trigger exits and, once the count has reached the lap total,
 * sets the shared flag that CheckpointsLaps reads when the player finishes.
 */
#include "race/EnemyLapCounter.h"

#include "platform/physics/Collider.h"
#include "platform/scene/TypeRegistry.h"
#include "platform/store/Store.h"
#include "race/CheckpointsLaps.h"

namespace lapline {

void EnemyLapCounter::onTriggerExit(Collider& other) { opponentLeft(other.gameObject()); }

void EnemyLapCounter::opponentLeft(const SceneObject& leaving) {
  if (leaving.name().find("Enemy") == std::string::npos) return;
  if (enemyLapCount < CheckpointsLaps::totalLaps) {
    // In a three-lap race, exits 1, 4 and 7 raise the count, and exit 8 takes the branch below.
    const int c = countCheck++;
    if (c == 0) ++enemyLapCount;
    if (countCheck == 3) countCheck = 0;
  } else if (enemyLapCount == CheckpointsLaps::totalLaps && !CheckpointsLaps::hasPlayerWon) {
    hasEnemyWon = true;
    if (Store::getInt("FirstRace") <= 0) Store::setInt("FirstRace", 1);
  }
}

LAPLINE_REGISTER_TYPE(EnemyLapCounter) {
  type.field("enemyLapCount", &EnemyLapCounter::enemyLapCount).field("countCheck", &EnemyLapCounter::countCheck)
      .value("hasEnemyWon", &EnemyLapCounter::hasEnemyWon);
}

}  // namespace lapline
