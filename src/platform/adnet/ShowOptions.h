#pragma once
#include <functional>

namespace lapline {

// How a video of the video ads service ended.
enum class ShowResult {
  Failed,    // it could not be shown (nothing loaded, unknown placement, another advert up)
  Skipped,   // the player skipped it before the end
  Finished,  // watched to the end
};

const char* showResultName(ShowResult r);

// What the video ads service is told when it shows a placement.
struct ShowOptions {
  // Called once, when the video ends (or at once, with Failed, when it cannot be shown).
  std::function<void(ShowResult)> resultCallback;
};

}  // namespace lapline
