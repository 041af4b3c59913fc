/*
 * Registers the text component's four fields; anchor is an enum whose names are listed in the
 * header.
 */
#include "platform/render/WorldText.h"

#include "platform/scene/TypeRegistry.h"

namespace lapline {

LAPLINE_REGISTER_TYPE(WorldText) {
  type.field("text", &WorldText::text)
      .field("color", &WorldText::color)
      .field("characterSize", &WorldText::characterSize)
      .field("anchor", &WorldText::anchor);
}

}  // namespace lapline
