#pragma once
#include <vector>
#include "platform/scene/Behaviour.h"
#include "platform/scene/Object.h"
#include "platform/scene/Ref.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "state/SchemeButtons.h"
#include "state/SoundSettings.h"

namespace lapline {

// The race's heads-up display and pause menu: its panels, the lap display the race rules
// write, pause and resume through the time scale, restart and home, sound, music, master
// volume and the control scheme.
class GameplayGUI : public Behaviour, public SchemeButtons, public SoundSettings {
 public:
  static inline bool isQualifyingRace = false;  // set by the first-run flow; read by nothing
  static inline Handle<GameplayGUI> instance;   // the HUD of the current race scene

  // Panels.
  Ref<SceneObject> GameplayCanvas, HUDPanel, pausePanel, completePanel, failedPanel;
  Ref<SceneObject> currentLap;  // text: the lap being driven
  Ref<SceneObject> totalLaps;   // text: the laps of the race
  // The on-screen driving controls (pedals, arrows, wheel), optional: not drawn while the
  // pause menu or an end panel shows; Resume draws them again. Only their pictures and
  // labels go (the widgets are switched off, not the panel), so the pedals' behaviours run
  // on and hold their values through a pause.
  Ref<SceneObject> controlsPanel;
  int x = 0;                    // the lap number shown in currentLap

  void onCreate() override;
  void onFirstFrame() override;
  void onFrame() override;
  void onDisable() override;

  // Panel switches; none touches the time scale.
  void HideHUDPanel();
  void ShowFailedPanel();
  void ShowCompletePanel();
  void ShowPausePanel();
  void HideGameplayCanvas();
  void ShowGamePlayCanvas();

  void Pause();
  void Resume();
  void Restart();
  void Home();
  void ToggleSound();
  void ToggleMusic();
  void Steering();
  void Buttons();
  void Tilt();
  void SetControl();
  void T_SetSound();

 private:
  void setUpLapDisplay();
  void chooseScheme(int control);
  void hideControls();
  void showControls();
  std::vector<Handle<Component>> hiddenControls_;  // the widgets hideControls switched off
};

}  // namespace lapline
