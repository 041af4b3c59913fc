/*
 * Gives the type registry the garage's car description under its field names; the component is
 * plain data with no behaviour of its own.
 */
#include "platform/vehiclegame/CarProfile.h"

#include "platform/scene/TypeRegistry.h"

namespace lapline {

LAPLINE_REGISTER_TYPE(CarProfile) {
  type.field("displayName", &CarProfile::displayName)
      .field("character", &CarProfile::character)
      .field("speedBar", &CarProfile::speedBar)
      .field("accelerationBar", &CarProfile::accelerationBar)
      .field("gripBar", &CarProfile::gripBar);
}

}  // namespace lapline
