// The checkpoint step, the opponents' lap volume and the finish volume, driven by the exits a
// car makes (the volumes' trigger events are the physics tests' business).
#include <gtest/gtest.h>

#include "hud/GameplayGUI.h"
#include "platform/core/Time.h"
#include "platform/render/WorldText.h"
#include "platform/store/Store.h"
#include "platform/ui/Text.h"
#include "race/CheckpointsLaps.h"
#include "race/CountCheckpoints.h"
#include "race/EndPointSript.h"
#include "race/EnemyLapCounter.h"
#include "race/LapCounter.h"
#include "platform/physics/BoxCollider.h"
#include "state/LoadingScene.h"
#include "support/TestWorld.h"

using namespace lapline;

namespace {

class RaceOutcome : public ::testing::Test {
 protected:
  void load(int totalLaps) {
    CheckpointsLaps::totalLaps = totalLaps;
    world.loadFixture("race/laps.scene.json");
    world.frames(1);
    laps = world.scene().find("/Checkpoints")->getComponent<CheckpointsLaps>();
  }
  SceneObject& obj(const char* path) { return *world.scene().find(path); }
  std::string text(const char* path) { return obj(path).getComponent<Text>()->text; }
  bool active(const char* path) { return obj(path).activeSelf(); }
  // Passes the next `n` checkpoints with the player's car.
  void pass(int n) {
    for (int i = 0; i < n; ++i) laps->checkpointLeft(obj("/Car"));
  }
  int activeCheckpoints() {
    int n = 0;
    for (auto& c : laps->checkPoints) n += c.get()->activeSelf();
    return n;
  }

  test::TestWorld world;
  CheckpointsLaps* laps = nullptr;
};

}  // namespace

TEST_F(RaceOutcome, IntermediateCheckpointsMoveTheActiveOne) {
  load(3);
  EXPECT_TRUE(active("/Checkpoints/C0"));
  pass(1);
  EXPECT_EQ(CountCheckpoints::triggerCounter, 1);
  EXPECT_FALSE(active("/Checkpoints/C0"));
  EXPECT_TRUE(active("/Checkpoints/C1"));
  EXPECT_EQ(activeCheckpoints(), 1);
  EXPECT_EQ(CheckpointsLaps::completedLaps, 0);
  // Only the exact tag "Player" counts.
  laps->checkpointLeft(obj("/Stranger"));
  laps->checkpointLeft(obj("/EnemyCar1"));
  EXPECT_EQ(CountCheckpoints::triggerCounter, 1);
}

TEST_F(RaceOutcome, LapWithLapsRemainingUpdatesTheLapDisplay) {
  load(3);
  EXPECT_EQ(text("/HUD/Panel/Lap"), "1");
  EXPECT_EQ(obj("/LapSign").getComponent<WorldText>()->text, "1");
  pass(4);
  EXPECT_EQ(CheckpointsLaps::completedLaps, 1);
  EXPECT_EQ(CountCheckpoints::triggerCounter, 0);
  EXPECT_TRUE(active("/Checkpoints/C0"));
  EXPECT_EQ(activeCheckpoints(), 1);
  EXPECT_EQ(text("/HUD/Panel/NewLap"), "NEW LAP");
  EXPECT_TRUE(world.logged("New Lap ..................."));
  // It shows for a few seconds of the lap, not the whole of it.
  world.frames(60 * 2);
  EXPECT_EQ(text("/HUD/Panel/NewLap"), "NEW LAP");
  world.frames(60 * 1 + 2);
  EXPECT_EQ(text("/HUD/Panel/NewLap"), "");
  EXPECT_EQ(GameplayGUI::instance->x, 2);
  EXPECT_EQ(text("/HUD/Panel/Lap"), "2");
  EXPECT_EQ(obj("/LapSign").getComponent<WorldText>()->text, "2");
  EXPECT_EQ(text("/HUD/Panel/Done"), "1");
  EXPECT_FLOAT_EQ(Time::timeScale(), 1.0f);
  EXPECT_FALSE(Store::hasKey("UnlockedLevel"));
}

TEST_F(RaceOutcome, LastLapWins) {
  load(2);
  pass(8);
  EXPECT_EQ(GameplayGUI::instance->x, 2);  // the last lap leaves the lap number alone
  EXPECT_EQ(text("/HUD/Panel/Done"), "2");
  EXPECT_FLOAT_EQ(Time::timeScale(), 0.0f);
  EXPECT_TRUE(world.logged("Player has won"));
  EXPECT_FALSE(active("/HUD/Panel"));
  EXPECT_TRUE(active("/HUD/Complete"));
  EXPECT_FALSE(active("/HUD/Failed"));
  EXPECT_EQ(Store::getInt("UnlockedLevel"), 1);
  EXPECT_EQ(Store::getInt("HasWonLevelZero"), 1);
  EXPECT_EQ(Store::getInt("FirstRace"), 1);
  EXPECT_TRUE(CheckpointsLaps::hasPlayerWon);
  world.frames(1);
  EXPECT_TRUE(world.logged("Player Win But time is maximum"));
}

TEST_F(RaceOutcome, WinNeverLowersTheUnlockLevel) {
  Store::setInt("UnlockedLevel", 5);
  Store::setInt("FirstRace", 3);
  load(1);
  pass(4);
  EXPECT_EQ(Store::getInt("UnlockedLevel"), 5);
  EXPECT_EQ(Store::getInt("FirstRace"), 3);  // only written while below 1
}

TEST_F(RaceOutcome, LastLapAfterTheOpponentsWinFails) {
  load(1);
  EnemyLapCounter::hasEnemyWon = true;
  pass(4);
  EXPECT_TRUE(world.logged("Failed and enemy wins"));
  EXPECT_TRUE(world.logged("Enemy win and i am in if"));
  EXPECT_FALSE(world.logged("Player has won"));
  EXPECT_FALSE(active("/HUD/Panel"));
  EXPECT_TRUE(active("/HUD/Failed"));
  EXPECT_FALSE(active("/HUD/Complete"));
  EXPECT_FLOAT_EQ(Time::timeScale(), 0.0f);
  EXPECT_EQ(Store::getInt("FirstRace"), 1);
  EXPECT_FALSE(Store::hasKey("UnlockedLevel"));
  EXPECT_FALSE(Store::hasKey("HasWonLevelZero"));
  EXPECT_FALSE(CheckpointsLaps::hasPlayerWon);
  EXPECT_EQ(text("/HUD/Panel/Done"), "1");
}

TEST_F(RaceOutcome, NoLapTotalNeverEndsTheRace) {
  load(0);
  pass(12);
  EXPECT_EQ(CheckpointsLaps::completedLaps, 3);
  EXPECT_FLOAT_EQ(Time::timeScale(), 1.0f);
  EXPECT_FALSE(active("/HUD/Complete"));
  EXPECT_EQ(text("/HUD/Panel/Done"), "3");
  EXPECT_EQ(GameplayGUI::instance->x, 1);  // 0 < 0 is never true: no "new lap" either
}

TEST_F(RaceOutcome, OutOfRangeIndexIsIgnored) {
  load(3);
  for (int bad : {4, -1}) {
    CountCheckpoints::triggerCounter = bad;
    pass(1);
    EXPECT_EQ(CountCheckpoints::triggerCounter, bad);
    EXPECT_EQ(CheckpointsLaps::completedLaps, 0);
  }
  EXPECT_EQ(world.errorCount(), 0);
}

TEST_F(RaceOutcome, RaceEntersWithTheNextCheckpointActive) {
  CountCheckpoints::triggerCounter = 2;
  CheckpointsLaps::completedLaps = 1;
  load(3);
  EXPECT_TRUE(active("/Checkpoints/C2"));
  EXPECT_EQ(activeCheckpoints(), 1);
  EXPECT_EQ(GameplayGUI::instance->x, 2);
  EXPECT_EQ(CheckpointsLaps::instance.get(), laps);
}

TEST_F(RaceOutcome, MissingHudStopsTheStepAfterTheLapIsCounted) {
  load(2);
  pass(3);
  obj("/HUD").destroy();
  world.frames(1);
  EXPECT_ANY_THROW(laps->checkpointLeft(obj("/Car")));
  EXPECT_EQ(CheckpointsLaps::completedLaps, 1);  // the steps before stay done
  EXPECT_EQ(CountCheckpoints::triggerCounter, 0);
}

// The opponents' volume counts one lap on the first of every three exits of a car whose name
// contains "Enemy", and declares their win on the first exit after reaching the total.
TEST_F(RaceOutcome, OpponentsThreeExitCycle) {
  load(2);
  auto* counter = obj("/Checkpoints").scene()->createObject("Volume")->addComponent<EnemyLapCounter>();
  struct Row { const char* car; int lapCount, countCheck; bool enemyWon; };
  const Row rows[] = {
      {"/EnemyCar1", 1, 1, false},  // first exit of a cycle counts
      {"/Rival", 1, 1, false},      // no "Enemy" in the name: ignored whatever the tag
      {"/EnemyCar1", 1, 2, false},
      {"/EnemyCar1", 1, 0, false},  // the cycle wraps after three
      {"/EnemyCar1", 2, 1, false},
      {"/EnemyCar1", 2, 1, true},   // at the total: the next exit declares the win, cycle frozen
      {"/EnemyCar1", 2, 1, true},
  };
  for (const auto& r : rows) {
    counter->opponentLeft(obj(r.car));
    EXPECT_EQ(counter->enemyLapCount, r.lapCount) << r.car;
    EXPECT_EQ(counter->countCheck, r.countCheck) << r.car;
    EXPECT_EQ(EnemyLapCounter::hasEnemyWon, r.enemyWon) << r.car;
  }
  EXPECT_EQ(Store::getInt("FirstRace"), 1);
}

TEST_F(RaceOutcome, OpponentsCannotWinAfterThePlayer) {
  load(1);
  auto* counter = obj("/Checkpoints").scene()->createObject("Volume")->addComponent<EnemyLapCounter>();
  counter->enemyLapCount = 1;
  pass(4);
  counter->opponentLeft(obj("/EnemyCar1"));
  EXPECT_FALSE(EnemyLapCounter::hasEnemyWon);
}

TEST(FinishVolume, UnlocksByTrackAndNeverLowers) {
  struct Row { int sceneNum, stored; bool enemyWon; int want; bool levelUnlockLine; };
  const Row rows[] = {
      {1, -1, false, 2, true},   // -1: key absent; track 1 logs before its write
      {3, -1, false, 4, false},
      {6, 2, false, 7, false},
      {7, -1, false, -1, false}, // 0, 7 and others write nothing
      {0, -1, false, -1, false},
      {3, -1, true, -1, false},  // once the opponents have won, nothing
      {1, 5, false, 5, true},    // an earlier track keeps the level the player reached
  };
  for (const auto& r : rows) {
    test::TestWorld w;
    w.loadFixture("race/laps.scene.json");
    if (r.stored >= 0) Store::setInt("UnlockedLevel", r.stored);
    LoadingScene::sceneNum = r.sceneNum;
    EnemyLapCounter::hasEnemyWon = r.enemyWon;
    auto* finish = w.scene().createObject("Finish")->addComponent<EndPointSript>();
    finish->carLeft(*w.scene().find("/Car"));
    finish->carLeft(*w.scene().find("/Car"));  // every pass writes, not only the last
    if (r.want < 0) {
      EXPECT_FALSE(Store::hasKey("UnlockedLevel")) << r.sceneNum;
    }
    else EXPECT_EQ(Store::getInt("UnlockedLevel"), r.want) << r.sceneNum;
    EXPECT_EQ(w.logged("Level Unlock"), r.levelUnlockLine) << r.sceneNum;
    EXPECT_FLOAT_EQ(Time::timeScale(), 1.0f);
  }
}

TEST_F(RaceOutcome, OpponentLeavingTheFinishFailsAtOnce) {
  load(3);
  auto* finish = world.scene().createObject("Finish")->addComponent<EndPointSript>();
  finish->carLeft(obj("/Stranger"));  // neither tag: nothing
  EXPECT_FLOAT_EQ(Time::timeScale(), 1.0f);
  finish->carLeft(obj("/Rival"));
  EXPECT_FLOAT_EQ(Time::timeScale(), 0.0f);
  EXPECT_FALSE(active("/HUD/Panel"));
  EXPECT_TRUE(active("/HUD/Failed"));
  EXPECT_TRUE(world.logged("ENEMY WIN"));
  EXPECT_FALSE(EnemyLapCounter::hasEnemyWon);
  EXPECT_FALSE(Store::hasKey("FirstRace"));
}

TEST_F(RaceOutcome, LapGaugeCountsEntriesOfTagsContainingPlayer) {
  load(3);
  auto* gauge = world.scene().createObject("Gauge")->addComponent<LapCounter>();
  auto* car = obj("/Car").addComponent<BoxCollider>();
  auto* stranger = obj("/Stranger").addComponent<BoxCollider>();
  auto* enemy = obj("/EnemyCar1").addComponent<BoxCollider>();
  gauge->onTriggerEnter(*car);       // "Player"
  gauge->onTriggerEnter(*stranger);  // "PlayerCar" contains it too
  gauge->onTriggerEnter(*enemy);
  EXPECT_EQ(gauge->lapCount, 3);
}
