#include "race/CarProgress.h"

namespace lapline {

int CarProgress::moveTo(float s, const RacingLine& line, const std::vector<float>& checkpoints) {
  const float moved = line.ahead(s_, s);
  const float from = s_;
  s_ = s;
  if (checkpoints.empty() || moved > kLongestMove) return 0;  // backwards reads as nearly a lap
  int completed = 0;
  // Every checkpoint within the stretch driven is passed, in order.
  for (size_t guard = 0; guard < checkpoints.size(); ++guard) {
    const float toCheckpoint = line.ahead(from, checkpoints[next_]);
    if (toCheckpoint > moved || (toCheckpoint == 0 && moved == 0)) break;
    if (++next_ == static_cast<int>(checkpoints.size())) {
      next_ = 0;
      ++laps_;
      ++completed;
    }
  }
  return completed;
}

}  // namespace lapline
