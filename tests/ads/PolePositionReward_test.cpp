#include "ads/PolePositionReward.h"

#include <gtest/gtest.h>

#include "platform/adnet/AdNetworks.h"
#include "platform/adnet/VideoAdService.h"
#include "platform/scene/SceneObject.h"
#include "platform/store/Store.h"
#include "state/StaticVars.h"
#include "support/TestWorld.h"

namespace lapline {
namespace {

// The menu's wiring in small: the broker tells the reward how the video went.
const char* kScene = R"({"objects": [
  {"name": "Ads", "components": [{"type": "ads_code",
    "onRewardFinished": [{"target": "/Offer", "type": "PolePositionReward", "op": "VideoFinished"}],
    "onRewardEnded": [{"target": "/Offer", "type": "PolePositionReward", "op": "VideoEnded"}]}]},
  {"name": "Offer", "components": [{"type": "PolePositionReward", "broker": "/Ads", "loadingPanel": "/Loading"}]},
  {"name": "Loading", "active": false}
]})";

struct PoleFixture : ::testing::Test {
  test::TestWorld w;
  PolePositionReward* offer = nullptr;
  PoleFixture() {
    w.loadText(kScene);
    w.frames(1);
    offer = w.scene().find("/Offer")->getComponent<PolePositionReward>();
  }
  bool loading() { return w.scene().find("/Loading")->activeSelf(); }
};

TEST_F(PoleFixture, VideoWatchedToTheEndGrantsPoleThenEntersTheRace) {
  struct Row {
    bool ready;
    bool polePosBefore;
    ShowResult result;
    bool polePosAfter;
  };
  const Row rows[] = {
      {true, false, ShowResult::Finished, true},
      {true, true, ShowResult::Skipped, false},  // a pole from an earlier video does not carry over
      {true, false, ShowResult::Failed, false},
      {false, true, ShowResult::Failed, false},  // no video to be had: straight into the race
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(std::string(showResultName(r.result)) + (r.ready ? "" : " (none ready)"));
    w.scene().find("/Loading")->setActive(false);
    StaticVars::polePos = r.polePosBefore;
    AdNetworks::forceFill("admob-rewarded", true);  // the broker must not take AdMob's: it pays no result
    AdNetworks::forceFill("video-rewardedVideo", r.ready);
    offer->Watch();
    if (r.ready) {
      EXPECT_FALSE(loading());
      EXPECT_TRUE(offer->waiting());
      AdNetworks::endShowing(r.result);
    }
    EXPECT_EQ(StaticVars::polePos, r.polePosAfter);
    EXPECT_TRUE(loading());
    EXPECT_FALSE(offer->waiting());
  }
  EXPECT_EQ(Store::getInt("Coins"), 1000);  // the finished one also paid
}

TEST_F(PoleFixture, OtherRewardedVideosOfTheSceneLeaveTheOfferAlone) {
  AdNetworks::forceFill("video-rewardedVideo", true);
  w.scene().find("/Ads")->getComponent<ads_code>()->show_video_rewarded();
  AdNetworks::endShowing(ShowResult::Finished);
  EXPECT_FALSE(StaticVars::polePos);
  EXPECT_FALSE(loading());
}

}  // namespace
}  // namespace lapline
