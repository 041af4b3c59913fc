/*
 * Writes a race's choices into shared static state, with RaceReset::perform last so that it runs
 * once they are all set; an unknown mode leaves all three mode flags false.
 */
#include "app/RaceChoices.h"

#include "menu/MenuGUI.h"
#include "race/CheckpointsLaps.h"
#include "state/LoadingScene.h"
#include "state/RaceReset.h"
#include "state/StaticVars.h"

namespace lapline {

void applyRaceChoices(const std::string& mode, bool pole, int laps, int track) {
  StaticVars::seasonGame = mode == "season";
  StaticVars::pvpGame = mode == "pvp";
  StaticVars::knockOut = mode == "knockout";
  StaticVars::polePos = pole;
  CheckpointsLaps::totalLaps = laps;
  LoadingScene::sceneNum = track;
  MenuGUI::selectedLevel = track;
  RaceReset::perform();
}

}  // namespace lapline
