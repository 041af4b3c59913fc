#pragma once
#include "platform/scene/FieldCodec.h"

namespace lapline {

// The player's input scheme as a DrivableCar reads it: Simple takes the keyboard and gamepad
// axes, Mobile the vehicle package's on-screen controls (which the keyboard and gamepad, and
// the scenario runner, also feed on the desktop).
enum class ControlMode { Simple = 1, Mobile = 2 };

}  // namespace lapline

LAPLINE_ENUM_NAMES(lapline::ControlMode, {"Simple", lapline::ControlMode::Simple}, {"Mobile", lapline::ControlMode::Mobile});
