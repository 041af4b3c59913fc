#include "hud/GasButton.h"

namespace lapline {

LAPLINE_REGISTER_TYPE(GasButton) { PedalPressIndicator::registerFields(type); }

}  // namespace lapline
