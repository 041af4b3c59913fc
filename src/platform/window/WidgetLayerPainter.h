#pragma once
#include <functional>
#include <string>
#include <vector>

#include "platform/scene/Gui.h"
#include "platform/ui/UiTheme.h"
#include "platform/ui/WidgetDrawList.h"

struct ImDrawList;
struct ImFont;

namespace lapline {

// The two faces of the theme, each rasterised at the sizes of the type scale for the current
// screen. A face that could not be read is ImGui's built-in font.
struct WidgetFonts {
  // Index by the type scale step: small, body, large, title, display.
  static constexpr int kSteps = 5;
  ImFont* regular[kSteps] = {};
  ImFont* bold[kSteps] = {};
  float pixelSize[kSteps] = {};  // screen pixels each font was rasterised at
  // The face and step for a size in screen pixels.
  ImFont* pick(float screenSize, bool boldFace) const;
};

// Text placed in a rectangle: the lines, each with its left end, at one size.
struct TextLayout {
  std::vector<std::string> lines;
  std::vector<float> lineX;  // screen pixels
  float top = 0;             // screen pixels
  float size = 0;            // screen pixels
  float lineHeight = 0;
  bool shrunk = false, cut = false;
};

// Draws a frame's widget shapes onto an ImGui draw list in the theme: controls by their role
// and state, sprites as vector shapes, labels fitted to their rectangles.
class WidgetLayerPainter {
 public:
  WidgetLayerPainter(const UiTheme& theme, const WidgetFonts& fonts) : theme_(theme), fonts_(fonts) {}

  void paint(ImDrawList& dl, const std::vector<WidgetShape>& shapes, double seconds);
  void paintGuiLabels(ImDrawList& dl, const std::vector<GuiLabel>& labels);

  // Lays out `text` in `rect`: wraps at blanks when the box holds more than one line,
  // shrinks down to the theme's minShrink, then cuts the last line with an ellipsis.
  static TextLayout layout(const ImFont* font, float size, const std::string& text, const UiRect& rect,
                           GuiStyle::Align align, float minShrink);
  // Whether the text is a title or a number (drawn in the bold face).
  static bool wantsBold(const std::string& text, float referenceSize, const UiTheme& theme);

  // Whether a label of this size (reference pixels) is drawn with a dark rim all round instead
  // of a drop shadow: the title and display sizes, which stand on the 3D picture itself.
  static bool outlined(float referenceSize, const UiTheme& theme);

  // The GL texture of a render target by name (the minimap camera's), 0 when none.
  static inline std::function<unsigned(const std::string&)> renderTexture;
  // Sprites that nothing draws: each is reported once.
  static bool knownSprite(const std::string& name);

 private:
  void paintRect(ImDrawList& dl, const WidgetShape& s, double seconds);
  void paintLabel(ImDrawList& dl, const WidgetShape& s, double seconds);
  void paintButton(ImDrawList& dl, const WidgetShape& s, UiRect r);
  void paintToggle(ImDrawList& dl, const WidgetShape& s, UiRect r);
  void paintSlider(ImDrawList& dl, const WidgetShape& s, UiRect r);
  void paintField(ImDrawList& dl, const WidgetShape& s, UiRect r);
  void paintImage(ImDrawList& dl, const WidgetShape& s, UiRect r);
  void paintFocusRing(ImDrawList& dl, const WidgetShape& s, UiRect r, float radius);
  const UiTheme& theme_;
  const WidgetFonts& fonts_;
};

}  // namespace lapline
