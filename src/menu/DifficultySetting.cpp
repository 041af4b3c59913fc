#include "menu/DifficultySetting.h"

#include "platform/core/GameError.h"
#include "platform/scene/TypeRegistry.h"
#include "platform/ui/Image.h"

namespace lapline {

namespace {
void paint(const Ref<Button>& button, const Color& color) {
  Image* img = button->image();
  if (!img) throw MissingReference("the button " + button->gameObject().path() + " has no image");
  img->color = color;
}
}  // namespace

void DifficultySetting::onFrame() { draw(DifficultyCurve::stored()); }

void DifficultySetting::choose(Difficulty d) {
  DifficultyCurve::store(d);
  draw(d);
}

void DifficultySetting::draw(Difficulty d) const {
  paint(easyButton, d == Difficulty::Easy ? chosenColor : otherColor);
  paint(normalButton, d == Difficulty::Normal ? chosenColor : otherColor);
  paint(hardButton, d == Difficulty::Hard ? chosenColor : otherColor);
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
