/*
 * Registers the gas pedal's type with the members of its base.
 */
#include "hud/GasButton.h"

#include "platform/scene/TypeRegistry.h"

namespace lapline {

LAPLINE_REGISTER_TYPE(GasButton) { type.base<PedalPressIndicator>(); }

}  // namespace lapline
