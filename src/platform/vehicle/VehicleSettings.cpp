/*
 * Registers the shared settings by name, bound to the static members themselves; a setting added
 * to the class needs its own line here.
 */
#include "platform/vehicle/VehicleSettings.h"

#include "platform/scene/TypeRegistry.h"

namespace lapline {

LAPLINE_REGISTER_VALUES(VehicleSettings) {
  values.value("useSteeringWheel", &VehicleSettings::useSteeringWheel)
      .value("useTilt", &VehicleSettings::useTilt)
      .value("buttonSensitivity", &VehicleSettings::buttonSensitivity)
      .value("buttonGravity", &VehicleSettings::buttonGravity)
      .value("tiltSensitivity", &VehicleSettings::tiltSensitivity);
}

}  // namespace lapline
