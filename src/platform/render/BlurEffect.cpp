/*
 * Registers the blur effect's two settings as named fields, with no bounds declared.
 */
#include "platform/render/BlurEffect.h"

#include "platform/scene/TypeRegistry.h"

namespace lapline {

LAPLINE_REGISTER_TYPE(BlurEffect) {
  type.field("iterations", &BlurEffect::iterations).field("blurSpread", &BlurEffect::blurSpread);
}

}  // namespace lapline
