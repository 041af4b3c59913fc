/*
 * Paints a race car once, on its first frame, with the stored colour; an index outside the list
 * only logs a warning and leaves the body's material as it was.
 */
#include "menu/AppliedTexture.h"

#include "platform/core/Log.h"
#include "platform/scene/TypeRegistry.h"
#include "platform/store/Store.h"

namespace lapline {

void AppliedTexture::onFirstFrame() {
  int index = Store::getInt("CarColor");
  if (index < 0 || index >= static_cast<int>(CarColor.size())) {
    Log::warning("AppliedTexture: stored CarColor " + std::to_string(index) + " is not in the colour list");
    return;
  }
  CarRenderer->material = CarColor[static_cast<size_t>(index)];
}

LAPLINE_REGISTER_TYPE(AppliedTexture) {
  type.field("CarColor", &AppliedTexture::CarColor).field("CarRenderer", &AppliedTexture::CarRenderer);
}

}  // namespace lapline
