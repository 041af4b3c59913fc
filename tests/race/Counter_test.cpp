/*
 * Plays the start countdown against game time and checks what it shows, which cars it releases and
 * when the panels change. A generated scene holds five frozen cars with different controller and
 * engine settings, so that each change can be traced to the countdown. The fixture loads it, runs
 * one frame and measures later times from there. Other tests stop time in the middle, hold it at
 * zero from the beginning, or switch on the one-against-one mode.
 */
#include <gtest/gtest.h>

#include "platform/core/Time.h"
#include "platform/physics/RigidBody.h"
#include "platform/vehicle/CarController.h"
#include "race/Counter.h"
#include "state/StaticVars.h"
#include "support/TestWorld.h"

using namespace lapline;

namespace {

// A body held in the air with a car controller on it, switched as the countdown finds it.
Json car(const char* name, bool controllerOn, bool engine) {
  // FreezeAll is also the mark that frozen() looks for, so a car counts as released as soon as its
  // constraints differ from it.
  return {{"name", name},
          {"position", {0, 5, 0}},
          {"components", Json::array({{{"type", "RigidBody"}, {"constraints", "FreezeAll"}, {"useGravity", false}},
                                      {{"type", "CarController"}, {"enabled", controllerOn}, {"engineRunning", engine}}})}};
}

// The player starts with controller and engine on, the three enemies with the engine alone, and
// the one-against-one car with neither. The last is therefore the only car whose engine flag can
// show that the countdown started it.
std::string scene() {
  test::SceneBuilder b = test::SceneBuilder::fromText(R"({"objects": [
    {"name": "CounterPanel", "components": [{"type": "Counter", "Three": "/CounterPanel/Three", "Two": "/CounterPanel/Two",
       "One": "/CounterPanel/One", "GO": "/CounterPanel/GO", "enemyCar1": "/E1", "enemyCar2": "/E2", "enemyCar3": "/E3",
       "playerCar": "/PlayerCar", "oneVoneCar": "/OneVsOne", "OneVsOneEngine": "/OneVsOne",
       "ControlsPanel": "/Controls", "CounterPanel": "/CounterPanel"}],
     "children": [{"name": "Three", "active": false}, {"name": "Two", "active": false},
                  {"name": "One", "active": false}, {"name": "GO", "active": false}]},
    {"name": "Controls", "active": false}]})");
  b.object(car("PlayerCar", true, true));
  for (const char* enemy : {"E1", "E2", "E3"}) b.object(car(enemy, false, true));
  return b.object(car("OneVsOne", false, false)).text();
}

class Countdown : public ::testing::Test {
 protected:
  // The start time is read after the first frame, so that frame is not part of the times passed to
  // at().
  void load() {
    world.loadText(scene());
    world.frames(1);
    start = Time::timeUs();
  }
  // Runs frames until `seconds` of game time have passed since the first frame.
  void at(double seconds) {
    while (static_cast<double>(Time::timeUs() - start) < seconds * 1e6 - 1) world.frames(1);
  }
  bool on(const char* path) { return world.scene().find(path)->activeSelf(); }
  bool frozen(const char* path) {
    return world.scene().find(path)->getComponent<RigidBody>()->constraints == RigidbodyConstraints::FreezeAll;
  }
  CarController* controller(const char* path) { return world.scene().find(path)->getComponent<CarController>(); }
  // Joins the names of all visible signs with "+", so two showing at once would give "Three+Two"
  // and fail the comparison. "-" means that none is on.
  std::string shown() {
    std::string s;
    for (const char* p : {"Three", "Two", "One", "GO"})
      if (on((std::string("/CounterPanel/") + p).c_str())) s += s.empty() ? p : std::string("+") + p;
    return s.empty() ? "-" : s;
  }

  test::TestWorld world;
  int64_t start = 0;
};

}  // namespace

TEST_F(Countdown, Timeline) {
  load();
  struct Row { double t; const char* shown; bool released, controls, panel; };
  const Row rows[] = {
      {0.9, "-", false, false, true},
      {1.0, "Three", false, false, true},
      {2.0, "Two", false, false, true},
      {2.98, "Two", false, false, true},
      {3.0, "One", false, false, true},
      {4.48, "One", false, false, true},
      {4.5, "GO", false, false, true},   // go shows while every car is still held
      {4.98, "GO", false, false, true},
      {5.0, "-", true, true, true},      // all released together, the controls come up
      {7.98, "-", true, true, true},
      {8.0, "-", true, true, false},     // the countdown panel goes 3 s after the start
  };
  for (const auto& r : rows) {
    // at() only moves forward, so the rows must stay in rising order, each going on from the one
    // before. At 60 frames a second, 2.98 is reached after 179 frames and 3.0 after 180, which
    // pins the change to a single frame.
    at(r.t);
    EXPECT_EQ(shown(), r.shown) << r.t;
    for (const char* c : {"/PlayerCar", "/E1", "/E2", "/E3", "/OneVsOne"}) EXPECT_EQ(frozen(c), !r.released) << r.t << c;
    // The player's car is left out because its controller is on from the beginning; only its
    // frozen body holds it.
    for (const char* c : {"/E1", "/E2", "/E3"}) EXPECT_EQ(controller(c)->enabled(), r.released) << r.t << c;
    EXPECT_EQ(on("/Controls"), r.controls) << r.t;
    EXPECT_EQ(on("/CounterPanel"), r.panel) << r.t;
  }
  // Not a one-against-one race: that car's controller stays off, its body is released anyway.
  EXPECT_FALSE(controller("/OneVsOne")->enabled());
  EXPECT_FALSE(controller("/OneVsOne")->engineRunning);
  EXPECT_TRUE(controller("/PlayerCar")->enabled());
  EXPECT_EQ(world.errorCount(), 0);
}

TEST_F(Countdown, StandsStillWhileTimeIsStopped) {
  load();
  at(2.5);
  Time::setTimeScale(0);
  // Frames are counted here because at() waits for game time to pass.
  for (int i = 0; i < 600; ++i) world.frames(1);
  EXPECT_EQ(shown(), "Two");
  EXPECT_TRUE(frozen("/PlayerCar"));
  Time::setTimeScale(1);
  // 2.5 s is 150 frames and the next sign is due at 180, so after 29 more it must still be missing
  // and the thirtieth brings it.
  for (int i = 0; i < 29; ++i) world.frames(1);
  EXPECT_EQ(shown(), "Two");  // the stopped ten seconds do not count: half a second to go
  world.frames(1);
  EXPECT_EQ(shown(), "One");
}

// The flag is set before loading, so it already holds in the countdown's first frame. The same car
// keeps its controller and engine off in the timeline test, where the flag is not set.
TEST_F(Countdown, OneAgainstOneStartsThatCarsEngine) {
  StaticVars::pvpGame = true;
  load();
  at(5.0);
  EXPECT_TRUE(controller("/OneVsOne")->enabled());
  EXPECT_TRUE(controller("/OneVsOne")->engineRunning);
  EXPECT_FALSE(frozen("/OneVsOne"));
}

// Time is stopped before the scene exists, so even the first frame runs at zero scale, unlike the
// test that stops a countdown already under way.
TEST_F(Countdown, NeverStartsWithTheTimeScaleHeldAtZero) {
  Time::setTimeScale(0);
  world.loadText(scene());
  for (int i = 0; i < 600; ++i) world.frames(1);
  EXPECT_EQ(shown(), "-");
  EXPECT_TRUE(frozen("/PlayerCar"));
  EXPECT_FALSE(on("/Controls"));
}
