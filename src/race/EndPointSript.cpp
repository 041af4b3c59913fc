/*
 * Reacts to a car leaving the finish volume according to its tag. The player's exit raises the
 * unlocked level and saves it, while an opponent's stops game time, swaps the HUD for the failed
 * panel and records the race as not finished by the player.
 */
#include "race/EndPointSript.h"

#include "hud/GameplayGUI.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/physics/Collider.h"
#include "platform/scene/TypeRegistry.h"
#include "platform/store/Store.h"
#include "race/EnemyLapCounter.h"
#include "race/RaceStandings.h"
#include "race/UnlockLevel.h"
#include "state/LoadingScene.h"

namespace lapline {

void EndPointSript::onTriggerExit(Collider& other) { carLeft(other.gameObject()); }

void EndPointSript::carLeft(const SceneObject& leaving) {
  if (leaving.tag() == "Player") {
    const int track = LoadingScene::sceneNum;
    // Only tracks 1 to 6 unlock anything: track 3 raises the level to 4, and track 6 to 7.
    if (EnemyLapCounter::hasEnemyWon || track < 1 || track > 6) return;
    if (track == 1) Log::info("Level Unlock");
    UnlockLevel::raiseTo(track + 1);
    Store::flush();
  } else if (leaving.tag() == "EnemyCars") {
    Time::setTimeScale(0);
    GameplayGUI* g = GameplayGUI::instance.get();
    if (!g) throw MissingReference("GameplayGUI.instance is not set (no race HUD in this scene)");
    g->HideHUDPanel();
    g->ShowFailedPanel();
    Log::info("ENEMY WIN");
    // The player never finished: only a best lap can be a record here.
    RaceStandings::raceEnded(false);
    Store::flush();
  }
}

LAPLINE_REGISTER_TYPE(EndPointSript) {}

}  // namespace lapline
