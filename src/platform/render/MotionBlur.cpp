/*
 * Registers the component's single field, blurAmount, under its own name.
 */
#include "platform/render/MotionBlur.h"

#include "platform/scene/TypeRegistry.h"

namespace lapline {

LAPLINE_REGISTER_TYPE(MotionBlur) { type.field("blurAmount", &MotionBlur::blurAmount); }

}  // namespace lapline
