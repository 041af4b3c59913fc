#include "platform/vehicle/BrakeLights.h"

#include "platform/scene/SceneObject.h"
#include "platform/scene/TypeRegistry.h"
#include "platform/vehicle/CarController.h"

namespace lapline {

void BrakeLights::onFrame() {
  const CarController* car = gameObject().getComponent<CarController>();
  // Braking to reverse is still the brake pedal: the lamps light then as well.
  lit_ = car && car->enabled() && (car->input.brake > threshold || car->input.handbrake > threshold);
  if (SceneObject* o = lamps.tryGet(); o && o->activeSelf() != lit_) o->setActive(lit_);
}

LAPLINE_REGISTER_TYPE(BrakeLights) {
  type.field("lamps", &BrakeLights::lamps).field("threshold", &BrakeLights::threshold);
}

}  // namespace lapline
