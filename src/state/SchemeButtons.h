#pragma once
#include "platform/scene/Ref.h"
#include "platform/scene/TypeRegistry.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"

namespace lapline {

// The three control-scheme buttons that the menu and the race HUD both show, with their normal
// and highlighted sprites. "Control" 1 highlights the wheel button, 2 the buttons button, and
// any other value (an absent key too) the tilt button; the other two show their normal sprites.
struct SchemeButtons {
  SpriteRef defaultSteering, defaultTilt, defaultButtons;
  SpriteRef pressedSteering, pressedTilt, pressedButtons;
  Ref<Button> steeringButton, tiltButton, btnButton;

  // Draws the buttons for a stored "Control" value. A button without an image is a missing
  // reference (the failure rule), the buttons before it stay drawn.
  void drawSchemeButtons(int control) const;
  // Stores the scheme the player picked as "Control" and draws the buttons for it.
  void storeScheme(int control) const;

  template <class T>
  static void registerFields(TypeBuilder<T>& type) {
    type.field("defaultSteering", &SchemeButtons::defaultSteering)
        .field("defaultTilt", &SchemeButtons::defaultTilt)
        .field("defaultButtons", &SchemeButtons::defaultButtons)
        .field("pressedSteering", &SchemeButtons::pressedSteering)
        .field("pressedTilt", &SchemeButtons::pressedTilt)
        .field("pressedButtons", &SchemeButtons::pressedButtons)
        .field("steeringButton", &SchemeButtons::steeringButton)
        .field("tiltButton", &SchemeButtons::tiltButton)
        .field("btnButton", &SchemeButtons::btnButton);
  }
};

}  // namespace lapline
