#pragma once
#include <memory>

#include "platform/scene/AsyncLoad.h"
#include "platform/scene/Behaviour.h"
#include "platform/scene/Ref.h"
#include "platform/scene/Routine.h"

namespace lapline {

// The menu-side loader: track choice, restart, quit confirmation and the asynchronous loader.
class LoadingScene : public Behaviour {
 public:
  // Build index of the track chosen since launch; 0 while none has been chosen. Written only by
  // Loadlevel; survives every scene load.
  static inline int sceneNum = 0;

  Ref<SceneObject> loadingscene;  // the loading screen the asynchronous loader shows
  Ref<SceneObject> LapsSelect;    // the lap-selection panel
  Ref<SceneObject> quitPanel;     // the quit confirmation panel

  // A track button: records the track, opens lap selection, resets the race. Loads nothing.
  void Loadlevel(int sceneIndex);
  // A routine that loads `sceneIndex` over several frames behind the loading screen; the
  // caller starts it with startRoutine().
  std::unique_ptr<Routine> LoadAsynchronously(int sceneIndex);
  // Starts that routine on this behaviour (the registered operation "LoadAsynchronously").
  void StartLoadAsynchronously(int sceneIndex);
  // Reloads the active scene by build index, then resets the race.
  void RestartScene();
  void Quit();
  void QuitYes();
  // Reloads the active scene by name, which dismisses the quit panel with every other change.
  void QuitNo();
};

// The steps of LoadingScene::LoadAsynchronously, one per frame until the load is done.
class LoadAsynchronouslyRoutine : public Routine {
 public:
  LoadAsynchronouslyRoutine(LoadingScene& owner, int sceneIndex);
  bool step() override;

  int stepNumber() const { return step_; }

 private:
  Handle<LoadingScene> owner_;
  int sceneIndex_;
  int step_ = 0;
  std::shared_ptr<AsyncLoad> load_;
};

}  // namespace lapline
