/*
 * Checks how the menu and race screens move between scenes, and which shared race values survive
 * each move. The tests call the loader's operations by name, as a widget does, then run frames,
 * because a requested load takes effect only at the end of a frame. The chosen track, the lap
 * counts and the win flags are static and outlive a scene, so a test sets those it depends on. The
 * later tests cover the entry that picks the first race or the chosen track, and the loader that
 * works step by step behind a loading screen.
 */
#include "state/LoadingScene.h"

#include <gtest/gtest.h>

#include "platform/scene/CallbackGuard.h"
#include "platform/scene/TypeRegistry.h"
#include "platform/store/Store.h"
#include "race/CheckpointsLaps.h"
#include "race/CountCheckpoints.h"
#include "race/EnemyLapCounter.h"
#include "state/RaceReset.h"
#include "state/StaticVars.h"
#include "state/TestLoading.h"
#include "support/TestWorld.h"

namespace lapline {
namespace {

using test::TestWorld;

// The menu (build index 0) and five tracks, each with a LoadingScene and its three panels.
class SceneFlowTest : public ::testing::Test {
 protected:
  TestWorld w{LAPLINE_FIXTURES, std::string(LAPLINE_FIXTURES) + "/state/scenes.json"};

  void start(int index) {
    ASSERT_EQ(w.engine().loadSceneNow(index), "");
    w.frames(1);
  }
  LoadingScene& loader() { return *w.scene().findFirst<LoadingScene>(); }
  // As a widget binding runs it: under the failure rule.
  bool call(const char* op, OpArg arg = {}) {
    // The result is false when the operation fails. The guard also logs the failure as an error,
    // which tests can count.
    return guardedCall(loader(), op, [&] { TypeRegistry::invoke(loader(), op, arg); });
  }
  bool active(const char* path) { return w.scene().find(path)->activeSelf(); }
  // A race in progress: every value the race reset clears is set.
  static void midRace() {
    CheckpointsLaps::completedLaps = 2;
    CountCheckpoints::triggerCounter = 5;
    CheckpointsLaps::hasPlayerWon = true;
    EnemyLapCounter::hasEnemyWon = true;
  }
  static void expectReset() {
    EXPECT_EQ(CheckpointsLaps::completedLaps, 0);
    EXPECT_EQ(CountCheckpoints::triggerCounter, 0);
    EXPECT_FALSE(CheckpointsLaps::hasPlayerWon);
    EXPECT_FALSE(EnemyLapCounter::hasEnemyWon);
  }
};

TEST_F(SceneFlowTest, TheRaceResetClearsTheFourRaceValuesAndNothingElse) {
  midRace();
  // These three are choices made before a race, so a reset on restart must not touch them.
  CheckpointsLaps::totalLaps = 3;
  LoadingScene::sceneNum = 4;
  StaticVars::pvpGame = true;
  RaceReset::perform();
  expectReset();
  EXPECT_EQ(CheckpointsLaps::totalLaps, 3);
  EXPECT_EQ(LoadingScene::sceneNum, 4);
  EXPECT_TRUE(StaticVars::pvpGame);
}

TEST_F(SceneFlowTest, LoadlevelRecordsTheTrackOpensLapSelectionAndResetsWithoutLoading) {
  start(0);
  midRace();
  call("Loadlevel", 5);
  EXPECT_EQ(LoadingScene::sceneNum, 5);
  EXPECT_TRUE(active("/Laps"));
  expectReset();
  // Two frames give a load requested by mistake the time to take effect.
  w.frames(2);
  EXPECT_EQ(w.engine().activeSceneIndex(), 0);
}

TEST_F(SceneFlowTest, LoadlevelWithoutItsPanelRecordsTheTrackAndStopsBeforeTheReset) {
  start(0);
  // Without the panel the operation fails halfway. The track is recorded before the panel is used
  // and the reset comes after it, so sceneNum is already 3 while the completed laps still read 2.
  loader().LapsSelect.clear();
  midRace();
  EXPECT_FALSE(call("Loadlevel", 3));
  EXPECT_EQ(w.errorCount(), 1);
  EXPECT_EQ(LoadingScene::sceneNum, 3);
  EXPECT_EQ(CheckpointsLaps::completedLaps, 2);
}

TEST_F(SceneFlowTest, RestartReloadsTheTrackByIndexAndKeepsTheChosenTrack) {
  start(0);
  call("Loadlevel", 5);
  start(5);
  // The second round restarts from a scene that was itself reloaded, with a new loader in it.
  for (int i = 0; i < 2; ++i) {
    midRace();
    call("RestartScene");
    expectReset();  // before the reload takes effect
    w.frames(1);
    EXPECT_EQ(w.engine().activeSceneIndex(), 5);
    EXPECT_EQ(LoadingScene::sceneNum, 5);
  }
}

TEST_F(SceneFlowTest, QuitNoReloadsTheSceneByNameAndLeavesEveryValue) {
  start(3);
  midRace();
  // start loads the scene directly and does not record a track, so the test sets the value it
  // expects to find afterwards.
  LoadingScene::sceneNum = 3;
  call("Quit");
  EXPECT_TRUE(active("/Quit"));
  call("QuitNo");
  w.frames(1);
  EXPECT_EQ(w.engine().activeSceneName(), "Track3");
  // Nothing hides the panel by hand: the reloaded scene comes up with it closed.
  EXPECT_FALSE(active("/Quit"));
  EXPECT_EQ(CheckpointsLaps::completedLaps, 2);
  EXPECT_TRUE(EnemyLapCounter::hasEnemyWon);
  EXPECT_EQ(LoadingScene::sceneNum, 3);
  EXPECT_FALSE(w.engine().quitRequested());
  call("QuitYes");
  EXPECT_TRUE(w.engine().quitRequested());
}

TEST_F(SceneFlowTest, TestLoadingEntersTheFirstRaceOrTheChosenTrack) {
  struct Case {
    int firstRace;  // -1: absent
    int sceneNum;
    int loads;
    bool logs;
  };
  // An absent or zero FirstRace leads to scene 1 whatever track was chosen; other values lead to
  // sceneNum and log a line. In the last case the target is the menu, which is already active, so
  // there only the log line shows that the load was asked for.
  for (Case c : {Case{-1, 5, 1, false}, Case{0, 5, 1, false}, Case{1, 5, 5, true}, Case{2, 0, 0, true}}) {
    SCOPED_TRACE(::testing::Message() << "FirstRace " << c.firstRace << ", sceneNum " << c.sceneNum);
    Store::deleteAll();
    if (c.firstRace >= 0) Store::setInt("FirstRace", c.firstRace);
    LoadingScene::sceneNum = c.sceneNum;
    start(2);  // not the target, so the load shows
    ASSERT_EQ(w.engine().loadSceneNow(0), "");
    // Only lines logged after this point count, or those of the earlier cases would be added in.
    uint64_t mark = Log::capture().nextSeq();
    w.scene().find("/Entry")->setActive(true);
    w.frames(1);  // the first frame decides; the load takes effect at its end
    EXPECT_EQ(w.engine().activeSceneIndex(), c.loads);
    int said = 0;
    for (auto* l : Log::capture().since(mark)) said += l->text == "Loading scene now";
    EXPECT_EQ(said, c.logs ? 1 : 0);
  }
}

TEST_F(SceneFlowTest, LoadScene1LoadsBuildIndexFourWhateverTrackWasChosen) {
  start(0);
  LoadingScene::sceneNum = 2;
  // The object stands alone, attached to nothing in the scene, so LoadScene1 must work without an
  // owner.
  TestLoading t;
  t.LoadScene1();
  EXPECT_TRUE(w.logged("Loading Scene 1"));
  w.frames(1);
  EXPECT_EQ(w.engine().activeSceneIndex(), 4);
}

TEST_F(SceneFlowTest, TheAsynchronousLoaderShowsTheLoadingScreenAndEndsWhenTheLoadIsDone) {
  start(0);
  LoadAsynchronouslyRoutine r(loader(), 3);
  EXPECT_TRUE(r.step());  // the load has only started
  EXPECT_TRUE(active("/LoadingScreen"));
  int steps = 1;
  // step returns true while the load is under way, and until it returns false the menu must stay
  // the active scene. The frames in between let the load proceed, and the limit of 10 stops a
  // routine that does not end. The count starts at 1 for the step taken above.
  while (r.step()) {
    ASSERT_EQ(w.engine().activeSceneIndex(), 0);
    w.frames(1);
    ASSERT_LT(++steps, 10);
  }
  EXPECT_EQ(w.engine().activeSceneIndex(), 3);
}

TEST_F(SceneFlowTest, TheLoadAsynchronouslyOperationRunsTheRoutineOnItsBehaviour) {
  start(0);
  // Here no one steps the routine by hand: running frames alone must carry it to the end, within
  // five of them.
  call("LoadAsynchronously", 4);
  EXPECT_TRUE(active("/LoadingScreen"));
  for (int i = 0; i < 5 && w.engine().activeSceneIndex() != 4; ++i) w.frames(1);
  EXPECT_EQ(w.engine().activeSceneIndex(), 4);
  EXPECT_EQ(w.errorCount(), 0);
}

}  // namespace
}  // namespace lapline
