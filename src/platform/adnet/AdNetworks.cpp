/*
 * Forwards each call to the singletons behind the offline networks: the AdMob client, the video ad
 * service and the shared full-screen slot. A tick advances loads first, then the countdown on
 * screen, and refreshes the view last, so that it shows the state reached in this frame.
 */
#include "platform/adnet/AdNetworks.h"

#include "platform/adnet/AdMobClient.h"
#include "platform/adnet/HouseAdScreen.h"
#include "platform/adnet/HouseAdView.h"
#include "platform/adnet/VideoAdService.h"

namespace lapline {

AdUnit* AdNetworks::unit(const std::string& name) {
  if (name == "admob-interstitial") return &AdMobClient::instance().interstitialUnit();
  if (name == "admob-rewarded") return &AdMobClient::instance().rewardedUnit();
  if (name == "video-default") return VideoAdService::instance().placement("");
  if (name == "video-rewardedVideo") return VideoAdService::instance().placement(VideoAdService::kRewardedPlacement);
  return nullptr;
}

bool AdNetworks::forceFill(const std::string& name, bool ready) {
  AdUnit* u = unit(name);
  if (!u) return false;
  if (ready) u->forceReady();
  else u->forceNotReady();
  return true;
}

bool AdNetworks::endShowing(ShowResult result) { return HouseAdScreen::get().end(result); }

void AdNetworks::tick(float realSeconds) {
  AdMobClient::instance().tick(realSeconds);
  VideoAdService::instance().tick(realSeconds);
  HouseAdScreen::get().tick(realSeconds);
  HouseAdView::refresh();
}

void AdNetworks::reset() {
  // Drops the advert on screen without calling its onEnd, so no handler hears of it.
  HouseAdScreen::get().reset();
  AdMobClient::instance().reset();
  VideoAdService::instance().reset();
}

}  // namespace lapline
