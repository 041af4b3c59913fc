#pragma once
#include <memory>

namespace lapline {
class CarController;
class Scene;
class VehicleInputSource;
}

namespace lapline::scenario {

class Context;

// The player's car as scripts mean it: the car of AIControl.CurrentVehicle when there is one
// (its value is the car object's path), else the first car controller on an object tagged
// "Player". Null when the active scene has neither.
CarController* playerCar(Context& ctx);
CarController* playerCar(Scene& scene);
// A script drives `car` in the player's place: it takes over the car's player's controls, and
// the car is given to those controls when something else drove it (a car that had none, or
// one in AICar mode, which its DrivableCar takes back at its next step).
void takeOverPlayerControls(CarController& car, std::shared_ptr<VehicleInputSource> script);

}  // namespace lapline::scenario
