/*
 * Holds the single full-screen advert from open() until end(), which the countdown, the card's
 * button and forced endings all go through. That one path is what makes onEnd run once per advert.
 */
#include "platform/adnet/HouseAdScreen.h"

#include <cmath>
#include <vector>

namespace lapline {

const char* showResultName(ShowResult r) {
  switch (r) {
    case ShowResult::Failed: return "failed";
    case ShowResult::Skipped: return "skipped";
    case ShowResult::Finished: return "finished";
  }
  return "?";
}

HouseAdScreen& HouseAdScreen::get() {
  static HouseAdScreen s;
  return s;
}

// The small subtraction keeps float residue from rounding up a second: 9.00005 left shows 9, while
// 9.5 shows 10.
int HouseAdScreen::countdown() const { return static_cast<int>(std::ceil(std::max(0.0f, left_) - 1e-4f)); }

bool HouseAdScreen::open(Ad ad) {
  if (showing_) return false;
  ad_ = std::move(ad);
  left_ = ad_.kind == Ad::Kind::Video ? ad_.seconds : 0.0f;
  showing_ = true;
  return true;
}

bool HouseAdScreen::end(ShowResult result) {
  if (!showing_) return false;
  // Moved to a local so that onEnd stays alive while it runs, even if it opens another advert and
  // overwrites ad_.
  Ad done = std::move(ad_);
  ad_ = Ad{};
  showing_ = false;
  left_ = 0;
  if (done.onEnd) done.onEnd(result);
  return true;
}

bool HouseAdScreen::dismiss() {
  if (!showing_) return false;
  return end(ad_.kind == Ad::Kind::Interstitial ? ShowResult::Finished : ShowResult::Skipped);
}

void HouseAdScreen::tick(float realSeconds) {
  if (!showing_ || ad_.kind != Ad::Kind::Video) return;
  left_ -= realSeconds;
  // A hair of tolerance so that N frames of 1/60 s end a video of N/60 s on the last one.
  if (left_ <= 1e-4f) end(ShowResult::Finished);
}

void HouseAdScreen::reset() {
  ad_ = Ad{};
  showing_ = false;
  left_ = 0;
}

const std::string& HouseAdScreen::headline(unsigned n) {
  static const std::vector<std::string> lines = {
      "Lapline Pro: every track open, no adverts",
      "New in Lapline: the night circuit",
      "Race your friends in Lapline knockout",
      "Rate Lapline and tell us what to build next",
  };
  // Wraps round the four lines: n = 5 gives index 1.
  return lines[n % lines.size()];
}

}  // namespace lapline
