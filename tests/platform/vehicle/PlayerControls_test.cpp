#include "platform/vehicle/PlayerControls.h"

#include <gtest/gtest.h>

#include "platform/vehicle/CarController.h"
#include "platform/vehicle/HeldInput.h"
#include "platform/vehicle/PlayerInput.h"
#include "support/TestWorld.h"

using namespace lapline;

namespace {

TEST(PlayerControls, AScriptDrivesInThePlayersPlaceUntilItLetsGo) {
  test::TestWorld w;  // no key held
  CarController car;
  PlayerControls controls;
  PlayerInput::publish(VehicleInput{0.7f, 0, 0});  // the on-screen pedal
  struct Row {
    bool onScreen;
    bool script;
    float gas;
  };
  const Row rows[] = {
      {true, false, 0.7f},   // the on-screen controls while shown
      {false, false, 0.0f},  // the keys only: the screen's pedal is not read
      {true, true, 0.25f},   // a script ahead of either
      {false, true, 0.25f},
  };
  for (const Row& r : rows) {
    controls.onScreen = r.onScreen;
    if (r.script) controls.takeOver(std::make_shared<HeldInput>(VehicleInput{0.25f, 0, 0}));
    EXPECT_FLOAT_EQ(controls.read(car).gas, r.gas) << r.onScreen << r.script;
    controls.letGo();
  }
  PlayerInput::clear();
}

}  // namespace
