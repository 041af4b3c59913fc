/*
 * Runs the advert client inside a simulated world and checks the events it fires against what is
 * on screen. A test initialises the client, gets an advert loaded by running frames or by forcing
 * a fill, shows it, and ends it with a click or by letting time pass. Events arrive through the
 * handlers the fixture adds and collect in one list for each kind of advert, so their order can be
 * compared. The last test exercises the handler list alone, without a client.
 */
#include "platform/adnet/AdMobClient.h"

#include <gtest/gtest.h>

#include "platform/adnet/AdNetworks.h"
#include "platform/adnet/HouseAdScreen.h"
#include "platform/adnet/HouseAdView.h"
#include "platform/core/Time.h"
#include "platform/ui/Image.h"
#include "platform/ui/WidgetEvents.h"
#include "support/TestWorld.h"

namespace lapline {
namespace {

using Events = std::vector<std::string>;

// A world with an empty scene and a client whose events are recorded as "name|msg".
struct AdMobFixture : ::testing::Test {
  // Members are built in the order declared, so the world exists before the client instance is
  // fetched.
  test::TestWorld w;
  AdMobClient& ad = AdMobClient::instance();
  Events banner, interstitial, rewarded;

  AdMobFixture() {
    w.loadText(R"({"objects": [{"name": "Stage"}]})");
    // The returned handler keeps a reference to its list, not a copy, so events land directly in
    // the fixture's members.
    auto rec = [](Events& into) { return [&into](const std::string& n, const std::string& m) { into.push_back(n + "|" + m); }; };
    ad.bannerEventHandler.add(rec(banner));
    ad.interstitialEventHandler.add(rec(interstitial));
    ad.rewardedVideoEventHandler.add(rec(rewarded));
  }
  // Turns seconds into frames at 60 a second. The added 0.5 rounds to the nearest frame where the
  // cast alone would cut down: 1.1 s gives 66.5, cut to 66.
  void seconds(float s) { w.frames(static_cast<int>(s * 60.0f + 0.5f)); }
  SceneObject* find(const char* path) { return w.scene().find(path); }
};

TEST_F(AdMobFixture, NothingLoadsBeforeTheClientIsInitialised) {
  ad.loadInterstitial();
  ad.showBannerRelative(AdSize::Banner(), AdPosition::TopCenter, 0, "defaultBanner");
  // No frame has run since the calls, so these failures are reported from within the calls
  // themselves.
  EXPECT_EQ(interstitial, Events{"onAdFailedToLoad|the AdMob client is not initialised"});
  EXPECT_EQ(banner, Events{"onAdFailedToLoad|the AdMob client is not initialised"});
  ad.initAdmob("banner-id", "");
  ad.loadInterstitial();
  EXPECT_EQ(interstitial.back(), "onAdFailedToLoad|no ad unit identifier");
  EXPECT_TRUE(ad.banners().empty());
}

TEST_F(AdMobFixture, InterstitialLoadsOnRequestInRealTimeAndClosesFromItsCard) {
  ad.initAdmob("banner-id", "interstitial-id");
  Time::setTimeScale(0);  // a frozen race: the network's own clock still runs
  ad.loadInterstitial();
  // The two waits bracket the loading time: not ready after 0.5 s, ready after 1.1 s in all.
  seconds(0.5f);
  EXPECT_FALSE(ad.isInterstitialReady());
  seconds(0.6f);
  ASSERT_TRUE(ad.isInterstitialReady());
  EXPECT_EQ(interstitial, Events{"onAdLoaded|"});

  ad.showInterstitial();
  EXPECT_EQ(interstitial.back(), "onAdOpened|");
  // Showing uses up the loaded advert. Closing it later does not bring it back, as the last check
  // confirms.
  EXPECT_FALSE(ad.isInterstitialReady());
  ASSERT_NE(find("/HouseAds/Card/Close"), nullptr);
  EXPECT_TRUE(find("/HouseAds/Card")->activeInHierarchy());
  seconds(30);  // an interstitial waits for the player
  EXPECT_TRUE(HouseAdScreen::get().showing());

  WidgetEvents::click(*find("/HouseAds/Card/Close"));
  EXPECT_EQ(interstitial.back(), "onAdClosed|");
  EXPECT_FALSE(HouseAdScreen::get().showing());
  EXPECT_FALSE(find("/HouseAds/Card")->activeInHierarchy());
  EXPECT_FALSE(ad.isInterstitialReady());
}

TEST_F(AdMobFixture, SteeredNotReadyMeansNoFillUntilSteeredReady) {
  ad.initAdmob("banner-id", "interstitial-id");
  // The result says whether the name can be steered: true for this one, false for "admob-banner"
  // below.
  ASSERT_TRUE(AdNetworks::forceFill("admob-interstitial", false));
  ad.loadInterstitial();
  seconds(1.1f);
  EXPECT_EQ(interstitial, Events{"onAdFailedToLoad|No fill"});
  EXPECT_FALSE(ad.isInterstitialReady());
  AdNetworks::forceFill("admob-interstitial", true);
  // Ready at once, with no load request and no frames in between.
  EXPECT_TRUE(ad.isInterstitialReady());
  EXPECT_FALSE(AdNetworks::forceFill("admob-banner", true));
}

TEST_F(AdMobFixture, RewardedVideoRewardsOnlyWhenWatchedToTheEnd) {
  ad.initAdmob("banner-id", "interstitial-id");
  // Forcing the fill skips loading, so the list of events starts with the opening.
  AdNetworks::forceFill("admob-rewarded", true);
  ad.showRewardedVideo();
  EXPECT_EQ(rewarded, (Events{"onRewardedVideoAdOpened|", "onRewardedVideoStarted|"}));
  ASSERT_NE(find("/HouseAds/Card/Skip"), nullptr);
  WidgetEvents::click(*find("/HouseAds/Card/Skip"));
  EXPECT_EQ(rewarded.back(), "onRewardedVideoAdClosed|");
  EXPECT_EQ(std::count(rewarded.begin(), rewarded.end(), "onRewarded|1 coin"), 0);

  AdNetworks::forceFill("admob-rewarded", true);
  ad.showRewardedVideo();
  // Stops one second short of the full length, then plays that second, so the end must fall within
  // it.
  seconds(AdMobClient::kRewardedVideoSeconds - 1);
  EXPECT_TRUE(HouseAdScreen::get().showing());
  seconds(1);
  EXPECT_FALSE(HouseAdScreen::get().showing());
  // Only the last two entries are compared, because the list still holds the skipped show. The
  // reward has to come before the close.
  EXPECT_EQ(Events(rewarded.end() - 2, rewarded.end()), (Events{"onRewarded|1 coin", "onRewardedVideoAdClosed|"}));
}

TEST_F(AdMobFixture, BannerLoadsThenShowsByNameAtTopOrBottomCentre) {
  ad.initAdmob("banner-id", "interstitial-id");
  ad.showBannerRelative(AdSize::Banner(), AdPosition::TopCenter, 0, "defaultBanner");
  EXPECT_EQ(find("/HouseAds"), nullptr);  // still loading
  seconds(AdMobClient::kBannerLoadSeconds + 0.1f);
  EXPECT_EQ(banner, Events{"onAdLoaded|defaultBanner"});
  ASSERT_NE(find("/HouseAds/defaultBanner"), nullptr);
  // The banner is 320 wide and 480 from the left, which centres it on a width of 480 + 320 + 480 =
  // 1280. At the bottom its y is 670, so 670 + 50 = 720 is the lower edge.
  EXPECT_EQ(find("/HouseAds/defaultBanner")->getComponent<Image>()->rect, (UiRect{480, 0, 320, 50}));

  // The same name moves the banner; nothing loads again.
  ad.showBannerRelative(AdSize::Banner(), AdPosition::BottomCenter, 0, "defaultBanner");
  EXPECT_EQ(find("/HouseAds/defaultBanner")->getComponent<Image>()->rect, (UiRect{480, 670, 320, 50}));
  EXPECT_EQ(banner.size(), 1u);

  ad.removeBanner("defaultBanner");
  // The removal gets one frame to take effect before the lookup.
  w.frames(1);
  EXPECT_EQ(find("/HouseAds/defaultBanner"), nullptr);
  EXPECT_TRUE(ad.banners().empty());
}

TEST_F(AdMobFixture, AdvertsOutliveTheSceneTheyWereShownIn) {
  ad.initAdmob("banner-id", "interstitial-id");
  ad.showBannerRelative(AdSize::Banner(), AdPosition::TopCenter, 0, "defaultBanner");
  seconds(1);
  AdNetworks::forceFill("admob-interstitial", true);
  ad.showInterstitial();
  // Replaces the scene while both adverts are up. The find helper asks the world for its current
  // scene on each call, so the lookups below search the new one.
  w.loadText(R"({"objects": [{"name": "Next"}]})", "Next");
  w.frames(1);
  ASSERT_NE(find("/HouseAds/defaultBanner"), nullptr);
  ASSERT_NE(find("/HouseAds/Card/Close"), nullptr);
  WidgetEvents::click(*find("/HouseAds/Card/Close"));
  EXPECT_EQ(interstitial.back(), "onAdClosed|");
}

TEST(AdEventHandlersTest, HandlerRemovedDuringAnEventIsNotCalledAfterwards) {
  AdEventHandlers list;
  std::vector<int> calls;
  // Captured by reference because the handler that removes this id is added before the id is
  // known. It gets its value from the next add, before the event fires.
  int second = 0;
  list.add([&](const std::string&, const std::string&) {
    calls.push_back(1);
    list.remove(second);
  });
  second = list.add([&](const std::string&, const std::string&) { calls.push_back(2); });
  list.add([&](const std::string&, const std::string&) { calls.push_back(3); });
  list.fire("e", "");
  // The first handler removes the second in the middle of the event. The third must still run, so
  // the removal may not make the loop skip an entry.
  EXPECT_EQ(calls, (std::vector<int>{1, 3}));
  EXPECT_EQ(list.size(), 2u);
}

}  // namespace
}  // namespace lapline
