/*
 * Checks a video advert service whose placements load on their own as time passes and which
 * reports how each show ended through a callback. A test waits for loading or forces a fill,
 * starts a show, then ends it by running out the video, clicking Skip or calling endShowing. The
 * result callback appends to a list in the fixture, so both the outcome and the number of reports
 * can be checked. One advert holds the screen at a time, and a show that cannot start reports
 * failure straight away.
 */
#include "platform/adnet/VideoAdService.h"

#include <gtest/gtest.h>

#include "platform/adnet/AdNetworks.h"
#include "platform/adnet/HouseAdScreen.h"
#include "platform/core/Time.h"
#include "platform/ui/Text.h"
#include "platform/ui/WidgetEvents.h"
#include "support/TestWorld.h"

namespace lapline {
namespace {

struct VideoFixture : ::testing::Test {
  test::TestWorld w;
  VideoAdService& video = VideoAdService::instance();
  std::vector<ShowResult> results;

  VideoFixture() { w.loadText(R"({"objects": [{"name": "Stage"}]})"); }
  // The callback writes into this fixture's list through the captured pointer, so it must not be
  // called after the fixture is gone.
  ShowOptions recording() {
    return ShowOptions{[this](ShowResult r) { results.push_back(r); }};
  }
  void seconds(float s) { w.frames(static_cast<int>(s * 60.0f + 0.5f)); }
  // Needs a card with a countdown on screen, since the lookup result is used without a null check.
  // The tests run a frame after show before calling it.
  std::string countdown() { return w.scene().find("/HouseAds/Card/Countdown")->getComponent<Text>()->text; }
};

TEST_F(VideoFixture, PlacementsLoadByThemselvesAndAgainAfterEachShow) {
  EXPECT_FALSE(video.isReady());
  seconds(VideoAdService::kLoadSeconds + 0.1f);
  EXPECT_TRUE(video.isReady());
  EXPECT_TRUE(video.isReady(VideoAdService::kRewardedPlacement));
  video.show();
  EXPECT_FALSE(video.isReady());
  // Ends the show from outside, so the test need not play the video through.
  AdNetworks::endShowing(ShowResult::Finished);
  seconds(VideoAdService::kLoadSeconds + 0.1f);
  EXPECT_TRUE(video.isReady());
}

TEST_F(VideoFixture, RewardedVideoCountsDownInRealTimeAndFinishes) {
  AdNetworks::forceFill("video-rewardedVideo", true);
  // Game time stands still, so the countdown can move only on real time.
  Time::setTimeScale(0);
  video.show(VideoAdService::kRewardedPlacement, recording());
  w.frames(1);
  EXPECT_EQ(countdown(), "Reward in 10 s");
  seconds(4);
  // By now 241 frames have run, slightly over 4 s, yet the text says 6. The remaining fraction is
  // therefore not cut down to 5.
  EXPECT_EQ(countdown(), "Reward in 6 s");
  seconds(VideoAdService::kVideoSeconds - 4);
  EXPECT_EQ(results, std::vector<ShowResult>{ShowResult::Finished});
  EXPECT_FALSE(HouseAdScreen::get().showing());
}

TEST_F(VideoFixture, PlayerSkipsFromTheCard) {
  AdNetworks::forceFill("video-default", true);
  video.show("", recording());
  w.frames(1);
  EXPECT_EQ(countdown(), "Video ends in 10 s");
  WidgetEvents::click(*w.scene().find("/HouseAds/Card/Skip"));
  EXPECT_EQ(results, std::vector<ShowResult>{ShowResult::Skipped});
}

TEST_F(VideoFixture, WhatCannotBeShownFailsAtOnce) {
  AdNetworks::forceFill("video-default", false);
  AdNetworks::forceFill("video-rewardedVideo", true);
  video.show("", recording());                // not ready
  video.show("bonusVideo", recording());      // no such placement
  // This one starts and takes the screen. It adds no result until it ends, which is why the list
  // below holds three failures from four calls.
  video.show(VideoAdService::kRewardedPlacement, recording());
  AdNetworks::forceFill("video-default", true);
  video.show("", recording());                // one advert on screen at a time
  EXPECT_EQ(results, (std::vector<ShowResult>{ShowResult::Failed, ShowResult::Failed, ShowResult::Failed}));
  // Ending the rewarded video delivers the fourth result. With nothing left on screen, the next
  // endShowing returns false.
  ASSERT_TRUE(AdNetworks::endShowing(ShowResult::Failed));
  EXPECT_EQ(results.back(), ShowResult::Failed);
  EXPECT_EQ(results.size(), 4u);
  EXPECT_FALSE(AdNetworks::endShowing(ShowResult::Finished));
  // Steered not ready stays so: no fill however long the service tries.
  AdNetworks::forceFill("video-rewardedVideo", false);
  // Three loading times leave room for repeated attempts, and none may override the forced state.
  seconds(3 * VideoAdService::kLoadSeconds);
  EXPECT_FALSE(video.isReady(VideoAdService::kRewardedPlacement));
}

TEST_F(VideoFixture, ResultHandlerThatThrowsIsLoggedNotPropagated) {
  AdNetworks::forceFill("video-default", true);
  video.show("", ShowOptions{[](ShowResult) { throw std::runtime_error("boom"); }});
  // The handler runs inside endShowing, so without a catch around it the exception would come out
  // here.
  EXPECT_NO_THROW(AdNetworks::endShowing(ShowResult::Finished));
  EXPECT_TRUE(w.loggedContaining("boom"));
}

}  // namespace
}  // namespace lapline
