/*
 * Drives the advert broker against simulated networks. The fixture loads a scene with one broker
 * and two probes, and the tests then force slots to be filled or empty, call an operation and end
 * the advert with a chosen result. What happened is read from the slots' states, the log, the
 * stored coins and the probes' ping counts. The client, the slots, the log and the configuration
 * are reached through static calls and outlast a scene, so the tests set slots anew and count log
 * lines from a starting point.
 */
#include "ads/ads_code.h"

#include <gtest/gtest.h>

#include "platform/adnet/AdNetworks.h"
#include "platform/adnet/HouseAdScreen.h"
#include "platform/adnet/VideoAdService.h"
#include "platform/scene/GameConfig.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/TypeRegistry.h"
#include "platform/store/Store.h"
#include "support/Probe.h"
#include "support/TestWorld.h"

namespace lapline {
namespace {

// A broker whose rewarded-video wiring pings two probes.
const char* kScene = R"({"objects": [
  {"name": "Ads", "components": [{"type": "ads_code",
    "onRewardFinished": [{"target": "/Finished", "type": "Probe", "op": "Ping"}],
    "onRewardEnded": [{"target": "/Ended", "type": "Probe", "op": "Ping"}]}]},
  {"name": "Finished", "components": [{"type": "Probe", "id": "finished"}]},
  {"name": "Ended", "components": [{"type": "Probe", "id": "ended"}]}
]})";

// The four slots that the tests switch and watch. A slot left out here would be neither emptied by
// readyOnly nor seen by showing.
const char* kUnits[] = {"admob-interstitial", "admob-rewarded", "video-default", "video-rewardedVideo"};

// Loads the broker's scene and runs its first frame, so a test starts with the client already set
// up and the top banner requested.
struct BrokerFixture : ::testing::Test {
  test::TestWorld w;
  ads_code* broker = nullptr;
  // Taken after the world is built but before the constructor body loads the scene, so logCount
  // includes what the broker logs in its first frame and leaves out earlier tests.
  uint64_t logStart = Log::capture().nextSeq();

  BrokerFixture() {
    // Has to come before the first frame, in which the broker hands these unit ids to the client.
    GameConfig::set({{"ads", {{"bannerUnitId", "banner-unit"}, {"interstitialUnitId", "interstitial-unit"}}}});
    w.loadText(kScene);
    w.frames(1);
    broker = w.scene().find("/Ads")->getComponent<ads_code>();
  }
  // The configuration is static, so it is emptied here to keep these unit ids out of the next
  // test.
  ~BrokerFixture() override { GameConfig::set(nlohmann::json::object()); }

  // Ready exactly the named slots; every other slot has nothing.
  void readyOnly(const std::vector<const char*>& ready) {
    // Empties every slot before filling the named ones; in the other order the named ones would be
    // emptied again.
    for (const char* u : kUnits) AdNetworks::forceFill(u, false);
    for (const char* u : ready) AdNetworks::forceFill(u, true);
  }
  // The slot whose advert is on screen, or "none".
  static std::string showing() {
    // Returns the first showing slot in the order of kUnits, so a test that names a slot expects
    // the earlier ones not to be showing.
    for (const char* u : kUnits)
      if (AdNetworks::unit(u)->state() == AdUnit::State::Showing) return u;
    return "none";
  }
  // A slot in the loading state is the sign that an interstitial was asked for and has not arrived
  // yet.
  static bool interstitialRequested() { return AdNetworks::unit("admob-interstitial")->state() == AdUnit::State::Loading; }
  int pings(const char* probe) { return w.scene().find(probe)->getComponent<test::Probe>()->pings; }
  // Counts lines whose whole text is equal, not lines that contain it, so the spaces in an
  // expected line matter.
  int logCount(const std::string& text) {
    int n = 0;
    for (auto* l : Log::capture().since(logStart)) n += l->text == text;
    return n;
  }
};

TEST_F(BrokerFixture, FirstFrameSetsUpTheClientAndShowsTheTopBanner) {
  EXPECT_EQ(ads_code::instance.get(), broker);
  AdMobClient& ad = AdMobClient::instance();
  // The broker holds the shared client itself, so what a test fires on the client's handler lists
  // reaches this broker.
  EXPECT_EQ(broker->ad, &ad);
  EXPECT_TRUE(ad.initialised());
  EXPECT_EQ(ad.bannerUnitId(), "banner-unit");
  EXPECT_EQ(ad.interstitialUnitId(), "interstitial-unit");
  EXPECT_FALSE(ad.testing());
  EXPECT_EQ(ad.gender(), AdMobClient::kGenderMale);
  EXPECT_EQ(ad.keywords(), (std::vector<std::string>{"game", "crash", "male game"}));
  ASSERT_EQ(ad.banners().count("defaultBanner"), 1u);
  const auto& b = ad.banners().at("defaultBanner");
  EXPECT_EQ(b.size, AdSize::Banner());
  EXPECT_EQ(b.position, AdPosition::TopCenter);
  EXPECT_EQ(b.marginY, 0);
  // One handler in the list means that the setup registered the broker once; a second would log
  // each event twice.
  EXPECT_EQ(ad.bannerEventHandler.size(), 1u);
  EXPECT_EQ(ad.nativeBannerEventHandler.size(), 1u);

  // The bottom banner goes under the same name as the top one, so the entry changes its position.
  // The map is empty after the hide, so no other banner was left beside it.
  broker->show_abmob_banner_bottom();
  EXPECT_EQ(ad.banners().at("defaultBanner").position, AdPosition::BottomCenter);
  broker->hide_abmob_banner();
  EXPECT_TRUE(ad.banners().empty());
}

// Each row fills some slots, invokes one operation and names the slot that must be showing. Rows
// with two slots filled prove the order: with the interstitial and the default video both ready,
// AdMob_Video shows the first and ShowVideoAdmob the second.
TEST_F(BrokerFixture, EachOperationTriesTheNetworksInItsOwnOrder) {
  struct Row {
    const char* op;
    int addsRemoved;
    std::vector<const char*> ready;
    const char* shown;
    // Whether the call left the interstitial slot loading, that is, asked for one because it had
    // nothing to show.
    bool interstitialLoad;
    bool notAvailable;  // "add not avails" logged
  };
  const Row rows[] = {
      // show_abmob_init: interstitial, else ask for one; gated by "AddsRemoved".
      {"show_abmob_init", 0, {"admob-interstitial"}, "admob-interstitial", false, false},
      {"show_abmob_init", 0, {"video-default"}, "none", true, false},
      {"show_abmob_init", 1, {"admob-interstitial"}, "none", false, false},
      {"show_abmob_init", 1, {}, "none", false, false},
      // AdMob_Video: interstitial, then the default video, else ask; gated.
      {"AdMob_Video", 0, {"admob-interstitial", "video-default"}, "admob-interstitial", false, false},
      {"AdMob_Video", 0, {"video-default"}, "video-default", false, false},
      {"AdMob_Video", 0, {"video-rewardedVideo"}, "none", true, false},
      {"AdMob_Video", 1, {"admob-interstitial", "video-default"}, "none", false, false},
      // ShowVideoAdmob: default video, then interstitial, else nothing; not gated.
      {"ShowVideoAdmob", 0, {"admob-interstitial", "video-default"}, "video-default", false, false},
      {"ShowVideoAdmob", 1, {"admob-interstitial"}, "admob-interstitial", false, false},
      {"ShowVideoAdmob", 0, {"video-rewardedVideo"}, "none", false, false},
      // show_video_ads: the default video only.
      {"show_video_ads", 1, {"video-default"}, "video-default", false, false},
      {"show_video_ads", 0, {"admob-interstitial"}, "none", false, false},
      // show_video_rewarded: the rewarded placement only.
      {"show_video_rewarded", 1, {"video-rewardedVideo"}, "video-rewardedVideo", false, false},
      {"show_video_rewarded", 0, {"admob-rewarded", "video-default"}, "none", false, false},
      // Rewarded_AdMob_Video: AdMob's rewarded video, then the rewarded placement, else the log line.
      {"Rewarded_AdMob_Video", 0, {"admob-rewarded", "video-rewardedVideo"}, "admob-rewarded", false, false},
      {"Rewarded_AdMob_Video", 1, {"video-rewardedVideo"}, "video-rewardedVideo", false, false},
      {"Rewarded_AdMob_Video", 0, {"admob-interstitial", "video-default"}, "none", false, true},
      // The empty operations.
      {"Facebook_Admob_video", 0, {"admob-interstitial", "video-default"}, "none", false, false},
      {"Facebook_Video_AdMob", 0, {"admob-rewarded", "video-rewardedVideo"}, "none", false, false},
      {"Facebook_Admob", 0, {"admob-interstitial"}, "none", false, false},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(std::string(r.op) + " AddsRemoved=" + std::to_string(r.addsRemoved));
    // Ends the advert that the row before left on screen, or showing() would still report it.
    // Skipped is used because it pays no coins.
    AdNetworks::endShowing(ShowResult::Skipped);
    // Also clears a request left by an earlier row: the second row ends with the interstitial
    // loading, and the third expects no request.
    readyOnly(r.ready);
    Store::setInt("AddsRemoved", r.addsRemoved);
    // The log keeps growing over the rows, so the difference is compared: the last
    // Rewarded_AdMob_Video row raises the count by 1, and the rows after it must add 0.
    int notAvailBefore = logCount("add not avails");
    TypeRegistry::invoke(*broker, r.op);  // as the scene's controls call it
    EXPECT_EQ(showing(), r.shown);
    EXPECT_EQ(interstitialRequested(), r.interstitialLoad);
    EXPECT_EQ(logCount("add not avails") - notAvailBefore, r.notAvailable ? 1 : 0);
  }
}

// Plays four rewarded videos in a row on one broker and follows the balance and the two probes. A
// finished video pays 1000 and pings both probes; a skipped or failed one pings the ended probe
// alone.
TEST_F(BrokerFixture, FinishedRewardedVideoPaysCoinsOthersDoNot) {
  struct Row {
    ShowResult result;
    const char* line;
    // Running totals, not amounts per row: the skipped video keeps the 2000 coins of the two
    // finished ones. The ping counts below add up in the same way.
    int coinsAfter;
    int finishedPings, endedPings;
  };
  const Row rows[] = {
      {ShowResult::Finished, "The ad was successfully shown.", 1000, 1, 1},  // no "Coins" yet: 0 + 1000
      {ShowResult::Finished, "The ad was successfully shown.", 2000, 2, 2},
      {ShowResult::Skipped, "The ad was skipped before reaching the end.", 2000, 2, 3},
      {ShowResult::Failed, "The ad failed to be shown.", 2000, 2, 4},
  };
  // The first row expects 0 + 1000, which holds only if no balance is stored yet.
  ASSERT_FALSE(Store::hasKey("Coins"));
  for (const Row& r : rows) {
    SCOPED_TRACE(showResultName(r.result));
    readyOnly({"video-rewardedVideo"});
    broker->show_video_rewarded();
    ASSERT_TRUE(AdNetworks::endShowing(r.result));
    EXPECT_TRUE(w.logged(r.line));
    EXPECT_EQ(Store::getInt("Coins"), r.coinsAfter);
    EXPECT_EQ(pings("/Finished"), r.finishedPings);
    EXPECT_EQ(pings("/Ended"), r.endedPings);
  }
  EXPECT_EQ(w.errorCount(), 1);  // the failed video, logged as an error

  // An AdMob rewarded video pays nothing, whatever its outcome.
  readyOnly({"admob-rewarded"});
  // The balance has to stay at 2000 even for a finished video, which shows that the payment
  // depends on the slot as well as on the result.
  broker->Rewarded_AdMob_Video();
  AdNetworks::endShowing(ShowResult::Finished);
  EXPECT_EQ(Store::getInt("Coins"), 2000);
  EXPECT_EQ(pings("/Finished"), 2);
  EXPECT_EQ(pings("/Ended"), 5);  // the wiring still hears that it is over

  // Nothing to show: whoever waits for the video goes on.
  readyOnly({});
  broker->show_video_rewarded();
  // The count goes from 5 to 6 although no advert was shown. Without this ping, a listener that
  // waits for the end before entering a race would wait forever.
  EXPECT_EQ(pings("/Ended"), 6);
}

TEST_F(BrokerFixture, VideoEndingAfterItsBrokerIsGoneStillPays) {
  readyOnly({"video-rewardedVideo"});
  Store::setInt("Coins", 5);
  broker->show_video_rewarded();
  // Replaces the scene while the video is still showing. From here on broker points into the old
  // scene and must not be used.
  w.loadText(R"({"objects": [{"name": "Elsewhere"}]})", "Elsewhere");
  AdNetworks::endShowing(ShowResult::Finished);
  // 5 + 1000: the payment needs no live broker.
  EXPECT_EQ(Store::getInt("Coins"), 1005);
  EXPECT_EQ(w.errorCount(), 0);
}

TEST_F(BrokerFixture, CoinsStopAtTheLargestBalance) {
  // Adding 1000 to this balance would pass the largest int by 990, so the sum has to be capped
  // rather than left to overflow.
  Store::setInt("Coins", INT_MAX - 10);
  ads_code::settleResult(ShowResult::Finished);
  EXPECT_EQ(Store::getInt("Coins"), INT_MAX);
}

// Fires the interstitial events by hand to find the one that leads to a new request, then runs the
// same path with a real advert.
TEST_F(BrokerFixture, InterstitialIsRequestedAgainOnlyWhenOneCloses) {
  AdMobClient& ad = AdMobClient::instance();
  readyOnly({});
  AdNetworks::forceFill("admob-interstitial", true);  // fill again, but nothing loaded
  // Takes the slot back to a state without a request, so that interstitialRequested() starts false
  // and only a fired event can make it true.
  AdNetworks::unit("admob-interstitial")->reset();
  for (const char* other : {"onAdLoaded", "onAdFailedToLoad", "onAdOpened", "onAdFailedToShow"}) {
    ad.interstitialEventHandler.fire(other, "");
    EXPECT_FALSE(interstitialRequested()) << other;
  }
  EXPECT_FALSE(w.loggedContaining("onAdFailedToLoad"));  // interstitial events are not logged
  ad.interstitialEventHandler.fire("onAdClosed", "");
  EXPECT_TRUE(interstitialRequested());

  // The whole path: a shown interstitial closed by the player brings the next one.
  AdNetworks::forceFill("admob-interstitial", true);
  // The closing event above left the slot loading; filling it by force makes it ready, so this
  // call has an advert to show.
  broker->show_abmob_init();
  ASSERT_EQ(showing(), "admob-interstitial");
  HouseAdScreen::get().dismiss();
  EXPECT_TRUE(interstitialRequested());
  // The new request needs some frames to finish loading; 70 are enough for it to be ready.
  w.frames(70);
  EXPECT_TRUE(ad.isInterstitialReady());
}

TEST_F(BrokerFixture, HandlersLogTheirLines) {
  AdMobClient& ad = AdMobClient::instance();
  // The events are fired straight on the client's lists with a name and a detail, so the log lines
  // can be checked without an advert of that kind.
  ad.bannerEventHandler.fire("onAdLoaded", "defaultBanner");
  ad.rewardedVideoEventHandler.fire("onRewarded", "1 coin");
  ad.nativeBannerEventHandler.fire("onAdFailedToLoad", "No fill");
  EXPECT_TRUE(w.logged("handler onAdmobBannerEvent---onAdLoaded   defaultBanner"));
  EXPECT_TRUE(w.logged("handler onRewardedVideoEvent---onRewarded  rewarded: 1 coin"));
  EXPECT_TRUE(w.logged("handler onAdmobNativeBannerEvent---onAdFailedToLoad   No fill"));
  // The real banner of the first frame reports its load too.
  w.frames(40);
  // One line comes from the event fired by hand and one from the first frame's banner, which loads
  // within the 40 frames.
  EXPECT_EQ(logCount("handler onAdmobBannerEvent---onAdLoaded   defaultBanner"), 2);
}

// Handler lists belong to the shared client and outlive a scene, so a broker has to take its
// handlers out when it goes. The list sizes and the number of logged lines both show whether one
// stayed behind.
TEST_F(BrokerFixture, OnlyTheLiveBrokerHandlesEventsAfterSceneChanges) {
  AdMobClient& ad = AdMobClient::instance();
  broker->initAdmob();  // set up twice: still one handler per list
  EXPECT_EQ(ad.rewardedVideoEventHandler.size(), 1u);
  for (int scene = 0; scene < 3; ++scene) {
    // Each load brings a new broker. If the old ones stayed registered, the lists would hold four
    // handlers after three loads, and the click below would be logged four times.
    w.loadText(kScene, "Again" + std::to_string(scene));
    w.frames(1);
  }
  EXPECT_EQ(ad.bannerEventHandler.size(), 1u);
  EXPECT_EQ(ad.interstitialEventHandler.size(), 1u);
  EXPECT_EQ(ad.rewardedVideoEventHandler.size(), 1u);
  EXPECT_EQ(ad.nativeBannerEventHandler.size(), 1u);
  ad.bannerEventHandler.fire("onAdClicked", "x");
  EXPECT_EQ(logCount("handler onAdmobBannerEvent---onAdClicked   x"), 1);

  // A broker destroyed in mid-frame hears nothing more, even before it is freed.
  w.scene().find("/Ads")->destroy();
  // Fired before the frame ends, when the destroyed broker may still be in the list; no line may
  // come from it. The list itself is checked for being empty after the next frame.
  ad.bannerEventHandler.fire("onAdClicked", "y");
  EXPECT_EQ(logCount("handler onAdmobBannerEvent---onAdClicked   y"), 0);
  w.frames(1);
  EXPECT_EQ(ad.bannerEventHandler.size(), 0u);
  EXPECT_EQ(w.errorCount(), 0);
}

}  // namespace
}  // namespace lapline
