#include "menu/MenuGUI.h"

#include "platform/core/GameError.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/scene/Engine.h"
#include "platform/scene/GameConfig.h"
#include "platform/store/Store.h"
#include "platform/system/UrlOpener.h"
#include "race/CheckpointsLaps.h"
#include "state/StaticVars.h"

namespace lapline {
namespace {
void on(const Ref<SceneObject>& r) { r->setActive(true); }
void off(const Ref<SceneObject>& r) { r->setActive(false); }
}  // namespace

void MenuGUI::onCreate() {
  instance.set(this);
  // Written at every creation, so a value stored under this key earlier does not outlast the next
  // visit to the menu.
  Store::setInt("AddsRemoved", 0);
}

// The menu start-up. A race left while paused or finished arrives with time scale 0.
void MenuGUI::onFirstFrame() {
  Time::setTimeScale(1);
  T_SetSound();
  T_SetControls();
  T_UnlockLevels();
  // First-launch defaults; T_SetSound has already run, so they apply from the next frame on.
  if (!Store::hasKey("Sound")) {
    Store::setDefaultInt("Music", 1);
    Store::setDefaultInt("Sound", 1);
  }
  if (Store::hasKey("FirstRace")) {
    on(mainMenuPanel);
    off(initialPanel);
  } else {
    Log::info("No");
    on(initialPanel);
    focusName();
  }
  off(garagePanel);
}

void MenuGUI::onFrame() {
  // Applied again each frame, so the defaults written in onFirstFrame take effect without another
  // call.
  T_SetSound();
  // Not stored: each menu visit starts at the slider's scene value.
  applyVolume();
  if (Input::getKeyUp(KeyCode::Return)) Save();
  if (Input::getKeyUp(KeyCode::Delete)) {
    // Empties the whole store and not just the menu's keys, so "CarColor" goes too; the panels on
    // screen stay as they are.
    Store::deleteAll();
    Log::info("Removed");
  }
  // Escape acts only while StartScene is on; GoBack handles the other panels.
  if (Input::getKeyUp(KeyCode::Escape) && StartScene->activeSelf()) {
    off(StartScene);
    on(exitPanel);
  }
}

void MenuGUI::T_SetSound() { applyStoredSound(); }

// A stored scheme is only drawn on the buttons; with no key, the default 3 is stored, the same
// number Tilt() uses.
void MenuGUI::T_SetControls() {
  if (Store::hasKey("Control")) SetControl();
  else Store::setDefaultInt("Control", 3);
}

void MenuGUI::T_UnlockLevels() {
  // An absent key reads as 0, so the first-race menu stays until a win is stored.
  if (Store::getInt("HasWonLevelZero") < 1) return;
  off(initialPanel);
  on(StartScene);
  for (auto& o : Level1Objects) off(o);
}

void MenuGUI::TogglePanel() {
  off(mainMenuPanel);
  on(initialPanel);
}

void MenuGUI::StartingPanel() {
  off(StartScene);
  on(mainMenuPanel);
}

void MenuGUI::Season() {
  // Each mode handler sets all three flags, so a mode chosen earlier in the same process cannot
  // stay on beside the new one.
  StaticVars::seasonGame = true;
  StaticVars::pvpGame = false;
  StaticVars::knockOut = false;
  on(selectTrackPanel);
  off(mainMenuPanel);
}

void MenuGUI::OneVSOne() {
  StaticVars::pvpGame = true;
  StaticVars::seasonGame = false;
  StaticVars::knockOut = false;
  off(mainMenuPanel);
  on(selectTrackPanel);
}

// The knockout mode skips the track selection.
void MenuGUI::KnockOutGame() {
  // selectedLevel is left alone here and keeps the number of the last track picked.
  StaticVars::knockOut = true;
  StaticVars::pvpGame = false;
  StaticVars::seasonGame = false;
  off(mainMenuPanel);
  on(lapSelectPanel);
}

void MenuGUI::SelectLevel(int Level) {
  selectedLevel = Level;
  off(selectTrackPanel);
  on(lapSelectPanel);
}

// The first race always runs 3 laps; later races take the field's whole number, and bad text
// stops here (BadNumber) with the laps and panels unchanged.
void MenuGUI::LapSelection() {
  int laps = 3;
  // With "FirstRace" at 1 and "5" in the field this gives 5; with it at 0 or absent the field is
  // not read at all.
  if (Store::getInt("FirstRace") != 0) laps = parseInt(lapsField->text);
  CheckpointsLaps::totalLaps = laps;
  off(lapSelectPanel);
  off(selectTrackPanel);
  on(watchAdPanel);
}

void MenuGUI::Garage() {
  on(garagePanel);
  off(mainMenuPanel);
}

// The settings open over whichever panels are showing (the first screen's among them), so
// their own widgets, Back and the back key are the ones the player reaches.
void MenuGUI::Setting() {
  on(settingPanel);
  settingPanel->setAsLastSibling();
  off(StartScene);
}

// A first screen opens ready for typing: the name field has the keys.
void MenuGUI::focusName() {
  if (InputField* f = driverName.tryGet(); f && f->isActiveAndEnabled()) f->focus();
}

// The first line whose panel is on decides. No line closes the watch-ad panel.
void MenuGUI::GoBack() {
  if (selectTrackPanel->activeSelf()) {
    off(selectTrackPanel);
    on(mainMenuPanel);
  } else if (settingPanel->activeSelf()) {
    off(settingPanel);
    if (Store::getInt("FirstRace") > 0) {
      on(mainMenuPanel);
    } else {
      on(initialPanel);
      focusName();
    }
  } else if (garagePanel->activeSelf()) {
    off(garagePanel);
    on(mainMenuPanel);
  } else if (lapSelectPanel->activeSelf()) {
    off(lapSelectPanel);
    on(mainMenuPanel);
  } else if (StartScene->activeSelf()) {
    off(StartScene);
    on(exitPanel);
  } else if (mainMenuPanel->activeSelf()) {
    off(mainMenuPanel);
    on(exitPanel);
  } else if (exitPanel->activeSelf()) {
    off(exitPanel);
    on(mainMenuPanel);
  }
}

void MenuGUI::Save() {
  // The text is stored as typed, an empty one included.
  name = driverName->text;
  Store::setString("Name", name);
}

void MenuGUI::ToggleSound() { storeSound(); }
void MenuGUI::ToggleMusic() { storeMusic(); }

void MenuGUI::Steering() { storeScheme(1); }
void MenuGUI::Buttons() { storeScheme(2); }
void MenuGUI::Tilt() { storeScheme(3); }
void MenuGUI::SetControl() { drawSchemeButtons(Store::getInt("Control")); }

void MenuGUI::Rate() { UrlOpener::open(GameConfig::string("links.rate")); }
void MenuGUI::More() { UrlOpener::open(GameConfig::string("links.more")); }
void MenuGUI::Yes() { Engine::get().quit(); }
void MenuGUI::ShowText() { Log::info("Car Select button"); }

LAPLINE_REGISTER_TYPE(MenuGUI) {
  // Adds the fields of both helper bases to this type, next to the menu's own.
  SchemeButtons::registerFields(type);
  SoundSettings::registerFields(type);
  type.field("initialPanel", &MenuGUI::initialPanel)
      .field("mainMenuPanel", &MenuGUI::mainMenuPanel)
      .field("garagePanel", &MenuGUI::garagePanel)
      .field("lapSelectPanel", &MenuGUI::lapSelectPanel)
      .field("watchAdPanel", &MenuGUI::watchAdPanel)
      .field("selectTrackPanel", &MenuGUI::selectTrackPanel)
      .field("StartScene", &MenuGUI::StartScene)
      .field("settingPanel", &MenuGUI::settingPanel)
      .field("exitPanel", &MenuGUI::exitPanel)
      .field("Level1Objects", &MenuGUI::Level1Objects)
      .field("driverName", &MenuGUI::driverName)
      .field("lapsField", &MenuGUI::lapsField)
      .field("name", &MenuGUI::name)
      .op("TogglePanel", &MenuGUI::TogglePanel)
      .op("StartingPanel", &MenuGUI::StartingPanel)
      .op("Season", &MenuGUI::Season)
      .op("OneVSOne", &MenuGUI::OneVSOne)
      .op("KnockOutGame", &MenuGUI::KnockOutGame)
      .op("SelectLevel", &MenuGUI::SelectLevel)
      .op("LapSelection", &MenuGUI::LapSelection)
      .op("Garage", &MenuGUI::Garage)
      .op("Setting", &MenuGUI::Setting)
      .op("GoBack", &MenuGUI::GoBack)
      .op("Save", &MenuGUI::Save)
      .op("ToggleSound", &MenuGUI::ToggleSound)
      .op("ToggleMusic", &MenuGUI::ToggleMusic)
      .op("Steering", &MenuGUI::Steering)
      .op("Buttons", &MenuGUI::Buttons)
      .op("Tilt", &MenuGUI::Tilt)
      .op("SetControl", &MenuGUI::SetControl)
      .op("Rate", &MenuGUI::Rate)
      .op("More", &MenuGUI::More)
      .op("Yes", &MenuGUI::Yes)
      .op("ShowText", &MenuGUI::ShowText)
      .op("T_SetSound", &MenuGUI::T_SetSound)
      .op("T_SetControls", &MenuGUI::T_SetControls)
      .op("T_UnlockLevels", &MenuGUI::T_UnlockLevels)
      .value("instance", &MenuGUI::instance)
      .value("selectedLevel", &MenuGUI::selectedLevel);
}

}  // namespace lapline
