/*
 * Presses pedals, turns the wheel and tilts the device, then checks the input that
 * OnScreenControls makes of them. The fixture loads one HUD and switches the keyboard off; a test
 * then changes a control or a VehicleSettings flag and runs frames before reading the result. That
 * result is kept in controls->current and published through PlayerInput, where the car's side
 * reads it.
 */
#include <gtest/gtest.h>

#include "hud/UIPedalController.h"
#include "platform/input/Input.h"
#include "platform/ui/Widget.h"
#include "platform/ui/WidgetEvents.h"
#include "platform/vehicle/OnScreenControls.h"
#include "platform/vehicle/PlayerInput.h"
#include "platform/vehicle/SteeringWheel.h"
#include "platform/vehicle/VehicleSettings.h"
#include "support/TestWorld.h"

using namespace lapline;

namespace {

// The race HUD's controls: five pedals and a wheel, no boost pedal.
const char* kControls = R"({"objects": [{"name": "Controls", "components": [{"type": "OnScreenControls",
    "gasPedal": "/Controls/Gas", "brakePedal": "/Controls/Brake", "leftPedal": "/Controls/Left",
    "rightPedal": "/Controls/Right", "handbrakePedal": "/Controls/Hand", "steeringWheel": "/Controls/Wheel"}],
  "children": [
    {"name": "Gas", "components": [{"type": "Image", "rect": [1100, 500, 100, 150]}, {"type": "UIPedalController", "throttleImg": "/Controls/Gas"}]},
    {"name": "Brake", "components": [{"type": "Image", "rect": [900, 500, 100, 150]}, {"type": "UIPedalController", "throttleImg": "/Controls/Brake"}]},
    {"name": "Left", "components": [{"type": "Image", "rect": [50, 550, 100, 100]}, {"type": "UIPedalController", "throttleImg": "/Controls/Left"}]},
    {"name": "Right", "components": [{"type": "Image", "rect": [200, 550, 100, 100]}, {"type": "UIPedalController", "throttleImg": "/Controls/Right"}]},
    {"name": "Hand", "components": [{"type": "Image", "rect": [1000, 350, 80, 80]}, {"type": "UIPedalController", "throttleImg": "/Controls/Hand"}]},
    {"name": "Wheel", "components": [{"type": "Image", "rect": [50, 420, 250, 250]}, {"type": "SteeringWheel"}]}]}]})";

class OnScreenControlsTest : public ::testing::Test {
 protected:
  test::TestWorld w;
  OnScreenControls* controls = nullptr;
  SceneObject* obj(const char* name) { return w.scene().find(std::string("/Controls/") + name); }
  void SetUp() override {
    w.loadText(kControls);
    controls = w.scene().find("/Controls")->getComponent<OnScreenControls>();
    // Keeps keys out of the result, so the values below come from the pedals, wheel or tilt alone.
    controls->useKeyboard = false;
  }
};

}  // namespace

TEST_F(OnScreenControlsTest, ReadsPedalSlotsIntoThePlayersInput) {
  WidgetEvents::press(*obj("Gas"));
  WidgetEvents::press(*obj("Left"));
  // Half a second of frames comes before the comparison, which expects a pressed pedal to read
  // exactly 1.
  w.frames(30);
  EXPECT_EQ(controls->current.gas, 1.0f);
  EXPECT_EQ(controls->current.brake, 0.0f);
  EXPECT_EQ(controls->current.steer, -1.0f) << "right minus left";
  EXPECT_EQ(controls->current.boost, 0.0f) << "an empty slot reads 0";
  EXPECT_EQ(PlayerInput::current().gas, 1.0f);
  // Left is still held, so steer becomes 1 - 1 = 0.
  WidgetEvents::press(*obj("Right"));
  w.frames(30);
  EXPECT_EQ(controls->current.steer, 0.0f);
  // No frame runs before the next check, so the published input has to be cleared by the
  // deactivation itself.
  w.scene().find("/Controls")->setActive(false);
  EXPECT_EQ(PlayerInput::current().gas, 0.0f) << "hidden controls leave no input behind";
}

// The rows run in order on one scene, so a later row also checks that the layout of the one before
// is undone: the brake goes from x = 50 back to its own 900 in the third row.
TEST_F(OnScreenControlsTest, LaysOutByTheTwoFlags) {
  auto rectX = [&](const char* n) { return obj(n)->getComponent<Widget>()->rect.x; };
  struct Row { bool wheel, tilt; bool wheelShown, buttonsShown; float brakeX; };
  const Row rows[] = {
      {false, false, false, true, 900},  // buttons
      {false, true, false, false, 50},   // tilt: the brake takes the left button's place
      {true, false, true, false, 900},   // wheel: the brake is back
      {false, true, false, false, 50},
      {false, false, false, true, 900},
  };
  for (const Row& r : rows) {
    VehicleSettings::useSteeringWheel = r.wheel;
    VehicleSettings::useTilt = r.tilt;
    // The flags are plain statics; a frame has to pass before the layout follows them.
    w.frames(1);
    EXPECT_EQ(obj("Wheel")->activeSelf(), r.wheelShown) << r.wheel << r.tilt;
    EXPECT_EQ(obj("Left")->activeSelf(), r.buttonsShown) << r.wheel << r.tilt;
    EXPECT_EQ(obj("Right")->activeSelf(), r.buttonsShown) << r.wheel << r.tilt;
    EXPECT_EQ(rectX("Brake"), r.brakeX) << r.wheel << r.tilt;
  }
}

TEST_F(OnScreenControlsTest, WheelAndTiltSteer) {
  VehicleSettings::useSteeringWheel = true;
  w.frames(1);
  auto* wheel = obj("Wheel")->getComponent<SteeringWheel>();
  // No pointer holds the wheel, so it may already be turning back when it is read; the 0.05
  // tolerance leaves room for that.
  wheel->dragBy(100);
  w.frames(1);
  EXPECT_NEAR(controls->current.steer, 0.5f, 0.05f);
  w.frames(60);  // released: springs back
  EXPECT_EQ(wheel->value(), 0.0f);
  VehicleSettings::useSteeringWheel = false;
  VehicleSettings::useTilt = true;
  // Steer is the sideways part of the acceleration times the sensitivity, so the expected value
  // follows the setting instead of a fixed number.
  Input::setAcceleration({0.25f, 0, -1});
  w.frames(2);
  EXPECT_NEAR(controls->current.steer, 0.25f * VehicleSettings::tiltSensitivity, 1e-4f);
  // The reading is held by Input, not by this scene, so it is cleared before the test ends.
  Input::clearAcceleration();
}
