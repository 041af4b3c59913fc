/*
 * Hands a pressed preset to the quality store and recolours the three buttons: at once on a press,
 * and each frame from the preset in force, not the stored one.
 */
#include "menu/QualitySetting.h"

#include "platform/render/QualityChoice.h"
#include "menu/ChoiceRow.h"
#include "platform/scene/TypeRegistry.h"

namespace lapline {

void QualitySetting::onFrame() { draw(RenderQuality::preset); }

void QualitySetting::choose(QualityPreset p) {
  QualityStore::storePlayers(p);
  draw(p);
}

void QualitySetting::draw(QualityPreset p) const {
  // The preset's value is the index itself, so this list must keep the presets' order: 0 marks the
  // low button.
  showChoice({lowButton.get(), mediumButton.get(), highButton.get()}, static_cast<size_t>(p), chosenColor, otherColor);
}

LAPLINE_REGISTER_TYPE(QualitySetting) {
  type.field("lowButton", &QualitySetting::lowButton)
      .field("mediumButton", &QualitySetting::mediumButton)
      .field("highButton", &QualitySetting::highButton)
      .field("chosenColor", &QualitySetting::chosenColor)
      .field("otherColor", &QualitySetting::otherColor)
      .op("Low", &QualitySetting::Low)
      .op("Medium", &QualitySetting::Medium)
      .op("High", &QualitySetting::High);
}

}  // namespace lapline
