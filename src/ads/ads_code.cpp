/*
 * Chooses between the AdMob client and the video ads service for the adverts that scene controls
 * ask for, and turns the outcome into coins and scene wiring. The first frame publishes the
 * broker, sets up AdMob with its handlers and shows the top banner. Rewarded videos report back by
 * two routes: the video service calls HandleShowResult through a callback, while AdMob raises
 * named events that reach onRewardedVideoEvent. Both routes end by running onRewardEnded, which
 * lets a waiting offer go on.
 */
#include "ads/ads_code.h"

#include <climits>

#include "platform/adnet/VideoAdService.h"
#include "platform/core/Log.h"
#include "platform/scene/CallbackGuard.h"
#include "platform/scene/GameConfig.h"
#include "platform/store/Store.h"

namespace lapline {
namespace {

// The broker's handlers reach it through a handle: an event that arrives after the broker
// was destroyed (its object destroyed earlier in the same frame) finds nobody.
template <class F>
AdEventHandlers::Handler toBroker(ads_code* self, const char* what, F member) {
  return [broker = Handle<ads_code>(self), what, member](const std::string& eventName, const std::string& msg) {
    if (ads_code* b = broker.get()) guardedCall(*b, what, [&] { (b->*member)(eventName, msg); });
  };
}

// An empty id is still returned after the warning, so set-up goes on and initAdmob passes it to
// the client.
std::string unitId(const char* key) {
  std::string id = GameConfig::string(key);
  if (id.empty()) Log::warning(std::string("ads_code: no \"") + key + "\" in the game config; those adverts will not load");
  return id;
}

}  // namespace

// Fetches the client on demand, so a control can use an operation before the first frame has run
// initAdmob.
AdMobClient& ads_code::client() {
  if (!ad) ad = &AdMobClient::instance();
  return *ad;
}

bool ads_code::addsRemoved() const { return Store::getInt("AddsRemoved") == 1; }

// ---------------------------------------------------------------- set-up

void ads_code::onFirstFrame() {
  instance.set(this);
  initAdmob();
  show_abmob_banner_top();
}

void ads_code::onDestroy() { removeHandlers(); }

void ads_code::initAdmob() {
  ad = &AdMobClient::instance();
  // Needs ad to be set, and comes before the client's own set-up so that an event raised during it
  // already finds a handler.
  addHandlers();
  std::string bannerId = unitId("ads.bannerUnitId");
  std::string interstitialId = unitId("ads.interstitialUnitId");
  ad->initAdmob(bannerId, interstitialId);
  ad->setTesting(false);
  ad->setGender(AdMobClient::kGenderMale);
  ad->setKeywords({"game", "crash", "male game"});
}

void ads_code::addHandlers() {
  // Set up again (a second initAdmob), this broker still listens once per list.
  removeHandlers();
  bannerHandler_ = ad->bannerEventHandler.add(toBroker(this, "onBannerEvent", &ads_code::onBannerEvent));
  interstitialHandler_ = ad->interstitialEventHandler.add(toBroker(this, "onInterstitialEvent", &ads_code::onInterstitialEvent));
  rewardedHandler_ = ad->rewardedVideoEventHandler.add(toBroker(this, "onRewardedVideoEvent", &ads_code::onRewardedVideoEvent));
  nativeHandler_ = ad->nativeBannerEventHandler.add(toBroker(this, "onNativeBannerEvent", &ads_code::onNativeBannerEvent));
}

void ads_code::removeHandlers() {
  // Without a client no handler was ever added, as when the broker is destroyed before its first
  // frame.
  if (!ad) return;
  ad->bannerEventHandler.remove(bannerHandler_);
  ad->interstitialEventHandler.remove(interstitialHandler_);
  ad->rewardedVideoEventHandler.remove(rewardedHandler_);
  ad->nativeBannerEventHandler.remove(nativeHandler_);
  bannerHandler_ = interstitialHandler_ = rewardedHandler_ = nativeHandler_ = 0;
}

// ---------------------------------------------------------------- banners

void ads_code::show_abmob_banner_top() {
  client().showBannerRelative(AdSize::Banner(), AdPosition::TopCenter, 0, kBannerName);
}

// Uses the same name as the top banner, so hide_abmob_banner removes whichever of the two is up.
void ads_code::show_abmob_banner_bottom() {
  client().showBannerRelative(AdSize::Banner(), AdPosition::BottomCenter, 0, kBannerName);
}

void ads_code::hide_abmob_banner() { client().removeBanner(kBannerName); }

// ---------------------------------------------------------------- full-screen adverts

void ads_code::show_abmob_init() {
  if (addsRemoved()) return;
  if (client().isInterstitialReady()) client().showInterstitial();
  else client().loadInterstitial();
}

void ads_code::AdMob_Video() {
  if (addsRemoved()) return;
  VideoAdService& video = VideoAdService::instance();
  // Prefers AdMob, then the video service, and loads an interstitial only if neither has an advert
  // ready. ShowVideoAdmob asks in the opposite order and loads nothing.
  if (client().isInterstitialReady()) client().showInterstitial();
  else if (video.isReady()) video.show();
  else client().loadInterstitial();
}

void ads_code::ShowVideoAdmob() {
  VideoAdService& video = VideoAdService::instance();
  if (video.isReady()) video.show();
  else if (client().isInterstitialReady()) client().showInterstitial();
}

void ads_code::show_video_ads() {
  VideoAdService& video = VideoAdService::instance();
  if (video.isReady()) video.show();
}

// ---------------------------------------------------------------- rewarded videos

void ads_code::showRewardedVideoWithResult() {
  ShowOptions options;
  options.resultCallback = [broker = Handle<ads_code>(this)](ShowResult r) {
    if (ads_code* b = broker.get()) guardedCall(*b, "HandleShowResult", [&] { b->HandleShowResult(r); });
    else settleResult(r);
  };
  VideoAdService::instance().show(VideoAdService::kRewardedPlacement, std::move(options));
}

void ads_code::show_video_rewarded() {
  // With no video ready, onRewardEnded runs before this method returns. A caller that waits must
  // therefore note it beforehand, as PolePositionReward::Watch does by setting waiting_ first.
  if (VideoAdService::instance().isReady(VideoAdService::kRewardedPlacement)) showRewardedVideoWithResult();
  else runWiring(onRewardEnded, "onRewardEnded");
}

void ads_code::Rewarded_AdMob_Video() {
  if (client().isRewardedVideoReady()) {
    // Set before the video is shown, so that a close or failure event raised inside
    // showRewardedVideo is not missed.
    awaitingAdMobReward_ = true;
    client().showRewardedVideo();
  } else if (VideoAdService::instance().isReady(VideoAdService::kRewardedPlacement)) {
    showRewardedVideoWithResult();
  } else {
    Log::info("add not avails");
    runWiring(onRewardEnded, "onRewardEnded");
  }
}

// Adds coins only for Finished: a balance of 500 becomes 1500, while Skipped and Failed leave it
// alone and just log.
void ads_code::settleResult(ShowResult result) {
  switch (result) {
    case ShowResult::Finished: {
      Log::info("The ad was successfully shown.");
      // A store edited by hand may hold anything; the balance stops at the largest int.
      Store::addInt("Coins", kRewardCoins);
      Store::flush();
      break;
    }
    case ShowResult::Skipped: Log::info("The ad was skipped before reaching the end."); break;
    case ShowResult::Failed: Log::error("The ad failed to be shown."); break;
  }
}

void ads_code::HandleShowResult(ShowResult result) {
  settleResult(result);
  // The order matters: PolePositionReward grants pole in VideoFinished only while waiting_ is set,
  // and its VideoEnded clears that flag. Running onRewardEnded first would lose the reward.
  if (result == ShowResult::Finished) runWiring(onRewardFinished, "onRewardFinished");
  runWiring(onRewardEnded, "onRewardEnded");
}

void ads_code::runWiring(const std::vector<Binding>& list, const char* what) {
  // Works on a copy, because a binding may change the list while it is being walked. Each binding
  // is guarded on its own, under a label such as "onRewardEnded PolePositionReward.VideoEnded".
  std::vector<Binding> handlers = list;
  for (const Binding& b : handlers)
    guardedCall(*this, std::string(what) + " " + b.type + "." + b.op, [&] { b.invoke(); });
}

// ---------------------------------------------------------------- AdMob events

void ads_code::onBannerEvent(const std::string& eventName, const std::string& msg) {
  Log::info("handler onAdmobBannerEvent---" + eventName + "   " + msg);
}

void ads_code::onInterstitialEvent(const std::string& eventName, const std::string&) {
  // A closed interstitial is used up, so the next one is requested now for isInterstitialReady to
  // find later.
  if (eventName == "onAdClosed") AdMobClient::instance().loadInterstitial();
}

void ads_code::onRewardedVideoEvent(const std::string& eventName, const std::string& msg) {
  Log::info("handler onRewardedVideoEvent---" + eventName + "  rewarded: " + msg);
  // Either event ends the wait. Neither pays coins nor runs onRewardFinished, which belong to the
  // video service's results.
  bool over = eventName == "onRewardedVideoAdClosed" || eventName == "onRewardedVideoAdFailedToShow";
  if (over && awaitingAdMobReward_) {
    // Cleared before the wiring runs: a binding may start another rewarded video, and clearing
    // afterwards would wipe the flag that one had set.
    awaitingAdMobReward_ = false;
    runWiring(onRewardEnded, "onRewardEnded");
  }
}

void ads_code::onNativeBannerEvent(const std::string& eventName, const std::string& msg) {
  Log::info("handler onAdmobNativeBannerEvent---" + eventName + "   " + msg);
}

LAPLINE_REGISTER_TYPE(ads_code) {
  type.field("onRewardFinished", &ads_code::onRewardFinished)
      .field("onRewardEnded", &ads_code::onRewardEnded)
      .op("initAdmob", &ads_code::initAdmob)
      .op("show_abmob_banner_top", &ads_code::show_abmob_banner_top)
      .op("show_abmob_banner_bottom", &ads_code::show_abmob_banner_bottom)
      .op("hide_abmob_banner", &ads_code::hide_abmob_banner)
      .op("show_abmob_init", &ads_code::show_abmob_init)
      .op("AdMob_Video", &ads_code::AdMob_Video)
      .op("ShowVideoAdmob", &ads_code::ShowVideoAdmob)
      .op("show_video_ads", &ads_code::show_video_ads)
      .op("show_video_rewarded", &ads_code::show_video_rewarded)
      .op("Rewarded_AdMob_Video", &ads_code::Rewarded_AdMob_Video)
      .op("Facebook_Admob_video", &ads_code::Facebook_Admob_video)
      .op("Facebook_Video_AdMob", &ads_code::Facebook_Video_AdMob)
      .op("Facebook_Admob", &ads_code::Facebook_Admob)
      .value("instance", &ads_code::instance);
}

}  // namespace lapline
