#include "platform/input/Input.h"

#include <gtest/gtest.h>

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
  Input::queueKey(KeyCode::Alpha7, true, false);  // this device sends its text separately
  Input::queueText("é");
  w.frames(1);
  EXPECT_EQ(Input::inputString(), "Sé");
  w.frames(1);
  EXPECT_EQ(Input::inputString(), "");
}

TEST(InputTest, TiltIsEmulatedUntilAReadingIsGiven) {
  test::TestWorld w;
  w.loadText(R"({"objects": []})");
  EXPECT_EQ(Input::acceleration(), Vector3(0, 0, -1));
  Input::queueKey(KeyCode::Left, true);
  w.frames(1);
  EXPECT_FLOAT_EQ(Input::acceleration().x, -Input::kEmulatedTilt);
  Input::queueKey(KeyCode::Left, false);
  Input::setGamepadStickX(0.5f);
  w.frames(1);
  EXPECT_FLOAT_EQ(Input::acceleration().x, 0.5f * Input::kEmulatedTilt);
  Input::setAcceleration({0.3f, -0.2f, -0.9f});
  EXPECT_EQ(Input::acceleration(), Vector3(0.3f, -0.2f, -0.9f));
}

}  // namespace
}  // namespace lapline
