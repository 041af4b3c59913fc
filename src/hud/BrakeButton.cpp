#include "hud/BrakeButton.h"

namespace lapline {

LAPLINE_REGISTER_TYPE(BrakeButton) { PedalPressIndicator::registerFields(type); }

}  // namespace lapline
