/*
 * Registers the marker type with no fields or operations.
 */
#include "menu/MenuDummyCar.h"

#include "platform/scene/TypeRegistry.h"

namespace lapline {

LAPLINE_REGISTER_TYPE(MenuDummyCar) {}

}  // namespace lapline
