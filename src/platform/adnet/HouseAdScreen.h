#pragma once
#include <functional>
#include <string>

#include "platform/adnet/ShowOptions.h"

namespace lapline {

// The one full-screen slot that the offline networks share: at most one interstitial or
// video covers the screen at a time. A video counts down in real time, so it also runs while
// the game's time scale is 0, and ends Finished at zero; the player may skip it at any time.
// An interstitial stays until the player closes it. Drawn by HouseAdView.
class HouseAdScreen {
 public:
  struct Ad {
    enum class Kind { Interstitial, Video };
    Kind kind = Kind::Interstitial;
    std::string network;   // named on the card: "AdMob", "Video ads"
    std::string headline;  // the house advert's line
    bool rewarded = false;
    float seconds = 0;     // a video's length, real seconds
    // Called once when the advert leaves the screen: Finished (watched to the end, or an
    // interstitial closed), Skipped, or Failed.
    std::function<void(ShowResult)> onEnd;
  };

  static HouseAdScreen& get();

  bool showing() const { return showing_; }
  const Ad& current() const { return ad_; }
  float secondsLeft() const { return left_; }
  // Whole seconds left, as the card shows them (rounded up).
  int countdown() const;

  // Puts the advert on screen; false (and nothing changes) while another is up.
  bool open(Ad ad);
  // Takes the advert off the screen and reports `result` to it; false when none is up.
  // The slot is free again before the report, so the report may open the next advert.
  bool end(ShowResult result);
  // What the card's button does: close an interstitial (Finished), skip a video (Skipped).
  bool dismiss();
  void tick(float realSeconds);
  // Drops the advert without a report (a fresh engine).
  void reset();

  // The house adverts the offline networks take turns with.
  static const std::string& headline(unsigned n);

 private:
  Ad ad_;
  bool showing_ = false;
  float left_ = 0;
};

}  // namespace lapline
