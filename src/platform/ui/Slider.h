#pragma once
#include <algorithm>
#include <vector>

#include "platform/scene/Binding.h"
#include "platform/ui/Widget.h"

namespace lapline {

// A horizontal slider over [minValue, maxValue]. Code sets the value through setValue (no
// handler runs); a player's change runs `onValueChanged` with the new value (a float).
class Slider : public Widget {
 public:
  float minValue = 0.0f;
  float maxValue = 1.0f;
  bool wholeNumbers = false;
  bool interactable = true;
  std::vector<Binding> onValueChanged;

  // Clamped into [minValue, maxValue] (whatever order a file sets them in), rounded when
  // wholeNumbers.
  float value() const;
  void setValue(float v);
  // As a player drags it; returns whether it was taken (interactable, and active unless a
  // script sets a slider of a panel that is not showing).
  bool playerSet(float v, bool needsActive = true);
  // The value under screen x along the track, on a screen of this size: the knob's centre
  // travels from one knob radius inside the left end to one inside the right, so the ends
  // are reachable with the whole knob showing. Past either end reads as that end.
  float valueAt(float screenX, int screenWidth, int screenHeight) const;
  // The knob's radius for a slider `height` high, both in screen pixels, at this screen scale.
  static float knobRadius(float height, float scale) { return std::min(height * 0.42f, 13 * scale); }

 private:
  float value_ = 0.0f;
};

}  // namespace lapline
