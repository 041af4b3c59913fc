/*
 * Keeps a number within its bounds and runs the handlers when a player changes it. playerSet goes
 * through setValue, which goes through value(), so code and player share one rule for range and
 * rounding.
 */
#include "platform/ui/Slider.h"

#include <algorithm>
#include <cmath>

#include "platform/scene/CallbackGuard.h"

namespace lapline {

float Slider::value() const {
  // std::clamp needs its low bound first, so bounds of 10 and 0 are sorted to 0 and 10.
  float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
  float v = std::clamp(value_, lo, hi);
  return wholeNumbers ? std::round(v) : v;
}

void Slider::setValue(float v) {
  value_ = v;
  // value() reads value_, so the raw number is stored first and then replaced by its adjusted
  // form.
  value_ = value();
}

bool Slider::playerSet(float v, bool needsActive) {
  if (!interactable || !enabled() || (needsActive && !isActiveAndEnabled())) return false;
  float before = value();
  setValue(v);
  // Compares adjusted values: with wholeNumbers, going from 0 to 0.3 stays 0, so no handler runs,
  // yet the change counts as taken.
  if (value_ == before) return true;
  std::vector<Binding> handlers = onValueChanged;
  for (const Binding& b : handlers) guardedCall(*this, "onValueChanged " + b.type + "." + b.op, [&] { b.invoke(OpArg(value_)); });
  return true;
}

LAPLINE_REGISTER_TYPE(Slider) {
  type.base<Widget>()
      .field("minValue", &Slider::minValue)
      .field("maxValue", &Slider::maxValue)
      .field("wholeNumbers", &Slider::wholeNumbers)
      .field("interactable", &Slider::interactable)
      .field("onValueChanged", &Slider::onValueChanged)
      .property<float>("value", [](const Slider& s) { return s.value(); }, [](Slider& s, const float& v) { s.setValue(v); });
}

}  // namespace lapline
