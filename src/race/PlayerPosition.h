#pragma once
#include <vector>

#include "platform/scene/Behaviour.h"
#include "platform/scene/Object.h"
#include "platform/scene/Ref.h"

namespace lapline {

// Arranges the starting grid once, on its first frame, from the race-mode flags: the player's
// slot, the front-row opponent, and in a one-against-one race the swap of the season opponents
// for the single opponent. Only positions change; every car keeps its heading.
class PlayerPosition : public Behaviour {
 public:
  static inline Handle<PlayerPosition> instance;

  Ref<SceneObject> player;
  Ref<SceneObject> enemyCar;                    // shares the front row in season and knockout
  std::vector<Ref<SceneObject>> enemyCarsArray; // the season opponents
  Ref<SceneObject> polePosition, otherPosition, pvpPos;  // grid markers
  Ref<SceneObject> OneVsOneCar;                 // inactive until a one-against-one race
  Ref<SceneObject> enemy1Pos, enemy2Pos, enemy3Pos;

  void onCreate() override;
  void onFirstFrame() override;
  void placeGrid();

 private:
  void switchOffSeasonOpponents();
};

}  // namespace lapline
