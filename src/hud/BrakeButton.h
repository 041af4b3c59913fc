#pragma once
#include "hud/PedalPressIndicator.h"

namespace lapline {

// Press indicator of the brake pedal.
class BrakeButton : public PedalPressIndicator {};

}  // namespace lapline
