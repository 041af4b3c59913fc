/*
 * Registers the brake pedal's type with the members of its base.
 */
#include "hud/BrakeButton.h"

#include "platform/scene/TypeRegistry.h"

namespace lapline {

LAPLINE_REGISTER_TYPE(BrakeButton) { type.base<PedalPressIndicator>(); }

}  // namespace lapline
