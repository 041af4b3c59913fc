/*
 * Runs the same checks on the gas and brake indicators, which must behave alike. A press or
 * release call sets the direction, each frame moves countDown, and the image shows that value
 * limited to 0..1. Because countDown itself is not limited, the picture can stay full or empty
 * while the value is still outside the range.
 */
#include <gtest/gtest.h>

#include "hud/BrakeButton.h"
#include "hud/GasButton.h"
#include "platform/core/Time.h"
#include "support/TestWorld.h"

using namespace lapline;

namespace {

template <class T>
class PressIndicatorTest : public ::testing::Test {
 protected:
  test::TestWorld w;
  T* ind = nullptr;
  Image* img = nullptr;
  void SetUp() override {
    // The component's type name is chosen from T, while the image field has the same name for both
    // kinds. The reference points back to the object that carries the component.
    w.loadText(std::string(R"({"objects": [{"name": "Ind", "components": [{"type": "Image"}, {"type": ")") +
               (std::is_same_v<T, GasButton> ? "GasButton" : "BrakeButton") + R"(", "brakeImg": "/Ind"}]}]})");
    ind = w.scene().find("/Ind")->template getComponent<T>();
    img = w.scene().find("/Ind")->template getComponent<Image>();
  }
};
using Kinds = ::testing::Types<GasButton, BrakeButton>;
TYPED_TEST_SUITE(PressIndicatorTest, Kinds);

}  // namespace

TYPED_TEST(PressIndicatorTest, FillsFastDrainsSlowAndIsNotClamped) {
  struct Row { float start; bool pressed; float frame; float end; };
  const Row rows[] = {
      {0, true, 0.1f, 0.5f},     // fills at 5/s
      {1, true, 0.1f, 1},        // at 1 or more it does not rise
      {0.9f, true, 0.1f, 1.4f},  // the last rise may overshoot
      {1.4f, false, 0.1f, 1.3f}, // drains at 1/s from the overshoot
      {0, false, 0.1f, 0},       // at 0 or less it does not fall
      {0.05f, false, 0.1f, -0.05f},
  };
  for (const Row& r : rows) {
    // Each row sets its own start value, so rows do not depend on one another.
    this->ind->countDown = r.start;
    r.pressed ? this->ind->theYesButton() : this->ind->theNoButton();
    this->w.engine().runFrame(r.frame);
    EXPECT_NEAR(this->ind->countDown, r.end, 1e-4f) << r.start << (r.pressed ? " pressed" : " released");
    EXPECT_NEAR(this->img->fillAmount(), std::clamp(r.end, 0.0f, 1.0f), 1e-4f);
  }
}

TYPED_TEST(PressIndicatorTest, OvershootShowsFullUntilDrainedBelowOne) {
  this->ind->countDown = 1.4f;
  this->ind->theNoButton();
  // 1.4 - 23/60 is about 1.017, still full; three more frames give about 0.967, the first visible
  // drop.
  for (int i = 0; i < 23; ++i) this->w.frames(1);  // 0.383 s
  EXPECT_EQ(this->img->fillAmount(), 1.0f);
  this->w.frames(3);
  EXPECT_LT(this->img->fillAmount(), 1.0f);
}

TYPED_TEST(PressIndicatorTest, HoldsWhilePaused) {
  this->ind->countDown = 0.5f;
  Time::setTimeScale(0);
  // At normal speed 20 frames are a third of a second, enough to move the value clearly.
  this->w.frames(20);
  EXPECT_EQ(this->ind->countDown, 0.5f);
}
