// Whole races on the fixture track: the place on the HUD, the final order and the records on
// the end panels, and a restart from the complete panel that keeps the records.
#include <gtest/gtest.h>

#include <regex>
#include <set>

#include "app/scenario/Autopilot.h"
#include "platform/core/Time.h"
#include "platform/physics/Collider.h"
#include "platform/render/MeshRenderer.h"
#include "race/GhostCar.h"
#include "platform/store/Store.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "platform/vehicle/CarController.h"
#include "race/CheckpointsLaps.h"
#include "race/RaceStandings.h"
#include "state/LoadingScene.h"
#include "state/StaticVars.h"
#include "support/TestWorld.h"

using namespace lapline;

namespace {

class StandingsRace : public ::testing::Test {
 protected:
  StandingsRace() : world(LAPLINE_DEFAULT_ASSETS, std::string(LAPLINE_DEFAULT_ASSETS) + "/scenes/scenes.json") {}

  void enterRace() {
    Store::setInt("FirstRace", 1);
    StaticVars::seasonGame = true;
    CheckpointsLaps::totalLaps = 2;
    LoadingScene::sceneNum = 1;
    ASSERT_EQ(world.engine().loadSceneNow(1), "");
    declineOffer();
  }
  void declineOffer() {
    world.frames(1);
    ASSERT_TRUE(obj("/Canvas/RaceStartOffer/NoThanks").getComponent<Button>()->click());
  }
  // The autopilot drives from `startAfter` seconds until the race ends; the places the HUD
  // showed on the way are collected.
  void race(double startAfter) {
    auto driver = std::make_shared<Autopilot>();
    ASSERT_TRUE(driver->takeRoute(world.scene()));
    auto* car = obj("/PlayerCar").getComponent<CarController>();
    for (int f = 0; f < 200 * 60 && Time::timeScale() > 0; ++f) {
      if (f >= startAfter * 60 && !car->playerControls()->script()) car->playerControls()->takeOver(driver);
      world.frames(1);
      if (active("/Canvas/HUDPanel")) shownPlaces.insert(text("/Canvas/HUDPanel/Position"));
      if (SceneObject* g = world.scene().find("/GhostCar"); g && g->activeSelf()) ghostSeen = true;
    }
    ASSERT_FLOAT_EQ(Time::timeScale(), 0.0f) << "the race did not end";
  }
  SceneObject& obj(const char* path) { return *world.scene().find(path); }
  bool active(const char* path) { return obj(path).activeInHierarchy(); }
  std::string text(const char* path) { return obj(path).getComponent<Text>()->text; }

  test::TestWorld world;
  std::set<std::string> shownPlaces;
  bool ghostSeen = false;
};

}  // namespace

TEST_F(StandingsRace, WonRaceShowsTheOrderAndNewRecordsAndARestartKeepsThem) {
  enterRace();
  EXPECT_FALSE(active("/Canvas/CompletePanel/NewRecord"));
  race(0);
  ASSERT_TRUE(active("/Canvas/CompletePanel"));
  for (const std::string& shown : shownPlaces) EXPECT_TRUE(std::regex_match(shown, std::regex("- / -|[1-4] / 4"))) << shown;
  EXPECT_TRUE(shownPlaces.count("1 / 4")) << "the autopilot leads at the end";

  const RaceStandings& s = *RaceStandings::instance.get();
  const RaceStandings::Car& me = *s.player();
  ASSERT_EQ(me.lapSteps.size(), 2u);
  EXPECT_EQ(me.lapSteps[0] + me.lapSteps[1], me.finishStep);  // the laps add up to the race time
  const std::string raceTime = RaceRecords::timeText(RaceStandings::ms(me.finishStep));
  EXPECT_EQ(text("/Canvas/CompletePanel/Place1"), "1\tYou\t" + raceTime);
  EXPECT_TRUE(std::regex_match(text("/Canvas/CompletePanel/Place2"), std::regex("2\tCPU [1-3]\t(lap [12]/2|\\d\\d:\\d\\d\\.\\d\\d)")))
      << text("/Canvas/CompletePanel/Place2");
  EXPECT_EQ(text("/Canvas/CompletePanel/Place4").substr(0, 2), "4\t");
  EXPECT_TRUE(active("/Canvas/CompletePanel/NewRecord"));
  const int raceMs = Store::getInt("BestRaceMs.T1.season.L2");
  const int lapMs = Store::getInt("BestLapMs.T1.season.L2");
  EXPECT_EQ(raceMs, RaceStandings::ms(me.finishStep));
  EXPECT_EQ(lapMs, RaceStandings::ms(std::min(me.lapSteps[0], me.lapSteps[1])));
  EXPECT_EQ(Store::getInt("BestLapMs.T1"), lapMs);
  EXPECT_NE(text("/Canvas/CompletePanel/Records").find(raceTime), std::string::npos);

  // Restart from the complete panel: the same race again, the records kept, and an equal
  // time is no new record.
  ASSERT_TRUE(obj("/Canvas/CompletePanel/Restart").getComponent<Button>()->click());
  world.frames(2);  // the load at the end of the first, the new race's first frame
  EXPECT_EQ(CheckpointsLaps::completedLaps, 0);
  EXPECT_EQ(Store::getInt("BestRaceMs.T1.season.L2"), raceMs);
  EXPECT_EQ(text("/Canvas/HUDPanel/BestLap"), "BEST " + RaceRecords::timeText(lapMs));
  ASSERT_TRUE(obj("/Canvas/RaceStartOffer/NoThanks").getComponent<Button>()->click());
  // The first race's best lap is the ghost now: it drives beside the player, touching nothing
  // (the race runs exactly as before).
  SceneObject* ghost = world.scene().find("/GhostCar");
  ASSERT_TRUE(ghost);
  EXPECT_EQ(ghost->getComponentInChildren<Collider>(true), nullptr);
  // It is the player's own car (the stored car 0, the Hatchback) in the translucent look.
  const MeshRenderer* look = ghost->getComponent<MeshRenderer>();
  ASSERT_TRUE(look);
  EXPECT_EQ(look->mesh.name, "cars/hatchback_ghost.glb");
  EXPECT_EQ(look->material.name, "ghost");
  race(0);
  EXPECT_TRUE(ghostSeen);
  ASSERT_TRUE(active("/Canvas/CompletePanel"));
  EXPECT_EQ(text("/Canvas/CompletePanel/Place1"), "1\tYou\t" + raceTime) << "a restarted race runs the same";
  EXPECT_FALSE(active("/Canvas/CompletePanel/NewRecord"));
  EXPECT_EQ(Store::getInt("BestRaceMs.T1.season.L2"), raceMs);
  EXPECT_EQ(world.errorCount(), 0);
}

TEST_F(StandingsRace, LostRaceShowsThePlayerBehindOnTheFailedPanel) {
  enterRace();
  race(40);  // half a minute on the grid
  ASSERT_TRUE(active("/Canvas/FailedPanel"));
  const RaceStandings& s = *RaceStandings::instance.get();
  EXPECT_GT(s.playerPlace(), 1);
  const std::string mine = std::to_string(s.playerPlace()) + "\tYou\t";
  bool found = false;
  for (const char* row : {"/Canvas/FailedPanel/Place2", "/Canvas/FailedPanel/Place3", "/Canvas/FailedPanel/Place4"})
    found |= text(row).rfind(mine, 0) == 0;
  EXPECT_TRUE(found);
  EXPECT_EQ(text("/Canvas/FailedPanel/Place1").substr(0, 6), "1\tCPU ");
  // The player finished the last lap, so the race counts for the records all the same.
  EXPECT_TRUE(Store::hasKey("BestRaceMs.T1.season.L2"));
  EXPECT_EQ(world.errorCount(), 0);
}

TEST_F(StandingsRace, TheGhostStaysAwayWhenSwitchedOff) {
  enterRace();
  race(0);  // a best lap, so a ghost
  ASSERT_TRUE(obj("/Canvas/CompletePanel/Restart").getComponent<Button>()->click());
  world.frames(2);
  obj("/Canvas").getComponent<GhostCar>()->SetGhost(false);
  EXPECT_EQ(Store::getInt("GhostCar"), 0);
  ASSERT_TRUE(obj("/Canvas/RaceStartOffer/NoThanks").getComponent<Button>()->click());
  race(0);
  EXPECT_FALSE(ghostSeen);
  EXPECT_EQ(world.errorCount(), 0);
}
