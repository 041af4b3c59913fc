/*
 * Plays the part of the online AdMob client by turning load and show requests into state changes
 * and named events. Requests put a banner entry or an AdUnit into loading, tick() finishes the
 * loads, and showCard() hands a loaded full-screen advert to the shared HouseAdScreen. The closing
 * callback then travels back through the unit to the game's handlers. Banners and full-screen
 * cards draw their headlines from one counter, shown_.
 */
#include "platform/adnet/AdMobClient.h"

#include "platform/adnet/HouseAdScreen.h"
#include "platform/adnet/HouseAdView.h"
#include "platform/core/Log.h"

namespace lapline {

AdMobClient& AdMobClient::instance() {
  static AdMobClient c;
  return c;
}

void AdMobClient::initAdmob(const std::string& bannerUnitId, const std::string& interstitialUnitId) {
  initialised_ = true;
  bannerId_ = bannerUnitId;
  interstitialId_ = interstitialUnitId;
}

// An empty result means that loading may go ahead; any other text is passed on as the message of
// the failure event.
std::string AdMobClient::loadRefusal(const std::string& unitId) const {
  if (!initialised_) return "the AdMob client is not initialised";
  if (unitId.empty()) return "no ad unit identifier";
  return {};
}

// ---------------------------------------------------------------- banners

void AdMobClient::showBannerRelative(AdSize size, AdPosition position, int marginY, const std::string& instanceName) {
  if (std::string why = loadRefusal(bannerId_); !why.empty()) {
    bannerEventHandler.fire("onAdFailedToLoad", why);
    return;
  }
  // try_emplace leaves an existing entry alone, so showing a known name again only changes its
  // size and place. It keeps its headline and its loaded flag, and a load under way is not
  // restarted.
  auto [it, isNew] = banners_.try_emplace(instanceName);
  Banner& b = it->second;
  b.size = size;
  b.position = position;
  b.marginY = marginY;
  if (isNew) {
    b.loadLeft = kBannerLoadSeconds;
    b.headline = HouseAdScreen::headline(shown_++);
  }
  HouseAdView::refresh();
}

void AdMobClient::removeBanner(const std::string& instanceName) {
  if (banners_.erase(instanceName)) HouseAdView::refresh();
}

void AdMobClient::tickBanners(float realSeconds) {
  // Events wait until the loop is over, because a handler may show or remove a banner and so
  // change banners_ while it is being walked.
  std::vector<std::string> loadedNow;
  for (auto& [name, b] : banners_) {
    if (b.loaded) continue;
    b.loadLeft -= realSeconds;
    if (b.loadLeft <= 0) {
      b.loaded = true;
      loadedNow.push_back(name);
    }
  }
  if (loadedNow.empty()) return;
  // Refreshed before the events, so the handlers run with the new banners already drawn.
  HouseAdView::refresh();
  for (auto& name : loadedNow) bannerEventHandler.fire("onAdLoaded", name);
}

// ---------------------------------------------------------------- interstitial

void AdMobClient::loadInterstitial() {
  if (std::string why = loadRefusal(interstitialId_); !why.empty()) {
    interstitialEventHandler.fire("onAdFailedToLoad", why);
    return;
  }
  interstitial_.requestLoad();
}

void AdMobClient::showInterstitial() {
  if (!interstitial_.ready()) {
    Log::warning("AdMob: no interstitial is loaded to show");
    return;
  }
  HouseAdScreen::Ad card;
  card.kind = HouseAdScreen::Ad::Kind::Interstitial;
  card.onEnd = [this](ShowResult r) {
    if (r == ShowResult::Failed) interstitialEventHandler.fire("onAdFailedToShow", "the advert could not be shown");
    else interstitialEventHandler.fire("onAdClosed", "");
  };
  // showCard() fires the failure event itself when the screen is taken, so only success is left to
  // report here.
  if (showCard(std::move(card), interstitial_, interstitialEventHandler, "onAdFailedToShow"))
    interstitialEventHandler.fire("onAdOpened", "");
}

// ---------------------------------------------------------------- rewarded video

void AdMobClient::loadRewardedVideo() {
  if (!initialised_) {
    rewardedVideoEventHandler.fire("onRewardedVideoAdFailedToLoad", "the AdMob client is not initialised");
    return;
  }
  rewarded_.requestLoad();
}

void AdMobClient::showRewardedVideo() {
  if (!rewarded_.ready()) {
    Log::warning("AdMob: no rewarded video is loaded to show");
    return;
  }
  HouseAdScreen::Ad card;
  card.kind = HouseAdScreen::Ad::Kind::Video;
  card.rewarded = true;
  card.seconds = kRewardedVideoSeconds;
  card.onEnd = [this](ShowResult r) {
    if (r == ShowResult::Failed) {
      rewardedVideoEventHandler.fire("onRewardedVideoAdFailedToShow", "the advert could not be shown");
      return;
    }
    // The reward comes before the close event, and only for a video watched to its end; a skipped
    // one reports just the close.
    if (r == ShowResult::Finished) rewardedVideoEventHandler.fire("onRewarded", "1 coin");
    rewardedVideoEventHandler.fire("onRewardedVideoAdClosed", "");
  };
  if (!showCard(std::move(card), rewarded_, rewardedVideoEventHandler, "onRewardedVideoAdFailedToShow")) return;
  rewardedVideoEventHandler.fire("onRewardedVideoAdOpened", "");
  rewardedVideoEventHandler.fire("onRewardedVideoStarted", "");
}

// Both full-screen kinds: AdMob's house card on screen for `unit`, which shows until the card
// ends; `card.onEnd` then reports to the game. A screen already taken is `failedToShow`.
bool AdMobClient::showCard(HouseAdScreen::Ad card, AdUnit& unit, AdEventHandlers& events, const char* failedToShow) {
  card.network = "AdMob";
  // The turn is taken before the screen is asked, so a refused card still uses up a headline.
  card.headline = HouseAdScreen::headline(shown_++);
  // The unit is emptied before the report, because requestLoad() refuses a unit that is still
  // Showing and a close handler may want to load the next advert. Capturing the unit by reference
  // relies on it outliving the card; both units are members of the process-wide client.
  card.onEnd = [&unit, report = std::move(card.onEnd)](ShowResult r) {
    unit.endShow();
    HouseAdView::refresh();
    report(r);
  };
  if (!HouseAdScreen::get().open(std::move(card))) {
    events.fire(failedToShow, "another advert is on screen");
    return false;
  }
  // Reached only once the card is up: after a refusal the unit stays Ready and can be shown later.
  unit.beginShow();
  HouseAdView::refresh();
  return true;
}

// ---------------------------------------------------------------- time

void AdMobClient::tick(float realSeconds) {
  tickBanners(realSeconds);
  // AdUnit reports the end of a load in one step only, so each load fires a single event.
  switch (interstitial_.tick(realSeconds)) {
    case AdUnit::Tick::Loaded: interstitialEventHandler.fire("onAdLoaded", ""); break;
    case AdUnit::Tick::FailedToLoad: interstitialEventHandler.fire("onAdFailedToLoad", "No fill"); break;
    case AdUnit::Tick::None: break;
  }
  switch (rewarded_.tick(realSeconds)) {
    case AdUnit::Tick::Loaded: rewardedVideoEventHandler.fire("onRewardedVideoAdLoaded", ""); break;
    case AdUnit::Tick::FailedToLoad: rewardedVideoEventHandler.fire("onRewardedVideoAdFailedToLoad", "No fill"); break;
    case AdUnit::Tick::None: break;
  }
}

// Handlers go first and no events are fired, so nobody is told of the banners and loads dropped
// here.
void AdMobClient::reset() {
  bannerEventHandler.clear();
  interstitialEventHandler.clear();
  rewardedVideoEventHandler.clear();
  nativeBannerEventHandler.clear();
  initialised_ = false;
  bannerId_.clear();
  interstitialId_.clear();
  testing_ = false;
  gender_ = kGenderUnknown;
  keywords_.clear();
  banners_.clear();
  interstitial_.reset();
  rewarded_.reset();
  shown_ = 0;
}

}  // namespace lapline
