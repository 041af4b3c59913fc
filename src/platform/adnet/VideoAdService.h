#pragma once
#include <map>
#include <string>

#include "platform/adnet/AdUnit.h"
#include "platform/adnet/ShowOptions.h"

namespace lapline {

// The engine's video ads service, offline: one per process, with two placements of house
// videos, the default one (no name) and "rewardedVideo". It sets itself up: each placement
// loads as soon as the service runs and again after each show, and is ready a short
// real-time delay later. A shown video covers the screen through HouseAdScreen, counts down
// and can be skipped; the show options' result handler then gets Finished or Skipped, or
// Failed at once when the placement cannot be shown.
class VideoAdService {
 public:
  static constexpr const char* kRewardedPlacement = "rewardedVideo";
  static constexpr float kLoadSeconds = 2.0f;
  static constexpr float kVideoSeconds = 10.0f;

  static VideoAdService& instance();

  // An empty placement id is the default placement.
  bool isReady(const std::string& placementId = {}) const;
  void show(const std::string& placementId = {}, ShowOptions options = {});

  // A placement's slot, for forcing its fill; null for a placement the service does not have.
  AdUnit* placement(const std::string& placementId);

  // Real time passes: loads finish, empty placements load again.
  void tick(float realSeconds);
  // Back to a freshly started service, both placements loading.
  void reset();

 private:
  VideoAdService();
  static void report(const ShowOptions& options, ShowResult r);
  std::map<std::string, AdUnit> placements_;
  unsigned shown_ = 0;
};

}  // namespace lapline
