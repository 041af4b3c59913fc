/*
 * Shows and hides the race's panels and turns menu presses into changes of time scale, scene,
 * sound and control scheme. Scene buttons reach these methods by the operation names registered at
 * the end. The first frame sets the time scale to 1 and fills the lap texts; later changes come
 * from button operations or other code, while sound and volume are applied again each frame. Pause
 * and Resume work as a pair through hiddenControls_, which remembers the widgets that were
 * switched off.
 */
#include "hud/GameplayGUI.h"

#include <string>

#include "platform/audio/AudioListener.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/scene/Engine.h"
#include "platform/scene/TypeRegistry.h"
#include "platform/store/Store.h"
#include "platform/system/TextForm.h"
#include "platform/ui/TextSlot.h"
#include "platform/ui/Widget.h"
#include "race/CheckpointsLaps.h"
#include "race/GroundDetection.h"
#include "state/RaceReset.h"

namespace lapline {

void GameplayGUI::onCreate() { instance = this; }

void GameplayGUI::onFirstFrame() {
  Log::info("Audio Listener : " + TextForm::of(scene().findFirst<AudioListener>()));
  // The time scale is global and Pause sets it to 0, so the race sets it running here whatever
  // value it finds.
  Time::setTimeScale(1);
  setUpLapDisplay();
}

void GameplayGUI::setUpLapDisplay() {
  // Laps are counted from zero but shown from one: with 0 completed laps the display reads "1".
  x = CheckpointsLaps::completedLaps + 1;
  TextSlot::write(currentLap, std::to_string(x));
  TextSlot::write(totalLaps, std::to_string(CheckpointsLaps::totalLaps));
  CheckpointsLaps* rules = CheckpointsLaps::instance.get();
  // The HUD's own two texts are already written when this throws; only the copy for the rules'
  // lapText is lost.
  if (!rules) throw MissingReference("CheckpointsLaps.instance is not set (no checkpoints in this scene)");
  TextSlot::write(rules->lapText, TextSlot::read(currentLap));
}

void GameplayGUI::onFrame() {
  T_SetSound();
  applyVolume();
}

void GameplayGUI::onDisable() {
  // A player who has not yet won the first race picks a name again next time.
  if (Store::getInt("HasWonLevelZero") > 0) return;
  Store::deleteKey("Name");
  Store::flush();
}

// Unlike the plain switches below, this also turns off the driving controls, which stay off until
// Resume calls showControls.
void GameplayGUI::HideHUDPanel() {
  HUDPanel.get()->setActive(false);
  hideControls();
}
void GameplayGUI::ShowFailedPanel() { failedPanel.get()->setActive(true); }
void GameplayGUI::ShowCompletePanel() { completePanel.get()->setActive(true); }
void GameplayGUI::ShowPausePanel() { pausePanel.get()->setActive(true); }
void GameplayGUI::HideGameplayCanvas() { GameplayCanvas.get()->setActive(false); }
void GameplayGUI::ShowGamePlayCanvas() { GameplayCanvas.get()->setActive(true); }

// Calling this after HideHUDPanel, or twice, is harmless to the remembered controls: hideControls
// finds no enabled widget left and adds nothing to the list.
void GameplayGUI::Pause() {
  HUDPanel.get()->setActive(false);
  hideControls();
  pausePanel.get()->setActive(true);
  Time::setTimeScale(0);
}

void GameplayGUI::Resume() {
  Time::setTimeScale(1);
  pausePanel.get()->setActive(false);
  HUDPanel.get()->setActive(true);
  showControls();
}

// The panel's own active flag stays the countdown's to set.
void GameplayGUI::hideControls() {
  SceneObject* panel = controlsPanel.tryGet();
  if (!panel) return;
  // The panel is added by hand so that widgets on the panel object itself are hidden along with
  // those below it.
  std::vector<SceneObject*> all = panel->descendants();
  all.insert(all.begin(), panel);
  for (SceneObject* o : all)
    for (auto& c : o->components())
      if (auto* w = dynamic_cast<Widget*>(c.get()); w && !w->destroyed() && w->enabled()) {
        // Only widgets that were enabled are switched off and remembered, so one that was already
        // off stays off after Resume.
        w->setEnabled(false);
        hiddenControls_.emplace_back(w);
      }
}

void GameplayGUI::showControls() {
  // A widget destroyed since it was hidden gives a null handle and is skipped. Clearing the list
  // afterwards keeps a later Resume from enabling widgets hidden by an earlier pause.
  for (auto& h : hiddenControls_)
    if (Component* c = h.get()) c->setEnabled(true);
  hiddenControls_.clear();
}

void GameplayGUI::Restart() {
  // Race values such as CheckpointsLaps::completedLaps are static and are not replaced along with
  // the scene's objects, so the reset is performed before the load, here and in Home.
  RaceReset::perform();
  Engine::get().loadScene(Engine::get().activeSceneName());
}

void GameplayGUI::Home() {
  RaceReset::perform();
  Engine::get().loadScene(0);
}

void GameplayGUI::ToggleSound() { storeSound(); }
void GameplayGUI::ToggleMusic() { storeMusic(); }
void GameplayGUI::T_SetSound() { applyStoredSound(); }

void GameplayGUI::Steering() { chooseScheme(1); }
void GameplayGUI::Buttons() { chooseScheme(2); }
void GameplayGUI::Tilt() { chooseScheme(3); }

// Stores the choice first, then hands the same number to GroundDetection: 1 for Steering, 2 for
// Buttons, 3 for Tilt.
void GameplayGUI::chooseScheme(int control) {
  storeScheme(control);
  GroundDetection::applyControlScheme(control);
}

// Redraws the scheme buttons from the stored number and does not apply the scheme to the driving.
void GameplayGUI::SetControl() { drawSchemeButtons(Store::getInt("Control")); }

// The two base classes add their own fields first. Bindings find an operation by its text, so
// renaming one here also means changing the scenes that use it.
LAPLINE_REGISTER_TYPE(GameplayGUI) {
  SchemeButtons::registerFields(type);
  SoundSettings::registerFields(type);
  type.field("GameplayCanvas", &GameplayGUI::GameplayCanvas)
      .field("HUDPanel", &GameplayGUI::HUDPanel)
      .field("pausePanel", &GameplayGUI::pausePanel)
      .field("completePanel", &GameplayGUI::completePanel)
      .field("failedPanel", &GameplayGUI::failedPanel)
      .field("currentLap", &GameplayGUI::currentLap)
      .field("totalLaps", &GameplayGUI::totalLaps)
      .field("controlsPanel", &GameplayGUI::controlsPanel)
      .field("x", &GameplayGUI::x)
      .op("HideHUDPanel", &GameplayGUI::HideHUDPanel)
      .op("ShowFailedPanel", &GameplayGUI::ShowFailedPanel)
      .op("ShowCompletePanel", &GameplayGUI::ShowCompletePanel)
      .op("ShowPausePanel", &GameplayGUI::ShowPausePanel)
      .op("HideGameplayCanvas", &GameplayGUI::HideGameplayCanvas)
      .op("ShowGamePlayCanvas", &GameplayGUI::ShowGamePlayCanvas)
      .op("Pause", &GameplayGUI::Pause)
      .op("Resume", &GameplayGUI::Resume)
      .op("Restart", &GameplayGUI::Restart)
      .op("Home", &GameplayGUI::Home)
      .op("ToggleSound", &GameplayGUI::ToggleSound)
      .op("ToggleMusic", &GameplayGUI::ToggleMusic)
      .op("Steering", &GameplayGUI::Steering)
      .op("Buttons", &GameplayGUI::Buttons)
      .op("Tilt", &GameplayGUI::Tilt)
      .op("SetControl", &GameplayGUI::SetControl)
      .op("T_SetSound", &GameplayGUI::T_SetSound)
      .value("instance", &GameplayGUI::instance)
      .value("isQualifyingRace", &GameplayGUI::isQualifyingRace);
}

}  // namespace lapline
