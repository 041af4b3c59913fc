#pragma once
#include "platform/scene/FieldCodec.h"

namespace lapline {

// Who drives a DrivableCar: the player's controls, or its AI driver's inputs.
enum class VehicleMode { Player = 0, AICar = 1 };

}  // namespace lapline

LAPLINE_ENUM_NAMES(lapline::VehicleMode, {"Player", lapline::VehicleMode::Player}, {"AICar", lapline::VehicleMode::AICar});
