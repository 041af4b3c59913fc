/*
 * Picks the scene to load on the first frame, from the stored "FirstRace" and the track number in
 * LoadingScene.
 */
#include "state/TestLoading.h"

#include "platform/core/Log.h"
#include "platform/scene/Engine.h"
#include "platform/scene/TypeRegistry.h"
#include "platform/store/Store.h"
#include "state/LoadingScene.h"

namespace lapline {

void TestLoading::onFirstFrame() {
  if (Store::getInt("FirstRace") == 0) {
    Engine::get().loadScene(1);
    // Without this return the chosen track would be requested too, right after scene 1.
    return;
  }
  Engine::get().loadScene(LoadingScene::sceneNum);
  Log::info("Loading scene now");
}

void TestLoading::LoadScene1() {
  Log::info("Loading Scene 1");
  Engine::get().loadScene(4);
}

LAPLINE_REGISTER_TYPE(TestLoading) { type.op("LoadScene1", &TestLoading::LoadScene1); }

}  // namespace lapline
