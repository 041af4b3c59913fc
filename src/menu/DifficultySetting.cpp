#include "menu/DifficultySetting.h"

#include "platform/scene/TypeRegistry.h"
#include "platform/ui/Image.h"

namespace lapline {

void DifficultySetting::onFrame() { draw(DifficultyCurve::stored()); }

void DifficultySetting::choose(Difficulty d) {
  DifficultyCurve::store(d);
  draw(d);
}

void DifficultySetting::draw(Difficulty d) const {
  easyButton->requiredImage().color = d == Difficulty::Easy ? chosenColor : otherColor;
  normalButton->requiredImage().color = d == Difficulty::Normal ? chosenColor : otherColor;
  hardButton->requiredImage().color = d == Difficulty::Hard ? chosenColor : otherColor;
}

LAPLINE_REGISTER_TYPE(DifficultySetting) {
  type.field("easyButton", &DifficultySetting::easyButton)
      .field("normalButton", &DifficultySetting::normalButton)
      .field("hardButton", &DifficultySetting::hardButton)
      .field("chosenColor", &DifficultySetting::chosenColor)
      .field("otherColor", &DifficultySetting::otherColor)
      .op("Easy", &DifficultySetting::Easy)
      .op("Normal", &DifficultySetting::Normal)
      .op("Hard", &DifficultySetting::Hard);
}

}  // namespace lapline
