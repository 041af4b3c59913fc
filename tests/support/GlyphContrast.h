#pragma once
// How well a text reads where it is drawn: the same screen drawn twice, with its texts and
// with them blank; where the two differ is ink, and each inked pixel's colour is measured
// against what lies under it (WCAG's relative luminance and contrast ratio).
#include <vector>

#include "platform/core/Color.h"
#include "platform/ui/UiTheme.h"
#include "platform/ui/Widget.h"

namespace lapline::test {

struct Rgb {
  double r, g, b;
};

double luminance(const Rgb& c);  // sRGB 0..1 in, relative luminance out
double contrast(double la, double lb);
Rgb over(const Color& c, const Rgb& under);  // `c` blended over `under` by its alpha

// The lowest contrast of the ink of a text of colour `ink` inside `box` (screen pixels, widened
// by a few pixels for the glyphs' shadow or rim) between two RGBA pictures of `width` × `height`,
// `with` the texts and `under` without them; 99 where the box holds no ink. `rim`: the text
// wears the dark rim of the large sizes, so its ink stands on the rim. Marks the pixels it
// looked at in `looked` (width × height) when given.
double worstGlyphContrast(const std::vector<unsigned char>& with, const std::vector<unsigned char>& under, int width, int height,
                          const UiRect& box, const Color& ink, bool rim, const UiTheme& theme, std::vector<bool>* looked = nullptr);

// Pixels that differ between the two pictures outside the marked ones: ink where no text is.
int strayInk(const std::vector<unsigned char>& with, const std::vector<unsigned char>& under, int width, int height,
             const std::vector<bool>& looked);

}  // namespace lapline::test
