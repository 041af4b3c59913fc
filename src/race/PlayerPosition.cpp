/*
 * Moves the cars to grid markers chosen by static race-mode flags, which must be set before the
 * first frame, when placeGrid runs. If none of the mode flags is set, nothing is moved and the
 * cars stay where the scene has them.
 */
#include "race/PlayerPosition.h"

#include "platform/scene/TypeRegistry.h"
#include "state/StaticVars.h"

namespace lapline {
namespace {

void place(const Ref<SceneObject>& car, const Ref<SceneObject>& marker) {
  car.get()->transform().setPosition(marker.get()->transform().position());
}

}  // namespace

void PlayerPosition::onCreate() { instance = this; }

void PlayerPosition::onFirstFrame() { placeGrid(); }

void PlayerPosition::switchOffSeasonOpponents() {
  for (auto& car : enemyCarsArray) car.get()->setActive(false);
}

void PlayerPosition::placeGrid() {
  // The season flag is tested before the one-against-one flag, so it decides this chain when both
  // are set.
  if (StaticVars::polePos && StaticVars::seasonGame) {
    place(player, polePosition);
    place(enemyCar, otherPosition);
  } else if (StaticVars::seasonGame || StaticVars::knockOut) {
    // Knockout comes here whether or not polePos is set: this chain gives its front slot to
    // enemyCar.
    place(player, otherPosition);
    place(enemyCar, polePosition);
  } else if (StaticVars::pvpGame) {
    switchOffSeasonOpponents();
    place(player, pvpPos);
    place(OneVsOneCar, polePosition);
    OneVsOneCar.get()->setActive(true);
    enemy1Pos.get()->setActive(false);
    enemy2Pos.get()->setActive(false);
    enemy3Pos.get()->setActive(false);
  }
  // Stands apart from the chain and must follow it. In a one-against-one race from pole, the chain
  // has just put the player on pvpPos and the opponent on polePosition; the placements here
  // exchange the two.
  if (StaticVars::pvpGame && StaticVars::polePos) {
    switchOffSeasonOpponents();
    OneVsOneCar.get()->setActive(true);
    place(player, polePosition);
    place(OneVsOneCar, pvpPos);
  }
}

LAPLINE_REGISTER_TYPE(PlayerPosition) {
  type.field("player", &PlayerPosition::player)
      .field("enemyCar", &PlayerPosition::enemyCar)
      .field("enemyCarsArray", &PlayerPosition::enemyCarsArray)
      .field("polePosition", &PlayerPosition::polePosition)
      .field("otherPosition", &PlayerPosition::otherPosition)
      .field("pvpPos", &PlayerPosition::pvpPos)
      .field("OneVsOneCar", &PlayerPosition::OneVsOneCar)
      .field("enemy1Pos", &PlayerPosition::enemy1Pos)
      .field("enemy2Pos", &PlayerPosition::enemy2Pos)
      .field("enemy3Pos", &PlayerPosition::enemy3Pos)
      .value("instance", &PlayerPosition::instance);
}

}  // namespace lapline
