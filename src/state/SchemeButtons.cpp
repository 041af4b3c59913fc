/*
 * Shows the picked control scheme by swapping sprites on three buttons, and stores a new pick
 * before redrawing.
 */
#include "state/SchemeButtons.h"

#include "platform/store/Store.h"

namespace lapline {

namespace {
void look(const Ref<Button>& button, const SpriteRef& sprite) { button->requiredImage().sprite = sprite; }
}  // namespace

void SchemeButtons::drawSchemeButtons(int control) const {
  // With 0 or 7 turned into 3, exactly one test below picks a pressed sprite.
  if (control != 1 && control != 2) control = 3;
  look(steeringButton, control == 1 ? pressedSteering : defaultSteering);
  look(btnButton, control == 2 ? pressedButtons : defaultButtons);
  look(tiltButton, control == 3 ? pressedTilt : defaultTilt);
}

void SchemeButtons::storeScheme(int control) const {
  Store::setInt("Control", control);
  drawSchemeButtons(control);
}

}  // namespace lapline
