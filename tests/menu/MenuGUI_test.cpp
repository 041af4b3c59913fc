/*
 * Drives the real menu scene by method calls, clicks, keys and the pointer, and checks which
 * panels are on and what reached the store and the static race settings. Those outlive a scene, so
 * each test starts from the fixture's new world. What start-up reads must be stored before load(),
 * and the scene's objects can be looked up only after it. Most panel checks set a known state with
 * only(), act once and compare shown().
 */
#include "menu/MenuGUI.h"

#include <gtest/gtest.h>

#include "menu/MenuFixture.h"
#include "platform/audio/AudioListener.h"
#include "platform/input/Input.h"
#include "platform/store/Store.h"
#include "platform/ui/WidgetEvents.h"
#include "race/CheckpointsLaps.h"
#include "state/LoadingScene.h"
#include "state/StaticVars.h"

namespace lapline::test {
namespace {

// shown() reports in this order, so expected lists must follow it: "MainMenu" before "Exit". A
// panel not named here is neither switched by only() nor seen by shown().
const std::vector<std::string> kPanels = {"SelectTrack", "Settings", "Garage", "LapSelect", "Start", "MainMenu", "Exit",
                                          "Initial", "WatchAd"};

class MenuGUITest : public MenuFixture {
 protected:
  // Switches every listed panel, off as well as on, so nothing is left from the step before; an
  // empty list turns them all off.
  void only(const std::vector<std::string>& names) {
    for (auto& p : kPanels) panel(p).setActive(std::find(names.begin(), names.end(), p) != names.end());
  }
  std::vector<std::string> shown() {
    std::vector<std::string> out;
    for (auto& p : kPanels)
      if (on(p)) out.push_back(p);
    return out;
  }
};

TEST_F(MenuGUITest, StartUpShowsThePanelsOfEachKindOfPlayer) {
  struct Row {
    const char* what;
    bool raced, won;
    std::vector<std::string> shown;
    bool hint;  // the first-race objects
  };
  const Row rows[] = {
      {"fresh install", false, false, {"Initial"}, true},
      {"raced, never won", true, false, {"MainMenu"}, true},
      {"won the first race", true, true, {"Start", "MainMenu"}, false},
  };
  for (const Row& r : rows) {
    // The order matters: fresh() empties the store, the keys are then written, and load() runs the
    // start-up that reads them.
    fresh();
    if (r.raced) Store::setInt("FirstRace", 1);
    if (r.won) Store::setInt("HasWonLevelZero", 1);
    load();
    EXPECT_EQ(shown(), r.shown) << r.what;
    EXPECT_EQ(obj("/Canvas/MainMenu/FirstRaceHint").activeSelf(), r.hint) << r.what;
    // The message "No" is expected exactly when no race has been stored.
    EXPECT_EQ(world().logged("No"), !r.raced) << r.what;
  }
}

// Each row sets the panels by hand, so one load serves them all. A step back closes one panel and
// leaves the others: from Garage and LapSelect, Garage goes, MainMenu comes on and LapSelect
// stays. The stored FirstRace decides between Initial and MainMenu when Settings closes, but not
// when SelectTrack does, as the first row shows.
TEST_F(MenuGUITest, BackGoesByTheFirstPanelThatIsOn) {
  struct Row {
    std::vector<std::string> before;
    int firstRace;
    std::vector<std::string> after;
  };
  const Row rows[] = {
      {{"SelectTrack", "Settings"}, 0, {"Settings", "MainMenu"}},  // line 1 wins over line 2
      {{"Settings"}, 0, {"Initial"}},                              // no race ended yet
      {{"Settings"}, 1, {"MainMenu"}},
      {{"Garage", "LapSelect"}, 1, {"LapSelect", "MainMenu"}},
      {{"LapSelect"}, 1, {"MainMenu"}},
      {{"Start", "MainMenu"}, 1, {"MainMenu", "Exit"}},
      {{"MainMenu"}, 1, {"Exit"}},
      {{"Exit"}, 1, {"MainMenu"}},
      {{"WatchAd"}, 1, {"WatchAd"}},  // nothing closes the offer
      {{}, 1, {}},
  };
  load();
  for (const Row& r : rows) {
    Store::setInt("FirstRace", r.firstRace);
    only(r.before);
    menu().GoBack();
    EXPECT_EQ(shown(), r.after) << ::testing::PrintToString(r.before) << " FirstRace " << r.firstRace;
  }
}

TEST_F(MenuGUITest, LapSelectionForcesThreeLapsUntilARaceHasEnded) {
  load();
  auto* field = obj("/Canvas/LapSelect/LapsField").getComponent<InputField>();
  // The field keeps its 7 through both calls, so the stored FirstRace alone turns 3 laps into 7.
  field->text = "7";
  menu().LapSelection();
  EXPECT_EQ(CheckpointsLaps::totalLaps, 3);
  Store::setInt("FirstRace", 1);
  menu().LapSelection();
  EXPECT_EQ(CheckpointsLaps::totalLaps, 7);
  EXPECT_TRUE(on("WatchAd"));
}

// The three texts are an empty one, one without digits and a number above 2147483647, the top of a
// 32-bit int. The laps must be parsed before anything else changes, or a bad text would leave the
// menu half moved on.
TEST_F(MenuGUITest, BadLapTextStopsAtTheParseWithTheError) {
  load();
  Store::setInt("FirstRace", 1);
  // Neither the forced 3 nor a number in the texts, so a 5 afterwards means that nothing was
  // written.
  CheckpointsLaps::totalLaps = 5;
  for (const char* bad : {"", "abc", "99999999999"}) {
    only({"LapSelect"});
    obj("/Canvas/LapSelect/LapsField").getComponent<InputField>()->text = bad;
    WidgetEvents::click(obj("/Canvas/LapSelect/Start"));
    EXPECT_EQ(CheckpointsLaps::totalLaps, 5) << bad;
    EXPECT_EQ(shown(), std::vector<std::string>{"LapSelect"}) << bad;
  }
  // One error for each bad text; the failed click is logged and the test carries on.
  EXPECT_EQ(world().errorCount(), 3);
}

// The flags are static and are not reset between the clicks, so each button has to clear the flag
// the one before it set as well as set its own.
TEST_F(MenuGUITest, ModeButtonsLeaveExactlyOneModeFlag) {
  load();
  only({"MainMenu"});
  WidgetEvents::click(obj("/Canvas/MainMenu/Season"));
  EXPECT_TRUE(StaticVars::seasonGame && !StaticVars::pvpGame && !StaticVars::knockOut);
  EXPECT_EQ(shown(), std::vector<std::string>{"SelectTrack"});
  only({"MainMenu"});
  WidgetEvents::click(obj("/Canvas/MainMenu/OneVsOne"));
  EXPECT_TRUE(!StaticVars::seasonGame && StaticVars::pvpGame && !StaticVars::knockOut);
  only({"MainMenu"});
  WidgetEvents::click(obj("/Canvas/MainMenu/Knockout"));
  EXPECT_TRUE(!StaticVars::seasonGame && !StaticVars::pvpGame && StaticVars::knockOut);
  // Knockout skips the track selection but still chooses the beginner's track.
  EXPECT_EQ(shown(), std::vector<std::string>{"LapSelect"});
  EXPECT_EQ(LoadingScene::sceneNum, 1);
  EXPECT_EQ(MenuGUI::selectedLevel, 1);
}

TEST_F(MenuGUITest, SchemeButtonsFollowTheSchemeTable) {
  load();
  // All three names in one string, so a second pressed button fails the comparison too.
  auto sprites = [&] {
    return obj("/Canvas/Settings/SteeringBtn").getComponent<Image>()->sprite.name + " " +
           obj("/Canvas/Settings/ButtonsBtn").getComponent<Image>()->sprite.name + " " +
           obj("/Canvas/Settings/TiltBtn").getComponent<Image>()->sprite.name;
  };
  menu().Steering();
  EXPECT_EQ(Store::getInt("Control"), 1);
  EXPECT_EQ(sprites(), "pressedSteering defaultButtons defaultTilt");
  menu().Buttons();
  EXPECT_EQ(sprites(), "defaultSteering pressedButtons defaultTilt");
  // Tilt is also what a value outside the table gives, so a damaged setting still leaves one
  // button pressed.
  for (int other : {3, 0, 7, -1}) {
    Store::setInt("Control", other);
    menu().SetControl();
    EXPECT_EQ(sprites(), "defaultSteering defaultButtons pressedTilt") << other;
  }
}

TEST_F(MenuGUITest, SoundAndMusicFollowTheirKeysEveryFrame) {
  struct Row {
    int music, sound;  // -1: absent
    float musicVolume, clickVolume;
    bool musicOn, soundOn;
  };
  const Row rows[] = {
      {1, 1, 0.15f, 1, true, true},
      {0, 0, 0, 0, false, false},
      {2, 5, 0.5f, 0.5f, true, false},    // other values change nothing
      {-1, -1, 0.5f, 0.5f, true, false},  // nor do absent keys
  };
  load();
  auto* music = obj("/Audio/Music").getComponent<AudioSource>();
  auto* click = obj("/Audio/Click").getComponent<AudioSource>();
  auto* musicToggle = obj("/Canvas/Settings/MusicToggle").getComponent<Toggle>();
  auto* soundToggle = obj("/Canvas/Settings/SoundToggle").getComponent<Toggle>();
  for (const Row& r : rows) {
    // The presets show whether the frame wrote anything: 0.5 is none of the volumes the keys 0 and
    // 1 give, music starts on so that 0 must turn it off, and sound starts off so that 1 must turn
    // it on.
    music->setVolume(0.5f);
    click->setVolume(0.5f);
    musicToggle->isOn = true;
    soundToggle->isOn = false;
    // Deleted rather than skipped, as the row before has left a value under the key.
    r.music < 0 ? Store::deleteKey("Music") : Store::setInt("Music", r.music);
    r.sound < 0 ? Store::deleteKey("Sound") : Store::setInt("Sound", r.sound);
    world().frames(1);
    EXPECT_FLOAT_EQ(music->volume(), r.musicVolume) << r.music;
    EXPECT_FLOAT_EQ(click->volume(), r.clickVolume) << r.sound;
    EXPECT_EQ(musicToggle->isOn, r.musicOn) << r.music;
    EXPECT_EQ(soundToggle->isOn, r.soundOn) << r.sound;
  }
}

TEST_F(MenuGUITest, TheSliderSetsTheMasterVolumeEachFrame) {
  load();
  // Only the slider is touched; the frame that follows has to carry its value to the listener.
  obj("/Canvas/Settings/VolumeSlider").getComponent<Slider>()->setValue(0.25f);
  world().frames(1);
  EXPECT_FLOAT_EQ(AudioListener::volume, 0.25f);
}

TEST_F(MenuGUITest, ReleasedKeysSaveEraseAndOpenTheExit) {
  Store::setInt("FirstRace", 1);
  Store::setInt("HasWonLevelZero", 1);
  load();
  auto tap = [&](KeyCode k) {
    Input::queueKey(k, true);
    Input::queueKey(k, false);
    world().frames(2);
  };
  // With both keys stored the menu opens on Start and MainMenu, so the name is saved from a field
  // whose panel is off.
  obj("/Canvas/Initial/NameEntry/NameField").getComponent<InputField>()->text = "Ann";
  tap(KeyCode::Return);
  EXPECT_EQ(Store::getString("Name"), "Ann");
  // Escape steps back as GoBack does: Start closes, MainMenu stays and Exit opens.
  tap(KeyCode::Escape);
  EXPECT_EQ(shown(), (std::vector<std::string>{"MainMenu", "Exit"}));
  // Last, since it erases the name and the race that the steps above rely on.
  tap(KeyCode::Delete);
  EXPECT_FALSE(Store::hasKey("Name"));
  EXPECT_FALSE(Store::hasKey("FirstRace"));
  EXPECT_TRUE(world().logged("Removed"));
}

TEST_F(MenuGUITest, DeleteWhileTypingTheNameEditsTheNameOnly) {
  load();
  auto& field = obj("/Canvas/Initial/NameEntry/NameField");
  // The click gives the field the keys, so the Delete below belongs to the text and not to the
  // menu.
  WidgetEvents::click(field);
  Input::queueText("Jo");
  Input::queueKey(KeyCode::Delete, true);
  Input::queueKey(KeyCode::Delete, false);
  world().frames(3);
  // The test never stores this key itself; finding it shows that the store was not erased.
  EXPECT_TRUE(Store::hasKey("Control"));
  EXPECT_FALSE(world().logged("Removed"));
  EXPECT_EQ(field.getComponent<InputField>()->text, "Jo");
}

TEST_F(MenuGUITest, EveryVisitStoresNoAdsRemovedAndAMissingPanelStopsTheOperation) {
  Store::setInt("AddsRemoved", 1);
  load();
  EXPECT_EQ(Store::getInt("AddsRemoved"), 0);
  EXPECT_EQ(MenuGUI::instance.get(), &menu());
  // Empties the menu's reference to the panel while the panel itself stays in the scene. The next
  // panel has to be opened before the old one is closed, or this failure would leave the player
  // with no panel at all.
  menu().garagePanel.clear();
  only({"MainMenu"});
  WidgetEvents::click(obj("/Canvas/MainMenu/Garage"));
  EXPECT_TRUE(on("MainMenu"));  // the garage step failed first, so the menu stayed
  EXPECT_EQ(world().errorCount(), 1);
}

// The settings come up over the first screen whichever screen opened them: the pointer's
// press on Back reaches Back (not the name panel under it) and closes them.
TEST_F(MenuGUITest, SettingsOpenOverTheFirstScreenAndThePointerClosesThem) {
  load();
  ASSERT_TRUE(on("Initial"));
  EXPECT_TRUE(obj("/Canvas/Initial/NameEntry/NameField").getComponent<InputField>()->isFocused());
  WidgetEvents::click(obj("/Canvas/Initial/Settings"));
  ASSERT_TRUE(on("Settings"));
  auto* back = obj("/Canvas/Settings/Back").getComponent<Widget>();
  // The box, the hit test and the queued pointer share one 1280 x 720 screen; with different sizes
  // the centre of the box would miss its widget.
  UiRect r = back->screenRect(1280, 720);
  Widget* hit = WidgetEvents::widgetAt(world().scene(), r.x + r.w / 2, r.y + r.h / 2, 1280, 720);
  ASSERT_NE(hit, nullptr);
  EXPECT_EQ(&hit->gameObject(), &obj("/Canvas/Settings/Back"));
  // Goes in as pointer input at the widget's centre, so a panel lying over it would take the
  // press; WidgetEvents::click names its object and would not notice.
  auto tap = [&](const std::string& path) {
    UiRect t = obj(path).getComponent<Widget>()->screenRect(1280, 720);
    Input::queuePointer(t.x + t.w / 2, t.y + t.h / 2, true);
    Input::queuePointer(t.x + t.w / 2, t.y + t.h / 2, false);
    world().frames(2);
  };
  tap("/Canvas/Settings/MusicToggle");
  // Music starts on, so one tap stores 0, which also shows that the press reached the settings and
  // not the panel under them.
  EXPECT_EQ(Store::getInt("Music"), 0);
  tap("/Canvas/Settings/Back");
  EXPECT_EQ(shown(), (std::vector<std::string>{"Initial"}));
  // Back on the first screen gives the name field the keys again.
  EXPECT_TRUE(obj("/Canvas/Initial/NameEntry/NameField").getComponent<InputField>()->isFocused());
}

}  // namespace
}  // namespace lapline::test
