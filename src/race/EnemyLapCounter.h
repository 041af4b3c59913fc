#pragma once
#include "platform/scene/Behaviour.h"

namespace lapline {

// A trigger volume across the track that counts the opponents' laps. Every exit of a collider
// whose object's name contains "Enemy" qualifies; the count rises on the first of every three
// qualifying exits, so a track gives the counted cars three qualifying colliders per lap.
class EnemyLapCounter : public Behaviour {
 public:
  static inline bool hasEnemyWon = false;  // an opponent completed the race before the player

  int enemyLapCount = 0;  // laps counted for the opponents here
  int countCheck = 0;     // position in the three-exit cycle, 0..2

  void onTriggerExit(Collider& other) override;
  void opponentLeft(const SceneObject& leaving);
};

}  // namespace lapline
