#pragma once
#include <map>
#include <string>
#include <vector>

#include "platform/adnet/AdEventHandlers.h"
#include "platform/adnet/AdPosition.h"
#include "platform/adnet/AdSize.h"
#include "platform/adnet/AdUnit.h"
#include "platform/adnet/HouseAdScreen.h"

namespace lapline {

// The AdMob client, offline: one per process, serving the game's own house adverts. Banners
// are kept by instance name and drawn by HouseAdView; the interstitial and the rewarded video
// each load on request (ready after a short real-time delay) and cover the screen through
// HouseAdScreen. Every step is reported to the matching event list, as the online client does.
//
// Events (name, message):
//   banner:        "onAdLoaded" (instance name), "onAdFailedToLoad" (why)
//   interstitial:  "onAdLoaded", "onAdFailedToLoad" (why), "onAdOpened", "onAdClosed",
//                  "onAdFailedToShow" (why)
//   rewarded video: "onRewardedVideoAdLoaded", "onRewardedVideoAdFailedToLoad" (why),
//                  "onRewardedVideoAdOpened", "onRewardedVideoStarted", "onRewarded" (the
//                  reward, "1 coin"), "onRewardedVideoAdClosed", "onRewardedVideoAdFailedToShow"
// Messages are empty unless noted.
class AdMobClient {
 public:
  static constexpr float kBannerLoadSeconds = 0.5f;
  static constexpr float kInterstitialLoadSeconds = 1.0f;
  static constexpr float kRewardedLoadSeconds = 1.0f;
  static constexpr float kRewardedVideoSeconds = 10.0f;

  // AdMob's gender codes for targeting.
  static constexpr int kGenderUnknown = 0;
  static constexpr int kGenderMale = 1;
  static constexpr int kGenderFemale = 2;

  struct Banner {
    AdSize size;
    AdPosition position = AdPosition::TopCenter;
    int marginY = 0;         // reference pixels away from the edge it sits on
    bool loaded = false;     // drawn once loaded
    float loadLeft = 0;      // real seconds
    std::string headline;
  };

  static AdMobClient& instance();

  AdEventHandlers bannerEventHandler;
  AdEventHandlers interstitialEventHandler;
  AdEventHandlers rewardedVideoEventHandler;
  AdEventHandlers nativeBannerEventHandler;

  // --- set-up and targeting ---
  // May be called again (each scene's broker does); the last identifiers count. An empty
  // identifier makes that kind of advert fail to load, with the reason in its event.
  void initAdmob(const std::string& bannerUnitId, const std::string& interstitialUnitId);
  bool initialised() const { return initialised_; }
  const std::string& bannerUnitId() const { return bannerId_; }
  const std::string& interstitialUnitId() const { return interstitialId_; }
  void setTesting(bool on) { testing_ = on; }
  bool testing() const { return testing_; }
  void setGender(int gender) { gender_ = gender; }
  int gender() const { return gender_; }
  void setKeywords(std::vector<std::string> keywords) { keywords_ = std::move(keywords); }
  const std::vector<std::string>& keywords() const { return keywords_; }

  // --- banners ---
  // Shows (or moves) the banner of that name; a new one loads first.
  void showBannerRelative(AdSize size, AdPosition position, int marginY, const std::string& instanceName);
  void removeBanner(const std::string& instanceName);
  const std::map<std::string, Banner>& banners() const { return banners_; }

  // --- interstitial ---
  bool isInterstitialReady() const { return interstitial_.ready(); }
  void loadInterstitial();
  void showInterstitial();

  // --- rewarded video ---
  bool isRewardedVideoReady() const { return rewarded_.ready(); }
  void loadRewardedVideo();
  void showRewardedVideo();

  // Tests and scripts force readiness here.
  AdUnit& interstitialUnit() { return interstitial_; }
  AdUnit& rewardedUnit() { return rewarded_; }

  // Real time passes: loads finish.
  void tick(float realSeconds);
  // Back to a client nobody has set up, with no handlers (a fresh engine).
  void reset();

 private:
  std::string loadRefusal(const std::string& unitId) const;
  bool showCard(HouseAdScreen::Ad card, AdUnit& unit, AdEventHandlers& events, const char* failedToShow);
  void tickBanners(float realSeconds);

  bool initialised_ = false;
  std::string bannerId_, interstitialId_;
  bool testing_ = false;
  int gender_ = kGenderUnknown;
  std::vector<std::string> keywords_;
  std::map<std::string, Banner> banners_;
  AdUnit interstitial_{kInterstitialLoadSeconds};
  AdUnit rewarded_{kRewardedLoadSeconds};
  unsigned shown_ = 0;  // house adverts shown, to take turns
};

}  // namespace lapline
