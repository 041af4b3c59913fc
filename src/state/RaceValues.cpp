// The process-wide values of the race-mode flags and the race, registered under "Class.member".
#include "hud/GameplayGUI.h"
#include "menu/MenuGUI.h"
#include "platform/scene/TypeRegistry.h"
#include "race/CheckpointsLaps.h"
#include "race/CountCheckpoints.h"
#include "race/EnemyLapCounter.h"
#include "state/LoadingScene.h"
#include "state/StaticVars.h"

namespace lapline {

LAPLINE_REGISTER_VALUES(StaticVars) {
  values.value("seasonGame", &StaticVars::seasonGame)
      .value("pvpGame", &StaticVars::pvpGame)
      .value("knockOut", &StaticVars::knockOut)
      .value("polePos", &StaticVars::polePos)
      .value("polePosRewardedVdo", &StaticVars::polePosRewardedVdo);
}

// The owners are behaviours registered in their own files; their values are registered here so
// that they exist before those classes do.
namespace {
const bool registered = [] {
  ValueBuilder("LoadingScene").value("sceneNum", &LoadingScene::sceneNum);
  ValueBuilder("MenuGUI").value("selectedLevel", &MenuGUI::selectedLevel);
  ValueBuilder("CheckpointsLaps")
      .value("totalLaps", &CheckpointsLaps::totalLaps)
      .value("completedLaps", &CheckpointsLaps::completedLaps)
      .value("hasPlayerWon", &CheckpointsLaps::hasPlayerWon);
  ValueBuilder("EnemyLapCounter").value("hasEnemyWon", &EnemyLapCounter::hasEnemyWon);
  ValueBuilder("CountCheckpoints").value("triggerCounter", &CountCheckpoints::triggerCounter);
  ValueBuilder("GameplayGUI").value("isQualifyingRace", &GameplayGUI::isQualifyingRace);
  return true;
}();
}  // namespace

}  // namespace lapline
