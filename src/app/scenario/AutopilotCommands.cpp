// The scenario command `autopilot on|off`: the player's car drives itself round the track,
// taking over the player's controls as `drive` does.
#include <memory>

#include "app/scenario/Autopilot.h"
#include "app/scenario/PlayerCar.h"
#include "app/scenario/ScenarioContext.h"
#include "platform/vehicle/CarController.h"

namespace lapline::scenario {
namespace {

// One driver per script run; it follows the player's car across scene loads.
struct AutopilotState {
  Context* owner = nullptr;
  bool on = false;
  std::shared_ptr<Autopilot> driver = std::make_shared<Autopilot>();
  Handle<CarController> car;
  Scene* routeScene = nullptr;

  void step(Context& ctx) {
    if (!on || !ctx.engine().activeScene()) return;
    CarController* c = playerCar(ctx);
    if (!c) return;
    if (ctx.engine().activeScene() != routeScene || c != car.get()) {
      routeScene = ctx.engine().activeScene();
      car = c;
      driver->takeRoute(*routeScene);
    }
    // Ahead of a `drive` given since, as it always was.
    if (c->playerControls()->script() != driver.get()) takeOverPlayerControls(*c, driver);
  }
};

AutopilotState& state(Context& ctx) {
  static AutopilotState s;
  if (s.owner != &ctx) {
    s = AutopilotState{};
    s.owner = &ctx;
    ctx.beforeFrame.push_back([&ctx] { state(ctx).step(ctx); });
  }
  return s;
}

const bool registered = [] {
  Commands::action("autopilot", 1, 1, [](Context& ctx, const std::vector<std::string>& a) {
    if (a[0] != "on" && a[0] != "off") throw Malformed("autopilot takes on or off");
    AutopilotState& s = state(ctx);
    s.on = a[0] == "on";
    s.routeScene = nullptr;
    if (s.on) {
      CarController* c = playerCar(ctx);
      if (!c) throw CheckError("no player's car (AIControl.CurrentVehicle or a car tagged \"Player\")");
      Autopilot probe;
      if (!probe.takeRoute(ctx.scene())) throw CheckError("the scene has no waypoints or checkpoints to follow");
    } else if (CarController* c = s.car.get()) {
      c->playerControls()->letGo();
    }
  });
  return true;
}();

}  // namespace
}  // namespace lapline::scenario
