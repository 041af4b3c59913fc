#pragma once
#include <vector>

namespace lapline {

// Where one car stands in the race, as the order of places needs it.
struct RaceStanding {
  int laps = 0;           // laps completed
  int checkpoint = 0;     // the checkpoint to pass next within the lap (= checkpoints passed)
  float toNext = 0;       // m along the racing line to that checkpoint
  bool finished = false;  // completed the last lap
  float finishTime = 0;   // s of race time at the finish; only when finished
};

// The order of places: finished cars first, by finish time; then more laps, then more
// checkpoints passed in the lap, then less way to the next checkpoint. Cars equal on all of
// these keep their order in the list (the grid's), so places never flicker between equals.
class RaceOrder {
 public:
  // Indices into `cars`, first place first.
  static std::vector<int> rank(const std::vector<RaceStanding>& cars);
  // True when `a` is ahead of `b` (strictly).
  static bool ahead(const RaceStanding& a, const RaceStanding& b);
};

}  // namespace lapline
