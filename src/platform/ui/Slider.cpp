/*
 * Keeps one stored number and reads it through value(), which fits it to the present range and
 * rounding. A screen position becomes a value in valueAt, and playerSet stores a value and runs
 * the handlers; valueAt itself changes nothing and does not round.
 */
#include "platform/ui/Slider.h"

#include <algorithm>
#include <cmath>

#include "platform/scene/CallbackGuard.h"

namespace lapline {

float Slider::value() const {
  float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
  float v = std::clamp(value_, lo, hi);
  return wholeNumbers ? std::round(v) : v;
}

void Slider::setValue(float v) {
  value_ = v;
  // value() reads value_, so the raw number must be stored first and is then replaced by its
  // fitted form.
  value_ = value();
}

bool Slider::playerSet(float v, bool needsActive) {
  if (!interactable || !enabled() || (needsActive && !isActiveAndEnabled())) return false;
  float before = value();
  setValue(v);
  // Compared after clamping and rounding, so a drag that stays on the same whole number runs no
  // handler, yet still counts as taken.
  if (value_ == before) return true;
  std::vector<Binding> handlers = onValueChanged;
  for (const Binding& b : handlers) guardedCall(*this, "onValueChanged " + b.type + "." + b.op, [&] { b.invoke(OpArg(value_)); });
  return true;
}

float Slider::valueAt(float screenX, int screenWidth, int screenHeight) const {
  // The object's first widget (usually its Image) carries the rect that is drawn and hit.
  const Widget* shape = gameObject().getComponent<Widget>();
  UiRect r = (shape ? shape : this)->screenRect(screenWidth, screenHeight);
  float scale = std::min(screenWidth / kReferenceWidth, screenHeight / kReferenceHeight);
  // For a rect at x 100, 226 wide and 40 high at scale 1, the knob radius is 13, so the track
  // starts at 113 and spans 200. Screen x 163 is then a quarter of the way: 2.5 on a range of 0 to
  // 10. A rect too narrow for the knob reads as minValue.
  float knob = knobRadius(r.h, scale);
  float left = r.x + knob, span = r.w - 2 * knob;
  float f = span > 0 ? std::clamp((screenX - left) / span, 0.0f, 1.0f) : 0.0f;
  // minValue at the left end and maxValue at the right, whichever is larger, as it is drawn.
  return minValue + f * (maxValue - minValue);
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
