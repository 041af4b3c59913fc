#pragma once
#include <string>
#include <vector>

#include "platform/adnet/AdMobClient.h"
#include "platform/adnet/ShowOptions.h"
#include "platform/scene/Behaviour.h"
#include "platform/scene/Binding.h"
#include "platform/scene/Object.h"

namespace lapline {

// The ad broker of a scene: shows adverts of AdMob and of the video ads service, each
// operation with its own order of preference and fallback, and pays 1000 "Coins" for a
// rewarded video of the video ads service watched to the end. Its operations are bound to the
// scene's controls. It listens to the AdMob client's four event lists while it exists; a
// broker that is destroyed takes its handlers with it, so each event reaches the live broker
// only.
class ads_code : public Behaviour {
 public:
  static constexpr const char* kBannerName = "defaultBanner";
  static constexpr int kRewardCoins = 1000;

  // The broker of the current scene, published on its first frame.
  static inline Handle<ads_code> instance;
  // The process-wide AdMob client, fetched on the first frame.
  AdMobClient* ad = nullptr;

  // Scene wiring for the offers that wait on a rewarded video (designer data):
  // onRewardFinished runs when a rewarded video of the video ads service shown by this broker
  // is watched to the end (after the coins); onRewardEnded runs once that rewarded video is
  // over whatever its result, once an AdMob rewarded video it showed has closed, and when a
  // rewarded operation found nothing to show.
  std::vector<Binding> onRewardFinished;
  std::vector<Binding> onRewardEnded;

  void onFirstFrame() override;
  void onDestroy() override;

  void initAdmob();
  void show_abmob_banner_top();
  void show_abmob_banner_bottom();
  void hide_abmob_banner();
  void show_abmob_init();
  void AdMob_Video();
  void ShowVideoAdmob();
  void show_video_ads();
  void show_video_rewarded();
  void Rewarded_AdMob_Video();
  void Facebook_Admob_video() {}
  void Facebook_Video_AdMob() {}
  void Facebook_Admob() {}

  // The result of a video of the video ads service shown with this broker as its handler.
  void HandleShowResult(ShowResult result);
  void onBannerEvent(const std::string& eventName, const std::string& msg);
  void onInterstitialEvent(const std::string& eventName, const std::string& msg);
  void onRewardedVideoEvent(const std::string& eventName, const std::string& msg);
  void onNativeBannerEvent(const std::string& eventName, const std::string& msg);

  // The log lines and coins of a result; what HandleShowResult does before the wiring, and
  // all that is left to do when the broker that showed the video is gone before it ends.
  static void settleResult(ShowResult result);

 private:
  AdMobClient& client();
  bool addsRemoved() const;
  void addHandlers();
  void removeHandlers();
  void showRewardedVideoWithResult();
  void runWiring(const std::vector<Binding>& list, const char* what);

  int bannerHandler_ = 0, interstitialHandler_ = 0, rewardedHandler_ = 0, nativeHandler_ = 0;
  bool awaitingAdMobReward_ = false;  // an AdMob rewarded video this broker showed is up
};

}  // namespace lapline
