#include "platform/vehicle/DesktopDriving.h"

#include <gtest/gtest.h>

#include "platform/input/Input.h"
#include "support/TestWorld.h"

namespace lapline {
namespace {

// The car controller reads the desktop input once a frame; so does this.
VehicleInput drive(test::TestWorld& w, int frames) {
  for (int i = 0; i < frames; ++i) {
    w.frames(1);
    DesktopDriving::read();
  }
  return DesktopDriving::read();
}

// Keys ramp at the shared button sensitivity (3/s) and fall at its gravity (5/s); a gamepad
// stick past its dead zone steers directly, inside it the keys keep steering.
TEST(DesktopDrivingTest, KeysRampAndTheStickSteersDirectly) {
  test::TestWorld w;
  w.loadText(R"({"objects": []})");
  DesktopDriving::reset();
  Input::queueKey(KeyCode::Up, true);
  Input::queueKey(KeyCode::Right, true);
  VehicleInput in = drive(w, 10);  // 10/60 s held
  EXPECT_NEAR(in.gas, 0.5f, 1e-3f);
  EXPECT_NEAR(in.steer, 0.5f, 1e-3f);
  Input::setGamepadStickX(-0.8f);
  EXPECT_FLOAT_EQ(drive(w, 1).steer, -0.8f);
  Input::setGamepadStickX(0.1f);  // resting stick: the keys steer again
  Input::queueKey(KeyCode::Right, false);
  EXPECT_FLOAT_EQ(drive(w, 12).steer, 0.0f);
  Input::setGamepadStickX(0);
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
