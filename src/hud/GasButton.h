#pragma once
#include "hud/PedalPressIndicator.h"

namespace lapline {

// Press indicator of the gas pedal.
class GasButton : public PedalPressIndicator {};

}  // namespace lapline
