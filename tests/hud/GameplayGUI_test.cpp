/*
 * Drives the in-race HUD on the lap fixture scene and checks what it does to panels, sounds,
 * stored settings and the shared race state. Data enters through Store keys and static race
 * counters. Some of it is read when the scene starts, so tests that depend on start-up values set
 * them before load(), while per-frame values need one more frame before they show. Results are
 * read back from scene objects, from Store, or from the process-wide time scale and vehicle flags.
 */
#include <gtest/gtest.h>

#include "hud/GameplayGUI.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Time.h"
#include "platform/render/WorldText.h"
#include "platform/store/Store.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "platform/vehicle/VehicleSettings.h"
#include "race/CheckpointsLaps.h"
#include "race/CountCheckpoints.h"
#include "race/EnemyLapCounter.h"
#include "support/TestWorld.h"

using namespace lapline;

namespace {

class Hud : public ::testing::Test {
 protected:
  // The single frame runs the HUD's set-up, after which its instance pointer is valid. Loading
  // again replaces the scene, so hud and anything taken from the old scene must be fetched afresh.
  void load() {
    world.loadFixture("race/laps.scene.json");
    world.frames(1);
    hud = GameplayGUI::instance.get();
    ASSERT_NE(hud, nullptr);
  }
  // Dereferences the lookup directly, so the path has to exist in the loaded scene.
  SceneObject& obj(const char* path) { return *world.scene().find(path); }
  bool active(const char* path) { return obj(path).activeSelf(); }
  float volume(const char* path) { return obj(path).getComponent<AudioSource>()->volume(); }
  bool isOn(const char* path) { return obj(path).getComponent<Toggle>()->isOn; }
  std::string sprite(const char* path) { return obj(path).getComponent<Image>()->sprite.name; }

  test::TestWorld world;
  GameplayGUI* hud = nullptr;
};

}  // namespace

TEST_F(Hud, SetUpShowsTheLapBeingDrivenAndRunsTime) {
  Time::setTimeScale(0);  // a restart from the pause menu or from an end panel
  CheckpointsLaps::completedLaps = 1;
  CheckpointsLaps::totalLaps = 4;
  load();
  EXPECT_FLOAT_EQ(Time::timeScale(), 1.0f);
  // The HUD shows the lap in progress, which is completed laps plus one: 1 completed gives 2, on
  // the panel and on the sign in the world alike.
  EXPECT_EQ(hud->x, 2);
  EXPECT_EQ(obj("/HUD/Panel/Lap").getComponent<Text>()->text, "2");
  EXPECT_EQ(obj("/HUD/Panel/Total").getComponent<Text>()->text, "4");
  EXPECT_EQ(obj("/LapSign").getComponent<WorldText>()->text, "2");
  EXPECT_TRUE(world.logged("Audio Listener : "));  // no listener in this scene
  EXPECT_FLOAT_EQ(AudioListener::volume, 0.8f);   // the slider's scene value, every frame
  EXPECT_EQ(world.errorCount(), 0);
}

TEST_F(Hud, PauseAndResume) {
  load();
  hud->ShowPausePanel();  // the pause menu alone does not stop the race
  EXPECT_TRUE(active("/HUD/Pause"));
  EXPECT_TRUE(active("/HUD/Panel"));
  EXPECT_FLOAT_EQ(Time::timeScale(), 1.0f);
  hud->Pause();
  // A second Pause changes nothing further, and one Resume is enough to undo both.
  hud->Pause();
  EXPECT_FALSE(active("/HUD/Panel"));
  EXPECT_TRUE(active("/HUD/Pause"));
  EXPECT_FLOAT_EQ(Time::timeScale(), 0.0f);
  hud->Resume();
  EXPECT_TRUE(active("/HUD/Panel"));
  EXPECT_FALSE(active("/HUD/Pause"));
  EXPECT_FLOAT_EQ(Time::timeScale(), 1.0f);
  hud->HideGameplayCanvas();
  EXPECT_FALSE(active("/HUD"));
  hud->ShowGamePlayCanvas();
  EXPECT_TRUE(active("/HUD"));
}

TEST_F(Hud, RestartAndHomeResetTheRaceAndLeaveTimeAlone) {
  for (const char* op : {"Restart", "Home"}) {
    load();
    // The race state is dirtied after load() in each pass, so the second operation cannot pass on
    // values that the first one reset. The time scale also has to be zeroed here, because set-up
    // puts it back to 1.
    CheckpointsLaps::completedLaps = 2;
    CountCheckpoints::triggerCounter = 3;
    CheckpointsLaps::hasPlayerWon = true;
    EnemyLapCounter::hasEnemyWon = true;
    Time::setTimeScale(0);
    if (std::string(op) == "Restart") hud->Restart();
    else hud->Home();
    EXPECT_EQ(CheckpointsLaps::completedLaps, 0) << op;
    EXPECT_EQ(CountCheckpoints::triggerCounter, 0) << op;
    EXPECT_FALSE(CheckpointsLaps::hasPlayerWon) << op;
    EXPECT_FALSE(EnemyLapCounter::hasEnemyWon) << op;
    // Neither operation restarts the clock. The set-up of the next race scene does that, as the
    // set-up test above shows.
    EXPECT_FLOAT_EQ(Time::timeScale(), 0.0f) << op;
    // The scene change is only requested at this point; it has not yet taken place when the call
    // returns.
    EXPECT_TRUE(world.engine().loadPending()) << op;
  }
}

TEST_F(Hud, SoundAndMusicKeys) {
  struct Row { int music, sound; float musicVol, clickVol; bool musicOn, soundOn; };
  const Row rows[] = {
      {-1, -1, 0.5f, 0.5f, true, true},    // absent keys: the scene's values stay
      {1, 1, 0.15f, 1.0f, true, true},     // music plays at 0.15, clicks at 1
      {0, 0, 0.0f, 0.0f, false, false},
      {7, 2, 0.5f, 0.5f, true, true},      // other values change nothing
  };
  for (const auto& r : rows) {
    // Clears the keys of the previous row, since a row with -1 writes nothing and would otherwise
    // inherit them. Loading the scene again brings back the 0.5 volumes and the switched-on
    // toggles.
    Store::deleteAll();
    if (r.music >= 0) Store::setInt("Music", r.music);
    if (r.sound >= 0) Store::setInt("Sound", r.sound);
    load();
    EXPECT_FLOAT_EQ(volume("/HUD/Music"), r.musicVol) << r.music;
    EXPECT_FLOAT_EQ(volume("/HUD/Click"), r.clickVol) << r.sound;
    EXPECT_EQ(isOn("/HUD/Pause/MusicSwitch"), r.musicOn) << r.music;
    EXPECT_EQ(isOn("/HUD/Pause/Sound"), r.soundOn) << r.sound;
  }
}

TEST_F(Hud, TogglesWriteTheirKeys) {
  load();
  // ToggleSound stores the state the widget already has, so the widget is changed first. The music
  // toggle is left on, which is why its key becomes 1.
  obj("/HUD/Pause/Sound").getComponent<Toggle>()->isOn = false;
  hud->ToggleSound();
  EXPECT_EQ(Store::getInt("Sound"), 0);
  hud->ToggleMusic();
  EXPECT_EQ(Store::getInt("Music"), 1);
  // Writing the key does not itself have to touch the volume; the next frame reads the key and
  // mutes the clicks.
  world.frames(1);
  EXPECT_FLOAT_EQ(volume("/HUD/Click"), 0.0f);
}

TEST_F(Hud, SchemeButtonsStoreTheKeyRedrawAndSetTheFlags) {
  struct Row { const char* op; int control; const char* steering; const char* btn; const char* tilt; bool wheel, tiltFlag; };
  const Row rows[] = {
      {"Steering", 1, "pressedSteering", "defaultButtons", "defaultTilt", true, false},
      {"Buttons", 2, "defaultSteering", "pressedButtons", "defaultTilt", false, false},
      {"Tilt", 3, "defaultSteering", "defaultButtons", "pressedTilt", false, true},
  };
  load();
  for (const auto& r : rows) {
    // Both flags start as the opposite of what the row expects, so a scheme that failed to write
    // either one would be noticed. For Steering they start as wheel off and tilt on.
    VehicleSettings::useSteeringWheel = !r.wheel;
    VehicleSettings::useTilt = !r.tiltFlag;
    TypeRegistry::invoke(*hud, r.op);
    EXPECT_EQ(Store::getInt("Control"), r.control) << r.op;
    EXPECT_EQ(sprite("/HUD/Pause/Steering"), r.steering) << r.op;
    EXPECT_EQ(sprite("/HUD/Pause/Btn"), r.btn) << r.op;
    EXPECT_EQ(sprite("/HUD/Pause/Tilt"), r.tilt) << r.op;
    EXPECT_EQ(VehicleSettings::useSteeringWheel, r.wheel) << r.op;
    EXPECT_EQ(VehicleSettings::useTilt, r.tiltFlag) << r.op;
  }
}

TEST_F(Hud, SetControlRedrawsOnlyAndTakesAnAbsentKeyAsTilt) {
  load();
  // The wheel flag disagrees with the tilt picture on purpose: it must survive, because SetControl
  // redraws from the stored key and leaves the driving flags to the scheme buttons.
  VehicleSettings::useSteeringWheel = true;
  hud->SetControl();
  EXPECT_EQ(sprite("/HUD/Pause/Tilt"), "pressedTilt");
  EXPECT_EQ(sprite("/HUD/Pause/Steering"), "defaultSteering");
  EXPECT_FALSE(Store::hasKey("Control"));
  EXPECT_TRUE(VehicleSettings::useSteeringWheel);
  Store::setInt("Control", 1);
  hud->SetControl();
  EXPECT_EQ(sprite("/HUD/Pause/Steering"), "pressedSteering");
  EXPECT_EQ(sprite("/HUD/Pause/Tilt"), "defaultTilt");
}

TEST_F(Hud, LeavingTheRaceForgetsTheNameUntilTheFirstWin) {
  struct Row { int won; bool keepsName; };
  // The row with -1 must come first. It stands for an absent key, and the store is not cleared
  // between rows, so after the second row the key exists.
  for (const Row& r : {Row{-1, false}, Row{0, false}, Row{1, true}}) {
    load();
    Store::setString("Name", "Ada");
    if (r.won >= 0) Store::setInt("HasWonLevelZero", r.won);
    // Deactivating the HUD object stands in for leaving the race and is what triggers the clean-up
    // of the name.
    obj("/HUD").setActive(false);
    EXPECT_EQ(Store::hasKey("Name"), r.keepsName) << r.won;
  }
}

TEST_F(Hud, MissingPanelStopsOnlyThatOperation) {
  load();
  obj("/HUD/Panel").destroy();
  // Pause reaches for the panel before it stops time, so the exception leaves the race running at
  // scale 1 instead of frozen without a pause menu.
  EXPECT_THROW(hud->Pause(), MissingReference);
  EXPECT_FLOAT_EQ(Time::timeScale(), 1.0f);  // the steps after the failure never ran
  world.frames(1);
  EXPECT_EQ(world.errorCount(), 0);  // per-frame work does not need the panel
}
