#pragma once
#include "platform/scene/Component.h"

namespace lapline {

// Lets a widget binding switch an object on or off: put it on the object, bind its operations.
// Works on an inactive object too (bindings reach components whatever their state).
class ActiveSwitch : public Component {
 public:
  void Show();
  void Hide();
  void SetActive(bool on);
  void ToggleActive();
};

}  // namespace lapline
