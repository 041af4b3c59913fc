#pragma once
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

 private:
  float value_ = 0.0f;
};

}  // namespace lapline
