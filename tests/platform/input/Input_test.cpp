#include "platform/input/Input.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "support/TestWorld.h"

namespace lapline {
namespace {

// A tap queued between frames lands whole in the next frame; a second press of the same key,
// and everything queued behind it, waits a frame.
TEST(InputTest, ATapLandsInOneFrameAndASecondPressWaitsItsTurn) {
  test::TestWorld w;
  w.loadText(R"({"objects": []})");
  Input::queueKey(KeyCode::Space, true);
  Input::queueKey(KeyCode::Space, false);
  Input::queueKey(KeyCode::Space, true);
  Input::queueKey(KeyCode::Up, true);
  w.frames(1);
  // Down and up are both true while getKey is false: the first two report what happened during the
  // frame, getKey how the key stands after it.
  EXPECT_TRUE(Input::getKeyDown(KeyCode::Space));
  EXPECT_TRUE(Input::getKeyUp(KeyCode::Space));
  EXPECT_FALSE(Input::getKey(KeyCode::Space));
  EXPECT_FALSE(Input::getKeyDown(KeyCode::Up));  // queued behind Space's second press
  w.frames(1);
  EXPECT_TRUE(Input::getKeyDown(KeyCode::Space));
  EXPECT_FALSE(Input::getKeyUp(KeyCode::Space));
  EXPECT_TRUE(Input::getKey(KeyCode::Space));
  EXPECT_TRUE(Input::getKeyDown(KeyCode::Up));
  w.frames(1);
  EXPECT_FALSE(Input::getKeyDown(KeyCode::Up));
  EXPECT_TRUE(Input::getKey(KeyCode::Up));
  // A release whose press was never seen still counts as a release.
  Input::queueKey(KeyCode::Return, false);
  w.frames(1);
  EXPECT_TRUE(Input::getKeyUp(KeyCode::Return));
  EXPECT_FALSE(Input::getKey(KeyCode::Return));
}

TEST(InputTest, TypedTextFollowsShiftAndLastsOneFrame) {
  test::TestWorld w;
  w.loadText(R"({"objects": []})");
  Input::queueKey(KeyCode::LeftShift, true);
  Input::queueKey(KeyCode::S, true);
  // The false keeps the 7 key from adding a character of its own, so only the queued é joins the
  // shifted S.
  Input::queueKey(KeyCode::Alpha7, true, false);  // this device sends its text separately
  Input::queueText("é");
  w.frames(1);
  EXPECT_EQ(Input::inputString(), "Sé");
  w.frames(1);
  EXPECT_EQ(Input::inputString(), "");
}

// No motion sensor, no tilt: steering keys and the stick never tip the reading (the chase
// camera rolls by it); a sensor's reading stands until the sensor goes away.
TEST(InputTest, WithoutAMotionSensorTheTiltReadsLevel) {
  test::TestWorld w;
  w.loadText(R"({"objects": []})");
  EXPECT_FALSE(Input::hasAccelerometer());
  EXPECT_EQ(Input::acceleration(), Vector3(0, 0, -1));
  Input::queueKey(KeyCode::Left, true);
  Input::queueKey(KeyCode::D, true);
  Input::setGamepadStickX(0.5f);
  w.frames(1);
  EXPECT_EQ(Input::acceleration(), Vector3(0, 0, -1));
  Input::setAcceleration({0.3f, -0.2f, -0.9f});
  EXPECT_TRUE(Input::hasAccelerometer());
  w.frames(1);
  EXPECT_EQ(Input::acceleration(), Vector3(0.3f, -0.2f, -0.9f)) << "keys do not change a real reading";
  Input::clearAcceleration();
  EXPECT_FALSE(Input::hasAccelerometer());
  EXPECT_EQ(Input::acceleration(), Vector3(0, 0, -1));
  Input::setGamepadStickX(0);
}

TEST(InputTest, DeviceReadingsThatAreNotFiniteAreDroppedAndTheRestClamped) {
  test::TestWorld w;
  w.loadText(R"({"objects": []})");
  const float inf = std::numeric_limits<float>::infinity(), nan = std::nanf("");
  const float m = Input::kMaxAcceleration;
  struct Row {
    Vector3 tilt;
    Vector3 reads;
  };
  Input::setAcceleration({0.25f, 0, -1});
  for (const Row& r : std::vector<Row>{{{nan, 0, -1}, {0.25f, 0, -1}},
                                       {{0, inf, -1}, {0.25f, 0, -1}},
                                       {{1e38f, -1e38f, -1}, {m, -m, -1}},
                                       {{0, 0, -1}, {0, 0, -1}}}) {
    Input::setAcceleration(r.tilt);
    EXPECT_EQ(Input::acceleration(), r.reads) << r.tilt.x << " " << r.tilt.y;
  }
  Input::clearAcceleration();
  Input::setGamepadStickX(0.5f);
  Input::setGamepadStickX(nan);
  EXPECT_FLOAT_EQ(Input::gamepadStickX(), 0.5f);
  Input::setGamepadStickX(-7);
  EXPECT_FLOAT_EQ(Input::gamepadStickX(), -1.0f);
  Input::setGamepadStickX(0);

  Input::queuePointer(100, 200, true);
  w.frames(1);
  Input::queuePointer(nan, inf, false);  // the release still lands, where the pointer was
  w.frames(1);
  EXPECT_TRUE(Input::pointerWentUp());
  EXPECT_EQ(Input::pointerPosition(), Vector3(100, 200, 0));
  Input::queuePointerMove(-1e30f, 1e30f);
  w.frames(1);
  EXPECT_EQ(Input::pointerPosition(), Vector3(-100000, 100000, 0));
}

}  // namespace
}  // namespace lapline
