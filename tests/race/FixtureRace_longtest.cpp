// Whole races on the fixture track with real physics: the race-start offer, the countdown,
// the player's car driven by the autopilot against the three computer-driven opponents, and
// the end panel with the keys the race writes.
#include <gtest/gtest.h>

#include "app/scenario/Autopilot.h"
#include "platform/core/Time.h"
#include "platform/store/Store.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "platform/vehicle/CarController.h"
#include "race/CheckpointsLaps.h"
#include "race/EnemyLapCounter.h"
#include "state/LoadingScene.h"
#include "state/StaticVars.h"
#include "support/TestWorld.h"

using namespace lapline;

namespace {

class FixtureRace : public ::testing::Test {
 protected:
  FixtureRace() : world(LAPLINE_DEFAULT_ASSETS, std::string(LAPLINE_FIXTURES) + "/race/fixture_scenes.json") {}

  // A returning player enters track 3 of a two-lap season race and declines the offer.
  void enterRace() {
    Store::setInt("FirstRace", 1);
    StaticVars::seasonGame = true;
    CheckpointsLaps::totalLaps = 2;
    LoadingScene::sceneNum = 3;
    ASSERT_EQ(world.engine().loadSceneNow(3), "");
    world.frames(1);
    ASSERT_FLOAT_EQ(Time::timeScale(), 0.0f);
    ASSERT_TRUE(obj("/Canvas/RaceStartOffer/NoThanks").getComponent<Button>()->click());
    ASSERT_FLOAT_EQ(Time::timeScale(), 1.0f);
    ASSERT_TRUE(obj("/Canvas/CounterPanel").activeSelf());
  }
  // Runs frames, the autopilot driving from `startAfter` seconds, until the race ends.
  void race(double startAfter, double limit) {
    auto driver = std::make_shared<Autopilot>();
    ASSERT_TRUE(driver->takeRoute(world.scene()));
    auto* car = obj("/PlayerCar").getComponent<CarController>();
    for (int f = 0; f < limit * 60 && Time::timeScale() > 0; ++f) {
      if (f >= startAfter * 60 && !car->playerControls()->script()) car->playerControls()->takeOver(driver);
      world.frames(1);
    }
  }
  SceneObject& obj(const char* path) { return *world.scene().find(path); }
  bool active(const char* path) { return obj(path).activeInHierarchy(); }
  std::string text(const char* path) { return obj(path).getComponent<Text>()->text; }

  test::TestWorld world;
};

}  // namespace

TEST_F(FixtureRace, WonFromCountdownToTheCompletePanel) {
  enterRace();
  race(0, 150);
  EXPECT_FLOAT_EQ(Time::timeScale(), 0.0f);
  EXPECT_TRUE(CheckpointsLaps::hasPlayerWon);
  EXPECT_FALSE(EnemyLapCounter::hasEnemyWon);
  EXPECT_TRUE(active("/Canvas/CompletePanel"));
  EXPECT_FALSE(active("/Canvas/FailedPanel"));
  EXPECT_FALSE(active("/Canvas/HUDPanel"));
  EXPECT_EQ(text("/Canvas/HUDPanel/CompletedLaps"), "2");
  EXPECT_EQ(text("/Canvas/HUDPanel/CurrentLap"), "2");
  EXPECT_EQ(text("/Canvas/CompletePanel/EndTime"), text("/Canvas/HUDPanel/Timer"));
  EXPECT_EQ(text("/Canvas/CompletePanel/EndPenalty").size(), 5u);
  EXPECT_EQ(Store::getInt("UnlockedLevel"), 4);  // track 3's finish; the win's 1 never lowers it
  EXPECT_EQ(Store::getInt("HasWonLevelZero"), 1);
  EXPECT_EQ(Store::getInt("FirstRace"), 1);
  EXPECT_TRUE(world.logged("Player has won"));
  EXPECT_TRUE(world.logged("New Lap ..................."));
  EXPECT_EQ(world.errorCount(), 0);
}

TEST_F(FixtureRace, LostWhenTheOpponentsFinishFirst) {
  enterRace();
  race(40, 200);  // the player stalls on the grid for half a minute
  EXPECT_FLOAT_EQ(Time::timeScale(), 0.0f);
  EXPECT_TRUE(EnemyLapCounter::hasEnemyWon);
  EXPECT_FALSE(CheckpointsLaps::hasPlayerWon);
  EXPECT_TRUE(active("/Canvas/FailedPanel"));
  EXPECT_FALSE(active("/Canvas/CompletePanel"));
  EXPECT_FALSE(active("/Canvas/HUDPanel"));
  EXPECT_TRUE(world.logged("Failed and enemy wins"));
  // Lost on the last lap: the failed panel shows the final time and penalty too.
  world.frames(1);
  EXPECT_EQ(text("/Canvas/FailedPanel/EndTime"), text("/Canvas/HUDPanel/Timer"));
  EXPECT_EQ(text("/Canvas/FailedPanel/EndTime"), text("/Canvas/CompletePanel/EndTime"));
  EXPECT_EQ(text("/Canvas/FailedPanel/EndPenalty").size(), 5u);
  EXPECT_FALSE(Store::hasKey("HasWonLevelZero"));
  EXPECT_EQ(Store::getInt("FirstRace"), 1);
  EXPECT_EQ(world.errorCount(), 0);
}
