#pragma once
#include <string>

#include "platform/scene/Scene.h"
#include "platform/store/Store.h"
#include "platform/ui/Button.h"
#include "race/CheckpointsLaps.h"
#include "state/Difficulty.h"
#include "state/LoadingScene.h"
#include "state/StaticVars.h"
#include "support/TestWorld.h"

namespace lapline::test {

// A returning player's season race of `laps` laps on the game's track `track` at difficulty
// `d`, in a world made with the game's assets and scene list: the track loaded and the
// race-start offer declined, so the countdown runs (the cars go at 5 s). False when the track
// does not load.
inline bool startSeasonRace(TestWorld& world, int track, int laps, Difficulty d) {
  Store::setInt("FirstRace", 1);
  DifficultyCurve::store(d);
  StaticVars::seasonGame = true;
  CheckpointsLaps::totalLaps = laps;
  LoadingScene::sceneNum = track;
  if (world.engine().loadSceneNow(track) != "") return false;
  world.frames(1);
  return world.scene().find("/Canvas/RaceStartOffer/NoThanks")->getComponent<Button>()->click();
}

}  // namespace lapline::test
