/*
 * Stores the pressed difficulty and recolours the three buttons: at once on a press, and each
 * frame from the stored value.
 */
#include "menu/DifficultySetting.h"

#include "menu/ChoiceRow.h"
#include "platform/scene/TypeRegistry.h"

namespace lapline {

void DifficultySetting::onFrame() { draw(DifficultyCurve::stored()); }

void DifficultySetting::choose(Difficulty d) {
  DifficultyCurve::store(d);
  draw(d);
}

void DifficultySetting::draw(Difficulty d) const {
  // Subtracting 1 turns the value into an index into this list, so 1 marks the first button, easy.
  // A value of 0 would wrap to a huge index and mark none.
  showChoice({easyButton.get(), normalButton.get(), hardButton.get()}, static_cast<size_t>(d) - 1, chosenColor, otherColor);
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
