#pragma once
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"
#include "platform/ui/InputField.h"

namespace lapline {

// The − or + beside a number field: bind a button's click to Step(). The field's text moves
// by `step`, kept within [minValue, maxValue]; text that is no whole number (an empty field,
// a number too large for an int) steps from minValue − step, so the first press of either
// button shows minValue. The field takes the new text as if the player had typed it, so its
// own handlers run; typing in the field still works as before.
class NumberStepper : public Component {
 public:
  Ref<InputField> field;
  int step = 1;
  int minValue = 1;
  int maxValue = 99;

  void Step();
};

}  // namespace lapline
