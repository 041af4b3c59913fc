#pragma once
#include <string>
#include <vector>

#include "platform/core/Color.h"
#include "platform/scene/Gui.h"
#include "platform/scene/Scene.h"
#include "platform/ui/Widget.h"

namespace lapline {

// What the window draws for the widgets of a frame, in screen pixels and drawing order (scene
// order: later widgets on top). Built the same headless, so tests can read it.
struct WidgetShape {
  enum class Kind { Rect, Label };
  Kind kind = Kind::Rect;
  UiRect rect;        // screen pixels
  Color color;
  std::string sprite;  // Rect: the sprite's name, or empty for a flat colour
  float fill = 1.0f;   // Rect: the part shown, 0 … 1, from the left
  std::string text;    // Label
  float fontSize = 0;  // Label: screen pixels
  GuiStyle::Align alignment = GuiStyle::Align::MiddleCenter;
};

class WidgetDrawList {
 public:
  // Every image and text label active in the hierarchy and enabled, and each slider's filled
  // part. Toggles, buttons and input fields draw through the images and labels they carry.
  static std::vector<WidgetShape> build(Scene& scene, int screenWidth, int screenHeight);
};

}  // namespace lapline
