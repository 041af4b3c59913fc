// Following a car along the racing line: its distance along the line, the checkpoints it
// passes and its laps.
#include <gtest/gtest.h>

#include <cmath>

#include "race/CarProgress.h"

namespace lapline {
namespace {

// A 100 m × 100 m square driven anticlockwise seen from above: 400 m round.
RacingLine square() { return RacingLine({{0, 0, 0}, {100, 0, 0}, {100, 0, 100}, {0, 0, 100}}); }

TEST(RacingLine, MeasuresAlongTheLine) {
  RacingLine line = square();
  EXPECT_FLOAT_EQ(line.length(), 400);
  EXPECT_NEAR(line.project({50, 0, -3}), 50, 1e-3);      // beside the first side
  EXPECT_NEAR(line.project({104, 7, 30}), 130, 1e-3);    // the height is ignored
  EXPECT_NEAR(line.project({0, 0, 40}), 360, 1e-3);      // the last side runs back to the start
  EXPECT_NEAR(line.ahead(390, 10), 20, 1e-3);            // across the start
  EXPECT_NEAR(line.ahead(10, 390), 380, 1e-3);
  EXPECT_FALSE(RacingLine({{1, 0, 1}}).valid());
  EXPECT_FALSE(RacingLine({{1, 0, 1}, {1, 5, 1}}).valid());  // one point seen from above
}

TEST(RacingLine, AHintKeepsACarOnItsOwnStretch) {
  // A hairpin: two stretches 8 m apart, 400 m apart along the line.
  RacingLine line({{0, 0, 0}, {200, 0, 0}, {200, 0, 8}, {0, 0, 8}});
  const Vector3 between{100, 0, 3.9f};  // nearer the far stretch than its own by a hair
  EXPECT_NEAR(line.project(between), 100, 1e-3);
  EXPECT_NEAR(line.project({100, 0, 4.1f}), 308, 1e-3);
  EXPECT_NEAR(line.project({100, 0, 4.1f}, 95), 100, 1e-3);  // the hint says: still on the way out
}

TEST(CarProgress, PassesCheckpointsInOrderAndCountsLaps) {
  RacingLine line = square();
  const std::vector<float> checkpoints{60, 160, 260, 380};  // the last one ends the lap
  CarProgress car;
  car.start(20);
  int laps = 0;
  for (float s = 20; s < 20 + 2 * 400 + 1; s += 2) laps += car.moveTo(std::fmod(s, 400.0f), line, checkpoints);
  EXPECT_EQ(laps, 2);
  EXPECT_EQ(car.laps(), 2);
  EXPECT_EQ(car.nextCheckpoint(), 0);  // back at 20 m: the first checkpoint is next again
}

TEST(CarProgress, BackwardsAndJumpsPassNothing) {
  RacingLine line = square();
  const std::vector<float> checkpoints{60, 160, 260, 380};
  CarProgress car;
  car.start(50);
  car.moveTo(59, line, checkpoints);
  car.moveTo(61, line, checkpoints);  // past the first checkpoint
  EXPECT_EQ(car.nextCheckpoint(), 1);
  car.moveTo(55, line, checkpoints);  // backs over it again
  car.moveTo(62, line, checkpoints);  // and forwards: no second pass, no skip
  EXPECT_EQ(car.nextCheckpoint(), 1);
  car.moveTo(170, line, checkpoints);  // put back 108 m further on: passes nothing
  EXPECT_EQ(car.nextCheckpoint(), 1);
  EXPECT_EQ(car.laps(), 0);
  car.moveTo(150, line, checkpoints);  // the next checkpoint is still the one to pass
  car.moveTo(165, line, checkpoints);
  EXPECT_EQ(car.nextCheckpoint(), 2);
}

}  // namespace
}  // namespace lapline
