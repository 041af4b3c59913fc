/*
 * Checks the lap clock's texts and counters by loading a scene with a chosen start time and
 * stepping it frame by frame. The fixture writes that time into the scene before loading and keeps
 * a pointer to the clock component for direct reads. The static lap totals decide whether the end
 * panel follows the timer, so each test sets the total before it loads.
 */
#include <gtest/gtest.h>

#include "platform/core/Time.h"
#include "platform/ui/Text.h"
#include "race/CheckpointsLaps.h"
#include "race/CountCheckpoints.h"
#include "support/TestWorld.h"

using namespace lapline;

namespace {

class Clock : public ::testing::Test {
 protected:
  void load(float startSeconds) {
    test::SceneBuilder scene = test::SceneBuilder::fromText(R"({"objects": [
      {"name": "Clock", "components": [{"type": "CountCheckpoints", "lapTimer": "/Timer", "EndGameTimer": "/End"}]},
      {"name": "Timer", "components": [{"type": "Text"}]},
      {"name": "End", "components": [{"type": "Text", "text": "-"}]}]})");
    scene.root("Clock")["components"][0]["lapTimeCounter"] = startSeconds;
    world.load(scene);
    // Fetched anew on each load, because a test may load several scenes and the pointer has to
    // belong to the current one.
    clock = world.scene().find("/Clock")->getComponent<CountCheckpoints>();
  }
  std::string text(const char* path) { return world.scene().find(path)->getComponent<Text>()->text; }

  test::TestWorld world;
  CountCheckpoints* clock = nullptr;
};

}  // namespace

TEST_F(Clock, ShowsTheTimeBeforeThisFramesAddition) {
  CheckpointsLaps::totalLaps = 3;
  struct Row { float start; const char* shows; };
  const Row rows[] = {
      {0.0f, "0 : 0 : 0"},
      {59.9f, "0 : 0 : 59"},
      {65.3f, "0 : 1 : 5"},
      {4500.0f, "0 : 75 : 0"},  // minutes are not wrapped into hours
  };
  for (const auto& r : rows) {
    // A start of 65.3 shows one minute and 5 seconds, the fraction dropped, while the counter
    // already stands a sixtieth of a second further on.
    load(r.start);
    world.frames(1);
    EXPECT_EQ(text("/Timer"), r.shows) << r.start;
    EXPECT_NEAR(clock->lapTimeCounter, r.start + 1.0f / 60.0f, 1e-3f);
    EXPECT_EQ(text("/End"), "-");  // laps remain: the end panels keep their text
  }
}

TEST_F(Clock, MinuteTurnsOnTheFrameAfterSixtySeconds) {
  CheckpointsLaps::totalLaps = 3;
  // The first frame shows 59.99 as 59 and then adds 1/60, giving about 60.007; the second frame
  // shows that as a full minute.
  load(59.99f);
  world.frames(1);
  EXPECT_EQ(text("/Timer"), "0 : 0 : 59");
  world.frames(1);
  EXPECT_EQ(text("/Timer"), "0 : 1 : 0");
  EXPECT_EQ(clock->mint, 1);
  EXPECT_EQ(clock->sec, 0);
}

TEST_F(Clock, EndPanelFollowsOnceTheLapTotalIsReachedAndFreezesWithTime) {
  CheckpointsLaps::totalLaps = 2;
  CheckpointsLaps::completedLaps = 2;
  load(61.0f);
  world.frames(1);
  EXPECT_EQ(text("/End"), "0 : 1 : 1");
  Time::setTimeScale(0);
  // At a time scale of 1 these 120 frames would add two seconds, enough to change both texts.
  for (int i = 0; i < 120; ++i) world.frames(1);
  EXPECT_EQ(text("/Timer"), "0 : 1 : 1");
  EXPECT_EQ(text("/End"), "0 : 1 : 1");
  // This call brings the time scale back from 0 to 1.
  clock->TimeScale();
  EXPECT_FLOAT_EQ(Time::timeScale(), 1.0f);
}

// With a total of 0, no completed laps already reach it, so the end panel loses its "-" in the
// first frame.
TEST_F(Clock, NoLapTotalMakesTheEndTimerFollowFromTheStart) {
  CheckpointsLaps::totalLaps = 0;
  load(0.0f);
  world.frames(1);
  EXPECT_EQ(text("/End"), "0 : 0 : 0");
}
