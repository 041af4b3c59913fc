#include "platform/vehicle/DesktopDriving.h"

#include <gtest/gtest.h>

#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "support/TestWorld.h"

namespace lapline {
namespace {

// The car controller reads the desktop input once a frame; so does this.
VehicleInput drive(test::TestWorld& w, int frames, float speedKmh = 0) {
  for (int i = 0; i < frames; ++i) {
    w.frames(1);
    DesktopDriving::read(speedKmh);
  }
  return DesktopDriving::read(speedKmh);
}

// Keys ramp at the shared button sensitivity (3/s) and fall at its gravity (5/s); a gamepad
// stick past its small dead zone steers in their place, rescaled from 0 to full lock.
TEST(DesktopDrivingTest, KeysRampAndTheStickSteersAnalogue) {
  test::TestWorld w;
  w.loadText(R"({"objects": []})");
  DesktopDriving::reset();
  Input::queueKey(KeyCode::Up, true);
  Input::queueKey(KeyCode::Right, true);
  VehicleInput in = drive(w, 10);  // 10/60 s held
  EXPECT_NEAR(in.gas, 0.5f, 1e-3f);
  EXPECT_NEAR(in.steer, 0.5f, 1e-3f);
  const float dz = DesktopDriving::kStickDeadZone;
  struct Row {
    float stick, steer;
  };
  for (const Row& r : {Row{-1, -1}, Row{-(dz + 1) / 2, -0.5f}, Row{0.55f, (0.55f - dz) / (1 - dz)}, Row{1, 1}}) {
    Input::setGamepadStickX(r.stick);
    EXPECT_NEAR(drive(w, 1).steer, r.steer, 1e-5f) << r.stick;
  }
  Input::setGamepadStickX(dz * 0.9f);  // a resting stick: the keys steer again
  EXPECT_FLOAT_EQ(drive(w, 10).steer, 1.0f) << "the keys' ramp went on underneath";
  Input::queueKey(KeyCode::Right, false);
  EXPECT_FLOAT_EQ(drive(w, 13).steer, 0.0f);
  Input::setGamepadStickX(0);
}

// Full lock from keys and stick shrinks with speed, so a key held at speed is not a spin.
TEST(DesktopDrivingTest, SteeringReachFallsWithSpeed) {
  struct Row {
    float kmh, reach;
  };
  const float low = DesktopDriving::kReachAtSpeed;
  for (const Row& r : {Row{0, 1}, Row{DesktopDriving::kFullReachSpeed, 1},
                       Row{(DesktopDriving::kFullReachSpeed + DesktopDriving::kLowReachSpeed) / 2, (1 + low) / 2},
                       Row{DesktopDriving::kLowReachSpeed, low}, Row{400, low}})
    EXPECT_NEAR(DesktopDriving::steerReach(r.kmh), r.reach, 1e-5f) << r.kmh;
  test::TestWorld w;
  w.loadText(R"({"objects": []})");
  DesktopDriving::reset();
  Input::queueKey(KeyCode::Left, true);
  Input::setGamepadStickX(0);
  EXPECT_FLOAT_EQ(drive(w, 30, 200).steer, -low) << "the key's ramp reaches full lock, scaled at speed";
  EXPECT_FLOAT_EQ(DesktopDriving::read(0).steer, -1.0f) << "the same frame read for a slow car";
  Input::queueKey(KeyCode::Left, false);
  w.frames(1);
}

// The ramps follow game time: while the race stands still (paused, the start offer) they hold.
TEST(DesktopDrivingTest, TheRampsHoldWhileTimeStandsStill) {
  test::TestWorld w;
  w.loadText(R"({"objects": []})");
  DesktopDriving::reset();
  Input::queueKey(KeyCode::Up, true);
  float before = drive(w, 5).gas;
  Time::setTimeScale(0);
  EXPECT_FLOAT_EQ(drive(w, 30).gas, before);
  Time::setTimeScale(1);
  EXPECT_GT(drive(w, 1).gas, before);
  Input::queueKey(KeyCode::Up, false);
  w.frames(1);
}

// The ramps are process-wide: a new engine must not drive on with the last one's keys.
TEST(DesktopDrivingTest, ANewEngineStartsWithTheRampsAtRest) {
  {
    test::TestWorld w;
    w.loadText(R"({"objects": []})");
    Input::queueKey(KeyCode::Up, true);
    ASSERT_GT(drive(w, 30).gas, 0.9f);
  }
  test::TestWorld w;
  EXPECT_FLOAT_EQ(DesktopDriving::read().gas, 0.0f);
}

}  // namespace
}  // namespace lapline
