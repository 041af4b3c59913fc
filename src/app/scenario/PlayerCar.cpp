/*
 * Finds the car the player drives and puts a script in charge of it. The script goes in through
 * the car's player controls, which must also be the car's input source to have effect.
 */
#include "app/scenario/PlayerCar.h"

#include "app/scenario/ScenarioContext.h"
#include "platform/scene/Scene.h"
#include "platform/scene/TypeRegistry.h"
#include "platform/vehicle/CarController.h"

namespace lapline::scenario {

CarController* playerCar(Context& ctx) {
  Scene* scene = ctx.engine().activeScene();
  return scene ? playerCar(*scene) : nullptr;
}

CarController* playerCar(Scene& sceneRef) {
  Scene* scene = &sceneRef;
  // The game's own record of the current car wins; if it is unset, names no object or leads to no
  // car, the tag search below decides.
  if (const ValueInfo* v = TypeRegistry::get().findValue("AIControl.CurrentVehicle")) {
    Json path = v->write();
    if (path.is_string())
      if (SceneObject* o = scene->find(path.get<std::string>()))
        if (auto* c = o->getComponentInChildren<CarController>(true)) return c;
  }
  for (CarController* c : scene->findAll<CarController>(false))
    if (c->gameObject().compareTag("Player")) return c;
  return nullptr;
}

void takeOverPlayerControls(CarController& car, std::shared_ptr<VehicleInputSource> script) {
  car.playerControls()->takeOver(std::move(script));
  // Done after the script is in place, and only when the car is reading some other source.
  if (car.inputSource() != car.playerControls().get()) car.setInputSource(car.playerControls());
}

}  // namespace lapline::scenario
