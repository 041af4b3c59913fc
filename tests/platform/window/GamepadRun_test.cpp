// A player with a gamepad alone, through SDL's virtual controller and the real scenes: from the
// main menu into a race, and driving off with the right trigger.
#include <gtest/gtest.h>

#include "platform/scene/Engine.h"
#include "platform/store/Store.h"
#include "platform/ui/UiFocus.h"
#include "platform/vehicle/CarController.h"
#include "platform/window/SdlInput.h"
#include "support/TestWorld.h"

namespace lapline {
namespace {

TEST(GamepadRunTest, FromTheMainMenuIntoARaceWithThePadAlone) {
  test::TestWorld w(LAPLINE_DEFAULT_ASSETS, std::string(LAPLINE_DEFAULT_ASSETS) + "/scenes/scenes.json");
  Store::setInt("FirstRace", 1);
  Store::setInt("Sound", 1);
  ASSERT_EQ(w.engine().loadSceneNow(0), "");
  SdlInput in;
  in.open();
  int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX, SDL_CONTROLLER_BUTTON_MAX, 0);
  if (index < 0) GTEST_SKIP() << "no virtual joystick: " << SDL_GetError();
  auto pump = [&] {
    SDL_GameControllerUpdate();
    SDL_Event e;
    while (SDL_PollEvent(&e)) in.handle(e, 1280, 720, 1280, 720);
  };
  pump();
  SDL_Joystick* j = SDL_JoystickFromInstanceID(SDL_JoystickGetDeviceInstanceID(index));
  ASSERT_NE(j, nullptr);
  auto tap = [&](SDL_GameControllerButton b) {
    SDL_JoystickSetVirtualButton(j, b, 1);
    pump();
    w.frames(1);
    SDL_JoystickSetVirtualButton(j, b, 0);
    pump();
    w.frames(1);
  };
  auto focused = [&] {
    SceneObject* f = UiFocus::focused(w.scene());
    return f ? f->path() : std::string("none");
  };
  w.frames(2);
  // Main menu: Exit sits in the top row, then Season.
  tap(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
  tap(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
  EXPECT_EQ(focused(), "/Canvas/MainMenu/Season");
  tap(SDL_CONTROLLER_BUTTON_A);
  tap(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
  EXPECT_EQ(focused(), "/Canvas/SelectTrack/Track1");
  tap(SDL_CONTROLLER_BUTTON_A);
  // The lap selection's first move lands on Start, its primary action.
  tap(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
  EXPECT_EQ(focused(), "/Canvas/LapSelect/Start");
  tap(SDL_CONTROLLER_BUTTON_A);
  tap(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
  EXPECT_EQ(focused(), "/Canvas/WatchAd/NoThanks");
  tap(SDL_CONTROLLER_BUTTON_A);
  w.frames(3);
  ASSERT_EQ(w.engine().activeSceneIndex(), 1);
  // The race-start offer: decline it with the pad too, then wait out the countdown.
  // NoThanks wears the offer's primary face, so the first move lands on it.
  w.frames(2);
  tap(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
  EXPECT_EQ(focused(), "/Canvas/RaceStartOffer/NoThanks");
  tap(SDL_CONTROLLER_BUTTON_A);
  w.frames(60 * 6);
  SceneObject* car = w.scene().find("/PlayerCar");
  ASSERT_NE(car, nullptr);
  SDL_JoystickSetVirtualAxis(j, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767);
  pump();
  w.frames(120);
  EXPECT_GT(car->getComponent<CarController>()->speed, 10.0f);
  // Start pauses the race, B resumes it.
  SDL_JoystickSetVirtualAxis(j, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, -32768);
  tap(SDL_CONTROLLER_BUTTON_START);
  EXPECT_TRUE(w.scene().find("/Canvas/PausePanel")->activeInHierarchy());
  tap(SDL_CONTROLLER_BUTTON_B);
  EXPECT_FALSE(w.scene().find("/Canvas/PausePanel")->activeInHierarchy());
  SDL_JoystickDetachVirtual(index);
  pump();
  in.close();
}

}  // namespace
}  // namespace lapline
