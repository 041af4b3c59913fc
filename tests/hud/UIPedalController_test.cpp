/*
 * Checks how a held pedal turns into an input value between 0 and 1 and how its image follows.
 * Pressing raises the input and releasing lowers it in physics steps, at rates taken from the
 * vehicle settings. Some cases call the step directly for exact values; others run whole frames,
 * so that pointer events, pausing and error reporting take part too.
 */
#include <gtest/gtest.h>

#include "hud/UIPedalController.h"
#include "platform/core/Time.h"
#include "platform/ui/WidgetEvents.h"
#include "platform/vehicle/VehicleSettings.h"
#include "support/TestWorld.h"

using namespace lapline;

namespace {

// A pedal widget with its fill image; steps run one at a time through onPhysicsStep.
class PedalTest : public ::testing::Test {
 protected:
  test::TestWorld w;
  UIPedalController* pedal = nullptr;
  Image* img = nullptr;
  SceneObject* obj = nullptr;
  void SetUp() override {
    w.loadText(R"({"objects": [{"name": "Gas", "components": [
      {"type": "Image", "rect": [0, 0, 100, 100]}, {"type": "UIPedalController", "throttleImg": "/Gas"}]}]})");
    obj = w.scene().find("/Gas");
    pedal = obj->getComponent<UIPedalController>();
    img = obj->getComponent<Image>();
  }
};

}  // namespace

// While held, the step hands the old input to the image and then raises it; on release it lowers
// the input first and then draws. In units of dt the input goes 3, 6, 1, and then 1 - 5 = -4,
// which is limited to 0.
TEST_F(PedalTest, RisesAndFallsAtSettingsRatesWithTheImageOneStepBehindWhileHeld) {
  const float dt = Time::physicsStepTime();
  struct Step { bool press; float input; float fill; };
  // With the shipped 3/s and 5/s: held, the image lags one step; released, it shows the step.
  const Step steps[] = {
      {true, 3 * dt, 0},            // first held step: image still shows 0
      {true, 6 * dt, 3 * dt},
      {false, 6 * dt - 5 * dt, 6 * dt - 5 * dt},
      {false, 0, 0},                // 0.01 - 0.1 clamps to 0; the image was handed -0.09 (shown empty)
  };
  for (const Step& s : steps) {
    pedal->OnPress(s.press);
    pedal->onPhysicsStep();
    EXPECT_NEAR(pedal->input, s.input, 1e-5f);
    EXPECT_NEAR(img->fillAmount(), s.fill, 1e-5f);
  }
}

TEST_F(PedalTest, StaysWithinRangeWhateverTheRates) {
  // At these rates a single step overshoots both ends, so the exact 1 and 0 come from the limits
  // and not from the rate. The settings are read at the time of the step, so changing them after
  // loading takes effect.
  VehicleSettings::buttonSensitivity = 500;
  VehicleSettings::buttonGravity = 500;
  pedal->pressing = true;
  pedal->onPhysicsStep();
  EXPECT_EQ(pedal->input, 1.0f);
  pedal->pressing = false;
  pedal->onPhysicsStep();
  EXPECT_EQ(pedal->input, 0.0f);
  EXPECT_EQ(img->fillAmount(), 0.0f);
  EXPECT_EQ(UIPedalController::sensitivity(), 500.0f);
}

TEST_F(PedalTest, PointerEventsPressAndRelease) {
  WidgetEvents::press(*obj);
  EXPECT_TRUE(pedal->pressing);
  // Half a second at 3/s would give 1.5, so the input has reached its limit of 1. The 15 frames
  // after the release take off up to 1.25, enough to empty it.
  w.frames(30);  // 0.5 s of held steps
  EXPECT_EQ(pedal->input, 1.0f);
  WidgetEvents::release(*obj);
  EXPECT_FALSE(pedal->pressing);
  w.frames(15);
  EXPECT_EQ(pedal->input, 0.0f);
}

TEST_F(PedalTest, HoldsWhilePausedAndDisableZeroes) {
  pedal->pressing = true;
  w.frames(6);
  float held = pedal->input;
  // Guards the comparisons below, which would prove nothing if the input were still 0.
  ASSERT_GT(held, 0.0f);
  Time::setTimeScale(0);
  // With the time scale at 0 the held pedal neither rises nor falls.
  w.frames(30);
  EXPECT_EQ(pedal->input, held);
  Time::setTimeScale(1);
  float shown = img->fillAmount();
  // Disabling clears both the input and the press, so a pedal hidden under a finger does not keep
  // accelerating. The image is not redrawn at that moment.
  obj->setActive(false);
  EXPECT_EQ(pedal->input, 0.0f);
  EXPECT_FALSE(pedal->pressing);
  obj->setActive(true);
  EXPECT_EQ(img->fillAmount(), shown) << "the image keeps its fill until the next step";
  w.frames(3);
  EXPECT_FALSE(pedal->pressing) << "enabling again is not a press";
  EXPECT_EQ(pedal->input, 0.0f);
}

TEST_F(PedalTest, MissingImageIsReportedAndThePedalStillWorks) {
  pedal->throttleImg.clear();
  pedal->pressing = true;
  w.frames(6);
  // The failure to draw is reported but must not prevent the input from changing, either while
  // held or after release.
  EXPECT_GT(pedal->input, 0.0f);
  EXPECT_TRUE(w.loggedContaining("UIPedalController on /Gas, onPhysicsStep"));
  pedal->pressing = false;
  w.frames(30);
  EXPECT_EQ(pedal->input, 0.0f);
}
