#pragma once
#include <string>

#include "platform/core/Color.h"
#include "platform/ui/UiTheme.h"
#include "platform/ui/Widget.h"

struct ImDrawList;

namespace lapline {

// The sprites the scenes name, drawn as vector shapes so they stay sharp at any screen size.
// `rect` in screen pixels, `scale` reference to screen pixels, `rotation` degrees clockwise.
struct SpriteStyle {
  Color ink{1, 1, 1, 1};  // the sprite's lines and marks
  Color fill{1, 1, 1, 0.12f};
  float rotation = 0;
  float scale = 1;
  float amount = 1;  // 0 … 1: the part a gauge shows (the image's fill amount)
};

class WidgetLayerSprites {
 public:
  // Draws the named sprite; false when no sprite of that name exists.
  static bool draw(ImDrawList& dl, const std::string& name, const UiRect& rect, const SpriteStyle& style, const UiTheme& theme);
  static bool exists(const std::string& name);
  // The scheme pictures draw as an icon on a button; these say which.
  static bool isSchemeIcon(const std::string& name);
  static bool isHighlighted(const std::string& name);  // the "pressed…" forms
};

}  // namespace lapline
