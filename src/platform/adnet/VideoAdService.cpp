/*
 * Runs each placement as a load slot: construction and reset() start the loads, tick() advances
 * them and asks for the next, and show() puts a house card on screen and passes its ending to the
 * caller's handler. A missing or unready placement, or a screen already taken, reports Failed
 * before show() returns. Once a card is open, the result comes later, from its onEnd.
 */
#include "platform/adnet/VideoAdService.h"

#include <exception>

#include "platform/adnet/HouseAdScreen.h"
#include "platform/adnet/HouseAdView.h"
#include "platform/core/Log.h"

namespace lapline {

VideoAdService& VideoAdService::instance() {
  static VideoAdService s;
  return s;
}

VideoAdService::VideoAdService() {
  placements_.emplace("", AdUnit(kLoadSeconds));
  placements_.emplace(kRewardedPlacement, AdUnit(kLoadSeconds));
  reset();
}

AdUnit* VideoAdService::placement(const std::string& placementId) {
  auto it = placements_.find(placementId);
  return it == placements_.end() ? nullptr : &it->second;
}

bool VideoAdService::isReady(const std::string& placementId) const {
  auto it = placements_.find(placementId);
  return it != placements_.end() && it->second.ready();
}

void VideoAdService::report(const ShowOptions& options, ShowResult r) {
  if (!options.resultCallback) return;
  // The handler is game code; nothing it throws may reach the frame loop.
  try {
    options.resultCallback(r);
  } catch (const std::exception& e) {
    Log::error(std::string("Video ads: the result handler failed: ") + e.what());
  }
}

void VideoAdService::show(const std::string& placementId, ShowOptions options) {
  std::string shownName = placementId.empty() ? "the default placement" : "placement '" + placementId + "'";
  AdUnit* unit = placement(placementId);
  if (!unit || !unit->ready()) {
    Log::warning("Video ads: " + shownName + (unit ? " is not ready" : " does not exist"));
    report(options, ShowResult::Failed);
    return;
  }
  HouseAdScreen::Ad card;
  card.kind = HouseAdScreen::Ad::Kind::Video;
  card.network = "Video ads";
  // The counter moves on even if open() then refuses the card. The first show after a reset asks
  // for headline 2, the next for 3.
  card.headline = HouseAdScreen::headline(2 + shown_++);
  card.rewarded = placementId == kRewardedPlacement;
  card.seconds = kVideoSeconds;
  // The closure holds its own copy of the options, so the caller's may be gone when the video
  // ends. endShow() comes before the handler, so game code called there finds this show already
  // closed.
  card.onEnd = [this, placementId, options](ShowResult r) {
    if (AdUnit* u = placement(placementId)) u->endShow();
    HouseAdView::refresh();
    report(options, r);
  };
  if (!HouseAdScreen::get().open(std::move(card))) {
    Log::warning("Video ads: another advert is on screen");
    report(options, ShowResult::Failed);
    return;
  }
  // Reached only once open() has accepted the card; a refused one leaves the unit as it was.
  unit->beginShow();
  HouseAdView::refresh();
}

void VideoAdService::tick(float realSeconds) {
  for (auto& [id, unit] : placements_) {
    unit.tick(realSeconds);
    unit.requestLoad();
  }
}

void VideoAdService::reset() {
  for (auto& [id, unit] : placements_) {
    unit.reset();
    unit.requestLoad();
  }
  shown_ = 0;
}

}  // namespace lapline
