#include "platform/vehicle/PlayerControls.h"

#include <gtest/gtest.h>

#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/scene/SceneObject.h"
#include "platform/vehicle/CarController.h"
#include "platform/vehicle/HeldInput.h"
#include "platform/vehicle/OnScreenControls.h"
#include "platform/vehicle/PedalInput.h"
#include "support/TestWorld.h"

using namespace lapline;

namespace {

// An on-screen pedal held at a fixed value.
class FixedPedal : public Component, public PedalInput {
 public:
  float value = 0;
  float pedalValue() const override { return value; }
};

TEST(PlayerControls, AScriptDrivesInThePlayersPlaceUntilItLetsGo) {
  test::TestWorld w;  // no key held
  w.loadText(R"({"objects": [{"name": "Gas"}, {"name": "Controls", "components": [{"type": "OnScreenControls", "gasPedal": "/Gas"}]}]})");
  w.scene().find("/Gas")->addComponent<FixedPedal>()->value = 0.7f;
  CarController car;
  PlayerControls controls;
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
  w.scene().find("/Controls")->setActive(false);
  controls.onScreen = true;
  EXPECT_FLOAT_EQ(controls.read(car).gas, 0.0f) << "hidden controls: the keys alone";
}

}  // namespace

// A key pressed in a frame reaches the car in that frame's physics steps, whether the car reads
// the on-screen controls (which merge the keys) or the keys alone.
TEST(PlayerControls, AKeyReachesTheCarInTheFrameItGoesDown) {
  for (bool onScreen : {true, false}) {
    test::TestWorld w{LAPLINE_DEFAULT_ASSETS};
    w.loadText(R"({"objects": [
      {"name": "Ground", "position": [0, -0.5, 0], "components": [{"type": "BoxCollider", "size": [200, 1, 200]}]},
      {"name": "Controls", "components": [{"type": "OnScreenControls"}]},
      {"template": "cars/Hatchback", "name": "Car"}]})");
    auto* car = w.scene().find("/Car")->getComponent<CarController>();
    car->playerControls()->onScreen = onScreen;
    car->setInputSource(car->playerControls());
    w.frames(30);
    ASSERT_EQ(car->input.gas, 0.0f);
    Input::queueKey(KeyCode::Up, true);
    Input::queueKey(KeyCode::Left, true);
    w.engine().runFrame(Time::physicsStepTime());  // at least one step
    EXPECT_GT(car->input.gas, 0.0f) << "on screen " << onScreen;
    EXPECT_LT(car->input.steer, 0.0f) << "on screen " << onScreen;
  }
}
