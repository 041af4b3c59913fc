/*
 * Turns a press into a typed edit: the field's text is parsed, moved by the step, clamped and
 * handed to playerType, so the field's own checks and handlers apply.
 */
#include "platform/ui/NumberStepper.h"

#include <algorithm>
#include <string>

#include "platform/core/GameError.h"
#include "platform/scene/TypeRegistry.h"

namespace lapline {

void NumberStepper::Step() {
  InputField* f = field.get();
  int lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
  long long now;
  try {
    now = parseInt(f->text);
  } catch (const BadNumber&) {
    // One step short of the lower bound, so the addition below lands on it.
    now = static_cast<long long>(lo) - step;
  }
  // Computed in long long so that the sum cannot overflow an int. With a step of 5 and a maximum
  // of 99, "98" gives 103, stored as 99.
  long long next = std::clamp(now + step, static_cast<long long>(lo), static_cast<long long>(hi));
  f->playerType(std::to_string(next));
}

LAPLINE_REGISTER_TYPE(NumberStepper) {
  type.field("field", &NumberStepper::field)
      .field("step", &NumberStepper::step)
      .field("minValue", &NumberStepper::minValue)
      .field("maxValue", &NumberStepper::maxValue)
      .op("Step", &NumberStepper::Step);
}

}  // namespace lapline
