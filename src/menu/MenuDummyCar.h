#pragma once
#include "platform/scene/Behaviour.h"

namespace lapline {

// A marker on the menu's showcase cars; nothing looks for it.
class MenuDummyCar : public Behaviour {};

}  // namespace lapline
