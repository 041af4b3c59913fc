#pragma once
#include "platform/scene/Component.h"

namespace lapline {

// The game's behaviours derive from this; it is a Component in every respect.
class Behaviour : public Component {};

}  // namespace lapline
