/*
 * Caches one scene's car controllers and rebuilds the list when the scene or its version changes.
 */
#include "platform/vehicle/SceneCars.h"

#include "platform/scene/ComponentCast.h"
#include "platform/scene/Scene.h"
#include "platform/vehicle/CarController.h"

namespace lapline {

const std::vector<CarController*>& SceneCars::of(Scene& scene) {
  // Two scenes can share a version number, so the scene's address is compared as well.
  if (&scene != scene_ || scene.version() != version_) {
    cars_.clear();
    for (Component* c : scene.orderedComponents())
      if (auto* car = componentCast<CarController>(c)) cars_.push_back(car);
    scene_ = &scene;
    version_ = scene.version();
  }
  return cars_;
}

}  // namespace lapline
