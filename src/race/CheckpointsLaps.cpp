/*
 * Moves a single active checkpoint round the track and turns passes into laps and a result. A
 * player collider leaving the active volume reaches checkpointLeft, which advances the shared
 * index in CountCheckpoints::triggerCounter; wrapping past the last entry completes a lap. That
 * lap either starts another through beginNewLap or, at the total, lets decideOutcome stop game
 * time, show an end panel and store the result.
 */
#include "race/CheckpointsLaps.h"

#include <cmath>
#include <string>

#include "hud/GameplayGUI.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/physics/Collider.h"
#include "platform/scene/TypeRegistry.h"
#include "platform/store/Store.h"
#include "platform/ui/TextSlot.h"
#include "race/CountCheckpoints.h"
#include "race/EnemyLapCounter.h"
#include "race/RaceStandings.h"
#include "race/UnlockLevel.h"

namespace lapline {
namespace {

GameplayGUI& hud() {
  GameplayGUI* g = GameplayGUI::instance.get();
  if (!g) throw MissingReference("GameplayGUI.instance is not set (no race HUD in this scene)");
  return *g;
}

}  // namespace

void CheckpointsLaps::onCreate() {
  instance = this;
  // The index is static and outlives the scene, so it is checked against this track's list; a
  // value outside it activates nothing.
  int& next = CountCheckpoints::triggerCounter;
  if (next >= 0 && next < static_cast<int>(checkPoints.size())) checkPoints[next].get()->setActive(true);
}

void CheckpointsLaps::onFrame() { PenaltyTimeWinCheck(); }

void CheckpointsLaps::onTriggerExit(Collider& other) { checkpointLeft(other.gameObject()); }

void CheckpointsLaps::checkpointLeft(const SceneObject& leaving) {
  int& next = CountCheckpoints::triggerCounter;
  const int count = static_cast<int>(checkPoints.size());
  // The upper bound also covers an empty list: count is 0, so every exit returns here and
  // checkPoints[0] below is never reached without an entry.
  if (leaving.tag() != "Player" || next < 0 || next >= count) return;
  checkPoints[next].get()->setActive(false);
  ++next;
  if (next < count) {
    checkPoints[next].get()->setActive(true);
    return;
  }
  // With 4 checkpoints, leaving index 3 makes next 4, so it wraps to 0 and the lap is complete.
  next = 0;
  checkPoints[0].get()->setActive(true);
  // Raised before the two decisions below, which compare it with totalLaps: in a race of 3, laps 1
  // and 2 begin a new lap and lap 3 decides.
  ++completedLaps;
  RaceStandings::lapCompleted();
  if (completedLaps < totalLaps) beginNewLap();
  decideOutcome();
  TextSlot::write(lapUIText, std::to_string(completedLaps));
}

void CheckpointsLaps::beginNewLap() {
  TextSlot::write(lapsDisplay, "NEW LAP");
  newLapShownUs_ = Time::timeUs();
  callAfter("HideNewLap", kNewLapShowsFor);
  Log::info("New Lap ...................");
  GameplayGUI& g = hud();
  ++g.x;
  // The HUD's number is written first because the text in the world is then copied from it.
  TextSlot::write(g.currentLap, std::to_string(g.x));
  TextSlot::write(lapText, TextSlot::read(g.currentLap));
}

void CheckpointsLaps::decideOutcome() {
  // Equality, not "at least": a lap driven beyond the total decides nothing again.
  if (completedLaps != totalLaps) return;
  if (EnemyLapCounter::hasEnemyWon) {
    Log::info("Failed and enemy wins");
    hud().HideHUDPanel();
    hud().ShowFailedPanel();
    if (Store::getInt("FirstRace") < 1) Store::setInt("FirstRace", 1);
    // The records go with the race's other keys; this end has no flush of its own.
    RaceStandings::raceEnded(true);
    Store::flush();
    Time::setTimeScale(0);
    Log::info("Enemy win and i am in if");
    return;
  }
  Time::setTimeScale(0);
  Log::info("Player has won");
  hud().HideHUDPanel();
  hud().ShowCompletePanel();
  UnlockLevel::raiseTo(1);
  Store::setInt("HasWonLevelZero", 1);
  RaceStandings::raceEnded(true);
  Store::flush();
  if (Store::getInt("FirstRace") < 1) Store::setInt("FirstRace", 1);
  hasPlayerWon = true;
}

void CheckpointsLaps::PenaltyTimeWinCheck() {
  if (totalLaps == completedLaps && hasPlayerWon) Log::info("Player Win But time is maximum");
}

void CheckpointsLaps::HideNewLap() {
  // Laps begun at 10 s and 12 s each schedule a call. The one at 13 s finds the message 1 s old
  // and leaves it; the one at 15 s clears it.
  if (Time::timeUs() - newLapShownUs_ < std::llround(static_cast<double>(kNewLapShowsFor) * 1e6)) return;
  TextSlot::write(lapsDisplay, "");
}

LAPLINE_REGISTER_TYPE(CheckpointsLaps) {
  // "HideNewLap" is also the string beginNewLap passes to callAfter, so the two must stay equal.
  type.field("checkPoints", &CheckpointsLaps::checkPoints)
      .field("lapText", &CheckpointsLaps::lapText)
      .field("lapsDisplay", &CheckpointsLaps::lapsDisplay)
      .field("lapUIText", &CheckpointsLaps::lapUIText)
      .op("PenaltyTimeWinCheck", &CheckpointsLaps::PenaltyTimeWinCheck)
      .op("HideNewLap", &CheckpointsLaps::HideNewLap)
      .value("instance", &CheckpointsLaps::instance)
      .value("totalLaps", &CheckpointsLaps::totalLaps)
      .value("completedLaps", &CheckpointsLaps::completedLaps)
      .value("hasPlayerWon", &CheckpointsLaps::hasPlayerWon);
}

}  // namespace lapline
