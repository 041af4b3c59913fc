#pragma once
#include <string>

#include "platform/adnet/ShowOptions.h"

namespace lapline {

class AdUnit;

// The offline networks as one: the clock that drives their loads and countdowns, and the
// forced fill that tests and scenario scripts use.
class AdNetworks {
 public:
  // A slot whose fill can be forced, by its script name: "admob-interstitial", "admob-rewarded",
  // "video-default", "video-rewardedVideo". Null for any other name.
  static AdUnit* unit(const std::string& name);
  // Forces a slot ready (now, and with fill from now on) or not ready (and no fill); false
  // for an unknown name.
  static bool forceFill(const std::string& name, bool ready);
  // Ends the full-screen advert on screen with this result, at once; false when none is up.
  static bool endShowing(ShowResult result);

  // Real time passes (the engine's unscaled frame time): loads, banners and countdowns.
  static void tick(float realSeconds);
  // Every network back to process start, no handlers, nothing on screen.
  static void reset();
};

}  // namespace lapline
