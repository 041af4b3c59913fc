// SDL events in, the input layer's state out.
#include "platform/window/SdlInput.h"

#include <gtest/gtest.h>

#include "hud/UIPedalController.h"
#include "platform/input/Input.h"
#include "platform/ui/UiFocus.h"
#include "platform/ui/WidgetEvents.h"
#include "platform/vehicle/DesktopDriving.h"
#include "support/TestWorld.h"

namespace lapline {
namespace {

SDL_Event key(SDL_Keycode k, bool down) {
  SDL_Event e{};
  e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  e.key.keysym.sym = k;
  return e;
}
SDL_Event finger(Uint32 type, SDL_FingerID id, float x, float y) {
  SDL_Event e{};
  e.type = type;
  e.tfinger.fingerId = id;
  e.tfinger.x = x;
  e.tfinger.y = y;
  return e;
}
SDL_Event mouse(Uint32 type, int x, int y, Uint32 which = 0) {
  SDL_Event e{};
  e.type = type;
  if (type == SDL_MOUSEMOTION) e.motion.x = x, e.motion.y = y, e.motion.which = which;
  else e.button.x = x, e.button.y = y, e.button.button = SDL_BUTTON_LEFT, e.button.which = which;
  return e;
}

struct Bridge {
  SdlInput in;
  // A 640 × 360 window showing the game's 1280 × 720 screen.
  void feed(const SDL_Event& e) { in.handle(e, 640, 360, 1280, 720); }
};

TEST(SdlInputTest, KeysTextAndTheMouseReachTheInputLayer) {
  test::TestWorld w;
  w.loadText(R"({"objects": []})");
  Bridge b;
  b.feed(key(SDLK_RETURN, true));
  b.feed(key(SDLK_KP_ENTER, false));
  SDL_Event text{};
  text.type = SDL_TEXTINPUT;
  std::snprintf(text.text.text, sizeof text.text.text, "%s", "Zoë");
  b.feed(text);
  b.feed(mouse(SDL_MOUSEMOTION, 100, 50));
  b.feed(mouse(SDL_MOUSEBUTTONDOWN, 100, 50));
  // A finger's copy of itself as a mouse is not a second pointer.
  b.feed(mouse(SDL_MOUSEBUTTONDOWN, 300, 300, SDL_TOUCH_MOUSEID));
  w.frames(1);
  EXPECT_TRUE(Input::getKeyDown(KeyCode::Return));
  EXPECT_TRUE(Input::getKeyUp(KeyCode::Return));
  EXPECT_EQ(Input::inputString(), "Zoë");  // the IME's text, not key names
  EXPECT_TRUE(Input::pointerWentDown());
  EXPECT_FLOAT_EQ(Input::pointerPosition().x, 200);  // window pixels scaled to the game's
  EXPECT_FLOAT_EQ(Input::pointerPosition().y, 100);
  EXPECT_TRUE(Input::mousePresent());
}

// A thumb on the gas pedal and another on the wheel: both widgets are held at once, and
// lifting one leaves the other held.
TEST(SdlInputTest, TwoFingersHoldTwoWidgetsAtOnce) {
  test::TestWorld w;
  Scene& s = w.loadText(R"({"objects": [
    {"name": "Gas", "components": [{"type": "Image", "rect": [1100, 500, 150, 200]}]},
    {"name": "Wheel", "components": [{"type": "Image", "rect": [40, 420, 260, 260]}]}]})");
  Bridge b;
  b.feed(finger(SDL_FINGERDOWN, 77, 1175.0f / 1280, 600.0f / 720));
  b.feed(finger(SDL_FINGERDOWN, 12, 170.0f / 1280, 550.0f / 720));
  w.frames(1);
  EXPECT_TRUE(WidgetEvents::isPressed(*s.find("/Gas")));
  EXPECT_TRUE(WidgetEvents::isPressed(*s.find("/Wheel")));
  EXPECT_NE(WidgetEvents::pointerOn(*s.find("/Gas")), WidgetEvents::pointerOn(*s.find("/Wheel")));
  b.feed(finger(SDL_FINGERMOTION, 12, 250.0f / 1280, 550.0f / 720));
  b.feed(finger(SDL_FINGERUP, 77, 1175.0f / 1280, 600.0f / 720));
  w.frames(1);
  EXPECT_FALSE(WidgetEvents::isPressed(*s.find("/Gas")));
  EXPECT_TRUE(WidgetEvents::isPressed(*s.find("/Wheel")));
  EXPECT_FLOAT_EQ(Input::pointer(WidgetEvents::pointerOn(*s.find("/Wheel"))).position.x, 250);
  EXPECT_FALSE(Input::pointerHeld());  // the mouse pointer was never involved
}

// A finger holding the gas pedal when its panel closes (the race ends): the pedal lets go at
// once, and when the panel opens again nothing is held until a new touch.
TEST(SdlInputTest, APedalHeldWhileItsPanelClosesIsNotStuck) {
  test::TestWorld w;
  Scene& s = w.loadText(R"({"objects": [{"name": "Controls", "children": [
    {"name": "Gas", "components": [{"type": "Image", "rect": [1100, 500, 150, 200]}, {"type": "UIPedalController"}]}]}]})");
  Bridge b;
  b.feed(finger(SDL_FINGERDOWN, 5, 1175.0f / 1280, 600.0f / 720));
  w.frames(10);
  auto* pedal = s.find("/Controls/Gas")->getComponent<UIPedalController>();
  EXPECT_TRUE(pedal->pressing);
  EXPECT_GT(pedal->input, 0.0f);
  s.find("/Controls")->setActive(false);
  EXPECT_FALSE(pedal->pressing);
  EXPECT_EQ(pedal->input, 0.0f);
  b.feed(finger(SDL_FINGERUP, 5, 1175.0f / 1280, 600.0f / 720));
  w.frames(1);
  s.find("/Controls")->setActive(true);
  w.frames(10);
  EXPECT_FALSE(pedal->pressing);
  EXPECT_EQ(pedal->input, 0.0f);
  EXPECT_FALSE(WidgetEvents::isPressed(*s.find("/Controls/Gas")));
}

// A controller through SDL's virtual joystick: plugged in while running, its triggers and
// stick drive past their dead zones, its buttons are keys, and pulling it out lets go of all.
TEST(SdlInputTest, AVirtualControllerDrivesAndLetsGoWhenPulledOut) {
  test::TestWorld w;
  w.loadText(R"({"objects": []})");
  Bridge b;
  b.in.open();
  int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX, SDL_CONTROLLER_BUTTON_MAX, 0);
  if (index < 0) GTEST_SKIP() << "no virtual joystick: " << SDL_GetError();
  auto pump = [&] {
    SDL_GameControllerUpdate();
    SDL_Event e;
    while (SDL_PollEvent(&e)) b.feed(e);
  };
  pump();
  ASSERT_EQ(b.in.controllers(), 1);
  SDL_Joystick* j = SDL_JoystickFromInstanceID(SDL_JoystickGetDeviceInstanceID(index));
  ASSERT_NE(j, nullptr);
  struct Row {
    Sint16 gas, brake, steer;
    float wantGas, wantBrake;  // after the dead zone
  };
  const Row rows[] = {
      {1500, 0, 0, 0.0f, 0.0f},          // a resting trigger inside the dead zone reads 0
      {32767, 16384, 0, 1.0f, 0.468f},   // full gas, half brake rescaled past the zone
  };
  // A virtual joystick's axes span the full range; the controller layer maps a trigger's
  // −32768 … 32767 to 0 … 32767.
  auto trigger = [](Sint16 t) { return static_cast<Sint16>(std::min(32767, 2 * t - 32768)); };
  for (const Row& r : rows) {
    SDL_JoystickSetVirtualAxis(j, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, trigger(r.gas));
    SDL_JoystickSetVirtualAxis(j, SDL_CONTROLLER_AXIS_TRIGGERLEFT, trigger(r.brake));
    pump();
    w.frames(1);
    EXPECT_NEAR(Input::gamepadGas(), r.wantGas, 0.01) << r.gas;
    EXPECT_NEAR(Input::gamepadBrake(), r.wantBrake, 0.01) << r.brake;
  }
  DesktopDriving::reset();
  EXPECT_NEAR(DesktopDriving::read().gas, 1.0f, 0.01);
  SDL_JoystickSetVirtualAxis(j, SDL_CONTROLLER_AXIS_LEFTX, -32768);
  SDL_JoystickSetVirtualButton(j, SDL_CONTROLLER_BUTTON_A, 1);
  pump();
  w.frames(1);
  EXPECT_FLOAT_EQ(Input::gamepadStickX(), -1.0f);
  EXPECT_TRUE(Input::getKeyDown(KeyCode::Return));  // A presses the focused widget
  // The stick's up and down move the menu focus as arrow keys, but while a race is driven a
  // stick pushed down-left only steers: no Down key to brake with.
  const auto racing = UiFocus::arrowKeysTaken;
  for (bool driving : {false, true}) {
    UiFocus::arrowKeysTaken = [driving] { return driving; };
    SDL_JoystickSetVirtualAxis(j, SDL_CONTROLLER_AXIS_LEFTY, 30000);
    pump();
    w.frames(1);
    EXPECT_EQ(Input::getKey(KeyCode::Down), !driving) << driving;
    SDL_JoystickSetVirtualAxis(j, SDL_CONTROLLER_AXIS_LEFTY, 0);
    pump();
    w.frames(1);
    EXPECT_FALSE(Input::getKey(KeyCode::Down)) << driving;
  }
  UiFocus::arrowKeysTaken = racing;
  SDL_JoystickDetachVirtual(index);
  pump();
  w.frames(1);
  EXPECT_EQ(b.in.controllers(), 0);
  EXPECT_FALSE(Input::getKey(KeyCode::Return));
  EXPECT_EQ(Input::gamepadGas(), 0.0f);
  EXPECT_EQ(Input::gamepadStickX(), 0.0f);
  b.in.close();
}

}  // namespace
}  // namespace lapline
