// The scenario command that drives the player's car.
#include <memory>

#include "app/scenario/PlayerCar.h"
#include "app/scenario/ScenarioContext.h"
#include "platform/scene/Scene.h"
#include "platform/scene/TypeRegistry.h"
#include "platform/vehicle/CarController.h"
#include "platform/vehicle/HeldInput.h"

namespace lapline::scenario {
namespace {

using Args = std::vector<std::string>;

// Registers the command as a side effect of initialising this constant.
[[maybe_unused]] const bool registered = [] {
  Commands::action("drive", 3, 3, [](Context& ctx, const Args& a) {
    VehicleInput in;
    in.gas = static_cast<float>(number(a[0]));
    in.brake = static_cast<float>(number(a[1]));
    in.steer = static_cast<float>(number(a[2]));
    // Out-of-range values are refused rather than clamped, before the car is looked up, so a bad
    // script is reported even when no car exists.
    if (in.gas < 0 || in.gas > 1 || in.brake < 0 || in.brake > 1 || in.steer < -1 || in.steer > 1)
      throw Malformed("drive takes GAS 0..1, BRAKE 0..1 and STEER -1..1");
    CarController* car = playerCar(ctx);
    if (!car) throw CheckError("drive: no player's car (no AIControl.CurrentVehicle, no car controller tagged Player)");
    // Each `drive` installs a fresh source holding its three values, replacing whatever script had
    // the controls, and the command itself runs no frame.
    takeOverPlayerControls(*car, std::make_shared<HeldInput>(in));
  });
  return true;
}();

}  // namespace
}  // namespace lapline::scenario
