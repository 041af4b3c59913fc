/*
 * Handles the menu's track choice, restart and quit panel, and loads a scene asynchronously
 * through a routine. Loadlevel only stores the choice and resets the race; the load itself is
 * started separately. The routine asks the engine for the load on its first step and then polls
 * it.
 */
#include "state/LoadingScene.h"

#include "platform/scene/Engine.h"
#include "platform/scene/TypeRegistry.h"
#include "state/RaceReset.h"

namespace lapline {

void LoadingScene::Loadlevel(int sceneIndex) {
  sceneNum = sceneIndex;
  LapsSelect.get()->setActive(true);
  RaceReset::perform();
}

std::unique_ptr<Routine> LoadingScene::LoadAsynchronously(int sceneIndex) {
  return std::make_unique<LoadAsynchronouslyRoutine>(*this, sceneIndex);
}

void LoadingScene::StartLoadAsynchronously(int sceneIndex) { startRoutine(LoadAsynchronously(sceneIndex)); }

void LoadingScene::RestartScene() {
  Engine& e = Engine::get();
  e.loadScene(e.activeSceneIndex());
  RaceReset::perform();
}

void LoadingScene::Quit() { quitPanel.get()->setActive(true); }

void LoadingScene::QuitYes() { Engine::get().quit(); }

void LoadingScene::QuitNo() {
  Engine& e = Engine::get();
  e.loadScene(e.activeSceneName());
}

LoadAsynchronouslyRoutine::LoadAsynchronouslyRoutine(LoadingScene& owner, int sceneIndex)
    : owner_(&owner), sceneIndex_(sceneIndex) {}

bool LoadAsynchronouslyRoutine::step() {
  ++step_;
  // Only the first step requests the load; later steps find load_ set and just poll it.
  if (!load_) {
    load_ = Engine::get().loadSceneAsync(sceneIndex_);
    // The owner is held by handle and may be gone by now; the load then continues without the
    // loading screen.
    LoadingScene* owner = owner_.get();
    if (owner) owner->loadingscene.get()->setActive(true);
  }
  // True asks for another step, so the routine ends once the load is done.
  return !load_->isDone();
}

LAPLINE_REGISTER_TYPE(LoadingScene) {
  type.field("loadingscene", &LoadingScene::loadingscene)
      .field("LapsSelect", &LoadingScene::LapsSelect)
      .field("quitPanel", &LoadingScene::quitPanel)
      .op("Loadlevel", &LoadingScene::Loadlevel)
      .op("LoadAsynchronously", &LoadingScene::StartLoadAsynchronously)
      .op("RestartScene", &LoadingScene::RestartScene)
      .op("Quit", &LoadingScene::Quit)
      .op("QuitYes", &LoadingScene::QuitYes)
      .op("QuitNo", &LoadingScene::QuitNo)
      .value("sceneNum", &LoadingScene::sceneNum);
}

}  // namespace lapline
