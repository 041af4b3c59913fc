#include "ads/PolePositionRewardedVideo.h"

#include "menu/MenuGUI.h"
#include "platform/scene/Engine.h"
#include "platform/store/Store.h"
#include "race/CheckpointsLaps.h"
#include "state/LoadingScene.h"
#include "state/StaticVars.h"

namespace lapline {

// Records the wish only; nothing sets polePos.
void PolePositionRewardedVideo::ShowRewarded() {
  StaticVars::polePosRewardedVdo = true;
  gameObject().setActive(false);
}

// A returning player goes straight to the chosen track; on the first run the loading screen's
// loader enters the first race, over 3 laps.
void PolePositionRewardedVideo::DontShowRewarded() {
  if (Store::getInt("FirstRace") != 0) {
    StaticVars::polePos = false;
    gameObject().setActive(false);
    loadingPanel->setActive(true);
    Engine::get().loadScene(LoadingScene::sceneNum);
  } else {
    gameObject().setActive(false);
    loadingPanel->setActive(true);
    CheckpointsLaps::totalLaps = 3;
  }
}

void PolePositionRewardedVideo::LoadScene() {
  Engine::get().loadScene(Store::getInt("HasWonLevelZero") >= 1 ? 1 : MenuGUI::selectedLevel);
}

LAPLINE_REGISTER_TYPE(PolePositionRewardedVideo) {
  type.field("loadingPanel", &PolePositionRewardedVideo::loadingPanel)
      .op("ShowRewarded", &PolePositionRewardedVideo::ShowRewarded)
      .op("DontShowRewarded", &PolePositionRewardedVideo::DontShowRewarded)
      .op("LoadScene", &PolePositionRewardedVideo::LoadScene);
}

}  // namespace lapline
