/*
 * Advances the real and game clocks together, one frame per call. beginFrame derives each step
 * from rounded running sums, while beginFrameExact adds whole microseconds and rewrites those
 * sums, so calls to the two can be mixed without a jump.
 */
#include "platform/core/Time.h"

#include <algorithm>
#include <cmath>

namespace lapline {

int64_t Time::beginFrame(double realSeconds) {
  realSeconds = std::clamp(realSeconds, 0.0, kMaxRealFrameUs * 1e-6);
  // The clocks are rounded sums, not sums of rounded steps, so sixty frames of 1/60 s are
  // exactly one second.
  realSec_ += realSeconds;
  int64_t newReal = std::llround(realSec_ * 1e6);
  // Steps absorb the rounding: frames of 1/60 s count 16667, 16666, 16667, together 50000.
  realFrameUs_ = newReal - realUs_;
  realUs_ = newReal;
  gameSec_ += realSeconds * static_cast<double>(scale_);
  int64_t newGame = std::llround(gameSec_ * 1e6);
  frameUs_ = newGame - gameUs_;
  gameUs_ = newGame;
  ++frame_;
  return frameUs_;
}

int64_t Time::beginFrameExact(int64_t realUs, int64_t gameUs) {
  realUs = std::clamp<int64_t>(realUs, 0, kMaxRealFrameUs);
  gameUs = std::max<int64_t>(gameUs, 0);
  realUs_ += realUs;
  gameUs_ += gameUs;
  realSec_ = static_cast<double>(realUs_) * 1e-6;
  gameSec_ = static_cast<double>(gameUs_) * 1e-6;
  realFrameUs_ = realUs;
  frameUs_ = gameUs;
  ++frame_;
  return frameUs_;
}

void Time::reset() {
  gameUs_ = realUs_ = frameUs_ = realFrameUs_ = 0;
  gameSec_ = realSec_ = 0;
  scale_ = 1.0f;
  frame_ = 0;
  targetFps_ = -1;
}

}  // namespace lapline
