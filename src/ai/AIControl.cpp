/*
 * Creates the player's car on the first frame and makes it known to the rest of the game. The
 * stored car number picks a template, which is placed at startPoint; the new car then gets its
 * first path node, is published as CurrentVehicle and becomes the camera's target. An empty
 * template list ends this early, with an error in the log and no car.
 */
#include "ai/AIControl.h"

#include <string>

#include "ai/AIVehicle.h"
#include "camera/VehicleCamera.h"
#include "platform/core/GameError.h"
#include "platform/core/Log.h"
#include "platform/scene/Engine.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/TypeRegistry.h"
#include "platform/store/Store.h"
#include "platform/vehiclegame/DrivableCar.h"

namespace lapline {

void AIControl::onCreate() {
  manage.set(this);
  ControlModeSource::publish(this);
}

int AIControl::templateIndexFor(int storedNumber) const {
  // -1 tells spawnPlayerCar that there is nothing to create. Otherwise the result is a valid
  // index: with 5 templates, 3 stays 3, while 5 or -2 gives 0 with a warning.
  if (CarsTemplates.empty()) return -1;
  if (storedNumber >= 0 && storedNumber < static_cast<int>(CarsTemplates.size())) return storedNumber;
  Log::warning("AIControl: stored car number " + std::to_string(storedNumber) + " is not one of the " +
               std::to_string(CarsTemplates.size()) + " cars of CarsTemplates; the first car is used");
  return 0;
}

void AIControl::onFirstFrame() {
  SceneObject* car = spawnPlayerCar();
  if (!car) return;
  if (auto* driver = car->getComponent<AIVehicle>()) driver->nextNode.set(firstAINode.tryGet());
  else Log::warning("AIControl: the player's car " + car->path() + " has no AIVehicle; it follows no node path");
  DrivableCar* drivable = car->getComponent<DrivableCar>();
  // Thrown before CurrentVehicle and the camera are touched, so neither is given a car without a
  // DrivableCar.
  if (!drivable) throw MissingReference("AIControl: the player's car " + car->path() + " has no DrivableCar");
  CurrentVehicle.set(drivable);
  handToCamera(*car, *drivable);
}

// The car template keeps its body frozen; the race's countdown releases it.
SceneObject* AIControl::spawnPlayerCar() {
  const int i = templateIndexFor(Store::getInt("CurrentVehicle"));
  if (i < 0) {
    Log::error("AIControl: CarsTemplates is empty; no player's car is created");
    return nullptr;
  }
  const Transform& start = startPoint.get()->transform();
  return Engine::get().instantiate(CarsTemplates[static_cast<size_t>(i)], start.position(), start.rotation());
}

void AIControl::handToCamera(SceneObject& car, DrivableCar& drivable) {
  VehicleCamera* camera = VehicleCamera::manage.get();
  // A scene without a camera is allowed. The view values below are copied once, so later changes
  // to cameraView don't reach the camera from here.
  if (!camera) return;
  camera->target.set(&car);
  camera->cameraSwitchView = drivable.cameraView.cameraSwitchView;
  camera->distance = drivable.cameraView.distance;
  camera->height = drivable.cameraView.height;
  camera->angle = drivable.cameraView.angle;
}

LAPLINE_REGISTER_TYPE(AIControl) {
  type.field("controlMode", &AIControl::controlMode)
      .field("firstAINode", &AIControl::firstAINode)
      .field("startPoint", &AIControl::startPoint)
      .field("CarsTemplates", &AIControl::CarsTemplates)
      .value("manage", &AIControl::manage)
      .value("CurrentVehicle", &AIControl::CurrentVehicle);
}

}  // namespace lapline
