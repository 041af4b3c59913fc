// The order of places from laps, checkpoints, the gap along the racing line and the finish.
#include <gtest/gtest.h>

#include "race/RaceOrder.h"

namespace lapline {
namespace {

// The third value is the way left to the next checkpoint, so smaller is better; the finish time is
// just filled with 0 for a car still racing.
RaceStanding racing(int laps, int checkpoint, float toNext) { return {laps, checkpoint, toNext, false, 0}; }
RaceStanding finished(float time, int laps = 3) { return {laps, 0, 0, true, time}; }

TEST(RaceOrder, PlacesAsATable) {
  struct Case {
    const char* what;
    std::vector<RaceStanding> cars;
    // Indices into cars, first place first. In the season race car 1 has finished and leads, car 2
    // follows with 2 laps, and cars 3 and 0 are level on 1 lap and checkpoint 2, so 10 to go beats
    // 30: 1, 2, 3, 0.
    std::vector<int> order;
  } cases[] = {
      {"more laps lead, whatever the checkpoint", {racing(1, 4, 5), racing(2, 0, 90)}, {1, 0}},
      {"same lap: more checkpoints lead", {racing(1, 1, 2), racing(1, 3, 80)}, {1, 0}},
      {"same checkpoint: less way to it leads", {racing(1, 2, 40), racing(1, 2, 12.5f)}, {1, 0}},
      {"equals keep the grid's order", {racing(0, 0, 30), racing(0, 0, 30), racing(0, 0, 30)}, {0, 1, 2}},
      {"a tie is broken by the list, not swapped", {racing(2, 1, 7), racing(2, 1, 7), racing(2, 1, 6)}, {2, 0, 1}},
      {"finished beats any car still racing", {racing(5, 4, 0), finished(90)}, {1, 0}},
      {"finished cars by their time", {finished(95.5f), finished(91), finished(93)}, {1, 2, 0}},
      {"four cars of a season race",
       {racing(1, 2, 30), finished(120), racing(2, 0, 100), racing(1, 2, 10)},
       {1, 2, 3, 0}},
      {"one car", {racing(0, 0, 0)}, {0}},
      {"no car", {}, {}},
  };
  for (const Case& c : cases) EXPECT_EQ(RaceOrder::rank(c.cars), c.order) << c.what;
}

// A standing is not ahead of its equal, as a sort's comparison requires, whether the cars are
// racing or finished.
TEST(RaceOrder, AheadIsStrict) {
  EXPECT_FALSE(RaceOrder::ahead(racing(1, 1, 5), racing(1, 1, 5)));
  EXPECT_FALSE(RaceOrder::ahead(finished(80), finished(80)));
}

}  // namespace
}  // namespace lapline
