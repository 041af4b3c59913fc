#pragma once
#include "platform/core/KeyCode.h"
#include "platform/scene/Behaviour.h"

namespace lapline {

// Lets a key click the button widget on the same object: on the frame the key goes down the
// button's click handlers run directly, whether or not the button is interactable.
class RunButton : public Behaviour {
 public:
  KeyCode keyPress = KeyCode::None;
  void onFrame() override;
};

}  // namespace lapline
