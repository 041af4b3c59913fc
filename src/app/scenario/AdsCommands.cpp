// The scenario commands that force the offline ad networks' fill: which slots are ready, and how
// the advert on screen ends.
#include "app/scenario/ScenarioContext.h"
#include "platform/adnet/AdNetworks.h"

namespace lapline::scenario {
namespace {

using Args = std::vector<std::string>;

ShowResult resultWord(const std::string& w) {
  if (w == "finished") return ShowResult::Finished;
  if (w == "skipped") return ShowResult::Skipped;
  if (w == "failed") return ShowResult::Failed;
  throw Malformed("ads result takes finished, skipped or failed, not '" + w + "'");
}

[[maybe_unused]] const bool registered = [] {
  // ads NETWORK ready|notready
  Commands::action("ads", 2, 2, [](Context&, const Args& a) {
    if (a[1] != "ready" && a[1] != "notready") throw Malformed("ads " + a[0] + " takes ready or notready, not '" + a[1] + "'");
    if (!AdNetworks::forceFill(a[0], a[1] == "ready"))
      throw Malformed("unknown ad network '" + a[0] +
                      "' (one of: admob-interstitial, admob-rewarded, video-default, video-rewardedVideo)");
  });
  // ads result finished|skipped|failed
  Commands::action("ads result", 1, 1, [](Context&, const Args& a) {
    if (!AdNetworks::endShowing(resultWord(a[0]))) throw CheckError("no advert is on screen");
  });
  return true;
}();

}  // namespace
}  // namespace lapline::scenario
