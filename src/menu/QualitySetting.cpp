#include "menu/QualitySetting.h"

#include "platform/render/QualityChoice.h"
#include "platform/scene/TypeRegistry.h"
#include "platform/ui/Image.h"

namespace lapline {

void QualitySetting::onFrame() { draw(RenderQuality::preset); }

void QualitySetting::choose(QualityPreset p) {
  QualityStore::storePlayers(p);
  draw(p);
}

void QualitySetting::draw(QualityPreset p) const {
  lowButton->requiredImage().color = p == QualityPreset::Low ? chosenColor : otherColor;
  mediumButton->requiredImage().color = p == QualityPreset::Medium ? chosenColor : otherColor;
  highButton->requiredImage().color = p == QualityPreset::High ? chosenColor : otherColor;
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
