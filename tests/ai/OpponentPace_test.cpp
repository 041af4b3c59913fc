#include "ai/OpponentPace.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/store/Store.h"
#include "platform/vehicle/AICarController.h"
#include "state/Difficulty.h"
#include "support/TestWorld.h"

using namespace lapline;

// The stored key as the race reads it: 1, 2, 3 are easy, normal, hard; anything else is normal.
TEST(DifficultyCurve, StoredValuesAndBadOnesReadAsNormal) {
  test::TestWorld w;
  EXPECT_EQ(DifficultyCurve::stored(), Difficulty::Normal) << "absent";
  struct Case { int value; Difficulty want; } cases[] = {
      {1, Difficulty::Easy}, {2, Difficulty::Normal}, {3, Difficulty::Hard},
      {0, Difficulty::Normal}, {4, Difficulty::Normal}, {-1, Difficulty::Normal}, {1 << 30, Difficulty::Normal}};
  for (const Case& c : cases) {
    Store::setInt("Difficulty", c.value);
    EXPECT_EQ(DifficultyCurve::stored(), c.want) << c.value;
  }
  Store::setString("Difficulty", "hard");
  EXPECT_EQ(DifficultyCurve::stored(), Difficulty::Normal) << "a string";
  DifficultyCurve::store(Difficulty::Easy);
  EXPECT_EQ(Store::getInt("Difficulty"), 1);
}

// Hard is the tracks' own strength everywhere; easy and normal rise track by track and stay in
// order; a scene outside the season's tracks keeps its cars as they are.
TEST(DifficultyCurve, RisesTrackByTrackAndKeepsItsOrder) {
  for (int track = 1; track <= DifficultyCurve::kTracks; ++track) {
    const float easy = DifficultyCurve::pace(Difficulty::Easy, track);
    const float normal = DifficultyCurve::pace(Difficulty::Normal, track);
    EXPECT_EQ(DifficultyCurve::pace(Difficulty::Hard, track), 1.0f) << track;
    EXPECT_LT(easy, normal) << track;
    EXPECT_LE(normal, 1.0f) << track;
    EXPECT_GT(easy, 0.5f) << track;
    if (track > 1) {
      EXPECT_GT(easy, DifficultyCurve::pace(Difficulty::Easy, track - 1)) << track;
      EXPECT_GT(normal, DifficultyCurve::pace(Difficulty::Normal, track - 1)) << track;
    }
  }
  for (int outside : {-1, 0, DifficultyCurve::kTracks + 1})
    for (Difficulty d : {Difficulty::Easy, Difficulty::Normal, Difficulty::Hard})
      EXPECT_EQ(DifficultyCurve::pace(d, outside), 1.0f) << outside;
}

// On its first frame the opponent's planning is scaled by the pace of the stored difficulty on
// this track: the straight's speed and the slowest corner's by the pace, the grip by its square.
TEST(OpponentPace, ScalesTheDriversPlanningOnceByTrackAndDifficulty) {
  struct Case { int stored; int track; } cases[] = {{1, 1}, {2, 1}, {2, 7}, {3, 4}, {1, 7}, {0, 3}, {1, 0}, {1, 8}};
  for (const Case& c : cases) {
    test::TestWorld w(LAPLINE_FIXTURES, std::string(LAPLINE_FIXTURES) + "/ai/pace_scenes.json");
    Store::setInt("Difficulty", c.stored);
    ASSERT_EQ(w.engine().loadSceneNow(c.track), "");
    w.frames(3);
    const float pace = DifficultyCurve::pace(DifficultyCurve::stored(), c.track);
    auto* ai = w.scene().find("/Opponent")->getComponent<AICarController>();
    const std::string at = "stored " + std::to_string(c.stored) + ", track " + std::to_string(c.track);
    EXPECT_FLOAT_EQ(w.scene().find("/Opponent")->getComponent<OpponentPace>()->appliedPace, pace) << at;
    EXPECT_FLOAT_EQ(ai->maxSpeed, 110 * pace) << at;
    EXPECT_FLOAT_EQ(ai->minCornerSpeed, 25 * pace) << at;
    EXPECT_FLOAT_EQ(ai->cornerGrip, 0.6f * pace * pace) << at;
    EXPECT_TRUE(w.loggedContaining("OpponentPace on /NoDriver: no AICarController")) << at;
    EXPECT_EQ(w.errorCount(), 0) << at;
  }
}
