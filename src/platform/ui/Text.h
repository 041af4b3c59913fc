#pragma once
#include <string>
#include <vector>

#include "platform/core/Color.h"
#include "platform/scene/Gui.h"
#include "platform/ui/Widget.h"

namespace lapline {

// A text label. Takes no pointer events unless `raycastTarget` is set in the scene.
class Text : public Widget {
 public:
  Text() { raycastTarget = false; }
  std::string text;
  int fontSize = 24;  // reference pixels
  Color color = Color::white();
  GuiStyle::Align alignment = GuiStyle::Align::MiddleCenter;
  // Reference pixels from the rect's left: where the text after each tab starts, so rows of a
  // table line up in columns (the first part starts at the left; a tab past the last stop is
  // a space). Empty: no columns.
  std::vector<float> tabStops;
  // Degrees: the glyphs lean right by this much about the rect's middle, an italic made from
  // the upright face (the logo). 0: upright.
  float slant = 0;
};

}  // namespace lapline
