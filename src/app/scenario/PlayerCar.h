#pragma once

namespace lapline {
class CarController;
class Scene;
}

namespace lapline::scenario {

class Context;

// The player's car as scripts mean it: the car of AIControl.CurrentVehicle when there is one
// (its value is the car object's path), else the first car controller on an object tagged
// "Player". Null when the active scene has neither.
CarController* playerCar(Context& ctx);
CarController* playerCar(Scene& scene);

}  // namespace lapline::scenario
