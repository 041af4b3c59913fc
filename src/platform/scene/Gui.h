#pragma once
#include <string>
#include <vector>

#include "platform/core/Color.h"

namespace lapline {

// The immediate-mode GUI that behaviours draw from onGui. Coordinates are screen pixels from
// the top-left. Headless, what was drawn is recorded; in a window the recorder's list is also
// drawn on screen.
struct GuiStyle {
  enum class Align { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight };
  int fontSize = 14;
  Color color = Color::white();
  Align alignment = Align::UpperLeft;
};

struct GuiLabel {
  float x = 0, y = 0, w = 0, h = 0;
  std::string text;
  GuiStyle style;
};

class Gui {
 public:
  static void label(float x, float y, float w, float h, const std::string& text, const GuiStyle& style = {});
  // What was drawn in the last complete frame.
  static const std::vector<GuiLabel>& lastFrame();
  // Engine only.
  static void beginFrame();
  static void endFrame();
  static void clear();
};

}  // namespace lapline
