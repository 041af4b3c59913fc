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
  // What a Rect stands for. A control's first Image is its background, so the control takes
  // the shape; a control without an Image gets one from its own rect.
  enum class Role { Image, Button, Toggle, Slider, Field };
  Kind kind = Kind::Rect;
  Role role = Role::Image;
  UiRect rect;        // screen pixels
  Color color;
  std::string sprite;  // Rect: the sprite's name, or empty for a flat colour
  float fill = 1.0f;   // Rect: the part shown, 0 … 1, from the left; a slider's value as a part
  std::string text;    // Label
  float fontSize = 0;  // Label: screen pixels
  GuiStyle::Align alignment = GuiStyle::Align::MiddleCenter;
  std::vector<float> tabStops;  // Label: screen pixels from the rect's left (Text::tabStops)

  // Control state, for the look of a Rect with a control role.
  // A label inside a control takes the control's interactable and pressed state.
  bool interactable = true;
  bool pressed = false;  // a pointer holds it
  bool hovered = false;  // the mouse is over it
  bool focused = false;  // the menu focus (keys, gamepad) is on it; an input field being edited
  bool on = false;       // a toggle's state
  // Label: the caret's byte offset while the label shows the text being edited, else -1.
  int caret = -1;
  bool placeholder = false;  // Label: an input field's placeholder
  float rotation = 0;        // Rect: degrees clockwise (a sprite turns, e.g. the wheel)
  float slant = 0;           // Label: degrees the glyphs lean right (Text::slant)
  float scale = 1;           // reference pixels to screen pixels
  const void* object = nullptr;  // the scene object it came from (identity only)
};

class WidgetDrawList {
 public:
  // Every image and text label active in the hierarchy and enabled, with the state of the
  // controls they belong to. A toggle's check-mark object draws as part of the toggle.
  static std::vector<WidgetShape> build(Scene& scene, int screenWidth, int screenHeight);
};

}  // namespace lapline
