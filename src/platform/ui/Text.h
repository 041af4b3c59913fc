#pragma once
#include <string>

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
};

}  // namespace lapline
