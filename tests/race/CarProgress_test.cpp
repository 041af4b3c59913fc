// Following a car along the racing line: its distance along the line, the checkpoints it
// passes and its laps.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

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

TEST(RacingLine, TheWindowedSearchAnswersAsAScanOfTheWholeLine) {
  // A wobbly loop of unevenly spaced points (a few metres to 40 m apart), with a hairpin whose
  // two stretches run 6 m apart, and a plain square whose points lie 100 m apart.
  std::vector<Vector3> loop;
  for (int i = 0; i < 90; ++i) {
    const float a = 6.2831853f * (i + 0.4f * std::sin(i * 1.7f)) / 90;
    const float r = 300 + 25 * std::sin(5 * a);
    loop.push_back({r * std::cos(a), 0, r * std::sin(a)});
  }
  loop.insert(loop.begin() + 40, {{-200, 0, 340}, {-200, 0, 346}});
  struct Case {
    RacingLine line;
    Vector3 centre;
    float radius;  // the points tried lie round this circle, some on the line, some beside it
  };
  const Case cases[] = {{RacingLine(loop), {0, 0, 0}, 300}, {square(), {50, 0, 50}, 60}};
  for (const auto& [line, centre, radius] : cases) {
    const float L = line.length();
    // Hints all round the line, just either side of the seam, outside [0, L) and on a point.
    std::vector<float> hints{0, 1e-4f, L - 1e-4f, -30, L + 70, 2 * L + 5, -L - 10, 50, 100};
    for (int k = 0; k < 60; ++k) hints.push_back(L * k / 60.0f + 0.37f * k);
    for (float near : hints)
      for (int k = 0; k < 40; ++k) {
        // Points on the line, beside it, near the hairpin and lost far off it.
        const float a = 0.157f * k;
        const float r = k % 4 == 3 ? 3 * radius : radius * (0.8f + 0.04f * static_cast<float>(k % 11));
        const Vector3 p = centre + Vector3{r * std::cos(a), 3, r * std::sin(a)};
        ASSERT_EQ(line.project(p, near), line.projectScanningWholeLine(p, near))
            << "hint " << near << ", point " << p.x << "," << p.z;
      }
  }
}

// A line of close points (a real track's waypoints, 1-3 m apart, some repeated) far from the
// origin, where the windowed search passes over most segments: points just beside the line,
// midway between its points, on a tight S where its stretches come within a few metres, and
// just inside and outside the distance that sends it to a whole search.
TEST(RacingLine, TheWindowedSearchPassingOverFarSegmentsAnswersAsAScan) {
  std::vector<Vector3> pts;
  for (int i = 0; i < 1200; ++i) {
    const float a = 6.2831853f * (i + 0.3f * std::sin(i * 0.9f)) / 1200;
    const float r = 400 + 60 * std::sin(3 * a) + (i % 200 < 6 ? -390 * std::sin(3.1415927f * (i % 200) / 6) : 0);
    pts.push_back({2500 + r * std::cos(a), 40, -1800 + r * std::sin(a)});
    if (i % 97 == 0) pts.push_back(pts.back());
  }
  const RacingLine line(pts);
  const float L = line.length();
  for (int k = 0; k < 3000; ++k) {
    const Vector3& a = pts[(k * 7) % pts.size()];
    const Vector3& b = pts[(k * 7 + 1) % pts.size()];
    const float side = std::array<float, 8>{0, 0.01f, -0.5f, 3, -8, 29.9f, 30.1f, -45}[k % 8];
    const Vector3 p = (a + b) * 0.5f + Vector3{side * 0.6f, 1, side * 0.8f};
    const float truth = line.project(p);
    for (const float near : {truth, truth - 40, truth + 120, truth + 260, std::fmod(truth + L / 2, L), -truth}) {
      ASSERT_EQ(line.project(p, near), line.projectScanningWholeLine(p, near)) << "point " << k << ", hint " << near;
    }
  }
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
