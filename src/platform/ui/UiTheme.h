#pragma once
#include <string>

#include "platform/core/Color.h"

namespace lapline {

// The one look of every widget, read from assets/config/theme.json (a missing key keeps the
// default below). Lengths are reference pixels of the 1280 × 720 screen and scale with it.
struct UiTheme {
  // Colours.
  Color panel{0, 0, 0, 0.55f};              // translucent panels over the 3D picture
  Color backdrop{0.02f, 0.03f, 0.05f, 0.35f};  // a full-screen panel's dim
  Color surface{1, 1, 1, 0.10f};            // a button at rest
  Color surfaceHover{1, 1, 1, 0.18f};
  Color surfacePressed{0.10f, 0.42f, 0.75f, 1};
  Color surfaceDisabled{1, 1, 1, 0.04f};
  Color outline{1, 1, 1, 0.16f};
  Color accent{0.18f, 0.62f, 1.0f, 1};       // the primary action and the focus ring
  Color accentPressed{0.10f, 0.42f, 0.75f, 1};
  // A primary button's face: the accent deep enough that its white label reads at 5:1.
  Color accentButton{0.11f, 0.44f, 0.77f, 1};
  Color text{1, 1, 1, 1};
  Color textMuted{0.68f, 0.73f, 0.80f, 1};
  Color textDisabled{1, 1, 1, 0.35f};
  Color warning{1.0f, 0.27f, 0.25f, 1};
  Color fieldFill{0, 0, 0, 0.45f};
  Color track{1, 1, 1, 0.16f};               // slider and bar tracks, a toggle that is off
  Color shadow{0, 0, 0, 0.55f};              // behind text drawn over the 3D picture
  Color lockOverlay{0.02f, 0.03f, 0.05f, 0.58f};

  // Shapes.
  float cornerRadius = 12;
  float smallRadius = 8;       // buttons and fields
  float outlineWidth = 1.5f;
  float focusRingWidth = 3;
  float focusRingGap = 3;
  float pressedScale = 0.96f;  // a pressed button draws this much smaller
  float caretWidth = 2;
  float caretBlinkSeconds = 0.53f;

  // Type: the scale every label snaps to (reference pixels) and the display size (the
  // countdown). Sizes from a scene are rounded to the nearest step.
  float fontSmall = 18, fontBody = 24, fontLarge = 36, fontTitle = 64, fontDisplay = 120;
  float minShrink = 0.7f;  // text that does not fit shrinks to this part of its size, then is cut
  std::string fontRegular = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
  std::string fontBold = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

  // The size on the type scale nearest to `size` (reference pixels).
  float snapFontSize(float size) const;

  // The theme in force: loaded once by load(); the defaults until then.
  static const UiTheme& current();
  // Reads the theme file; a missing file is the defaults, a damaged one an error and the
  // defaults, an unknown key or bad value a warning naming it. Returns the messages logged.
  static std::string load(const std::string& file);
  static void setCurrent(const UiTheme& t);
};

}  // namespace lapline
