/*
 * Gives both answers to the pole-position offer in the fixture menu and checks the flags, panels,
 * lap count and scene load that follow. A load is requested first and takes effect as a frame
 * finishes, so the tests run a frame before they read the scene index. The flags and the lap count
 * are static, so a test that depends on a starting value sets it first.
 */
#include "ads/PolePositionRewardedVideo.h"

#include <gtest/gtest.h>

#include "menu/MenuGUI.h"
#include "platform/store/Store.h"
#include "race/CheckpointsLaps.h"
#include "state/LoadingScene.h"
#include "state/StaticVars.h"
#include "support/TestWorld.h"

namespace lapline::test {
namespace {

class PolePositionTest : public ::testing::Test {
 protected:
  PolePositionTest() : world_(LAPLINE_FIXTURES, LAPLINE_FIXTURES "/menu/menu_scenes.json") {
    // An empty string means that the scene loaded; the frame after it lets the scene's components
    // start.
    EXPECT_EQ(world_.engine().loadSceneNow(0), "");
    world_.frames(1);
  }
  PolePositionRewardedVideo& offer() { return *world_.scene().find("/Offer")->getComponent<PolePositionRewardedVideo>(); }
  bool offerOn() { return world_.scene().find("/Offer")->activeSelf(); }
  bool loadingOn() { return world_.scene().find("/Loading")->activeSelf(); }
  // Finishes the frame so that a requested load takes effect.
  int sceneAfterFrame() {
    world_.frames(1);
    return world_.engine().activeSceneIndex();
  }
  TestWorld world_;
};

TEST_F(PolePositionTest, WatchingRecordsTheWishOnly) {
  offer().ShowRewarded();
  EXPECT_TRUE(StaticVars::polePosRewardedVdo);
  EXPECT_FALSE(StaticVars::polePos);
  EXPECT_FALSE(offerOn());
  EXPECT_FALSE(loadingOn());
  EXPECT_EQ(sceneAfterFrame(), 0);
}

TEST_F(PolePositionTest, DecliningOnTheFirstRunShowsTheLoadingScreenOverThreeLaps) {
  StaticVars::polePos = true;
  // Starts from 6 so that the 3 expected below can come only from the call.
  CheckpointsLaps::totalLaps = 6;
  offer().DontShowRewarded();
  EXPECT_FALSE(offerOn());
  EXPECT_TRUE(loadingOn());
  EXPECT_EQ(CheckpointsLaps::totalLaps, 3);
  EXPECT_TRUE(StaticVars::polePos);
  EXPECT_FALSE(world_.engine().loadPending());
}

TEST_F(PolePositionTest, DecliningLaterLoadsTheChosenTrack) {
  struct Row {
    int sceneNum, loads;
  };
  for (Row r : {Row{5, 5}, Row{0, 0}}) {
    // The row before may have ended in scene 5, and offer() looks for /Offer in the active scene,
    // so the menu is loaded again first.
    world_.engine().loadSceneNow(0);
    world_.frames(1);
    Store::setInt("FirstRace", 1);
    StaticVars::polePos = true;
    CheckpointsLaps::totalLaps = 6;
    LoadingScene::sceneNum = r.sceneNum;
    offer().DontShowRewarded();
    EXPECT_FALSE(StaticVars::polePos);
    EXPECT_TRUE(loadingOn());
    EXPECT_EQ(CheckpointsLaps::totalLaps, 6);
    EXPECT_EQ(sceneAfterFrame(), r.loads) << r.sceneNum;
  }
}

TEST_F(PolePositionTest, LoadSceneTakesTrackOneAfterAWinElseTheSelectedLevel) {
  MenuGUI::selectedLevel = 4;
  offer().LoadScene();
  EXPECT_EQ(sceneAfterFrame(), 4);
  world_.engine().loadSceneNow(0);
  // selectedLevel is still 4 here, so ending in scene 1 shows that the stored win takes precedence
  // over it.
  Store::setInt("HasWonLevelZero", 1);
  offer().LoadScene();
  EXPECT_EQ(sceneAfterFrame(), 1);
}

}  // namespace
}  // namespace lapline::test
