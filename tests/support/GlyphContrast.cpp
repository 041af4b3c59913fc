/*
 * Compares two pictures of one screen pixel by pixel. worstGlyphContrast scores the changed pixels
 * in one text's box, and strayInk counts the changes outside the boxes. They share the looked
 * mask, so every text has to be measured before strayInk runs.
 */
#include "support/GlyphContrast.h"

#include <algorithm>
#include <cmath>

#include "support/OffscreenGl.h"

namespace lapline::test {
namespace {

double linear(double c) { return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); }

Rgb px(const std::vector<unsigned char>& p, int width, int x, int y) {
  auto c = OffscreenGl::at(p, width, x, y);
  return Rgb{c.r / 255.0, c.g / 255.0, c.b / 255.0};
}

// The channel differences are summed: 8 steps of 255 on each channel give 0.094 and are ignored, 9
// give 0.106 and count as ink.
bool differs(const Rgb& a, const Rgb& b) { return std::fabs(a.r - b.r) + std::fabs(a.g - b.g) + std::fabs(a.b - b.b) >= 0.1; }

}  // namespace

double luminance(const Rgb& c) { return 0.2126 * linear(c.r) + 0.7152 * linear(c.g) + 0.0722 * linear(c.b); }
// Black on white gives 1.05 / 0.05 = 21, the highest ratio, so the 99 used for no ink cannot be a
// measured one.
double contrast(double la, double lb) { return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05); }
Rgb over(const Color& c, const Rgb& under) {
  return {c.r * c.a + under.r * (1 - c.a), c.g * c.a + under.g * (1 - c.a), c.b * c.a + under.b * (1 - c.a)};
}

double worstGlyphContrast(const std::vector<unsigned char>& with, const std::vector<unsigned char>& under, int width, int height,
                          const UiRect& box, const Color& ink, bool rim, const UiTheme& theme, std::vector<bool>* looked) {
  double worst = 99;
  const int margin = rim ? 6 : 3;
  Color rimColor = theme.shadow;
  rimColor.a = std::min(1.0f, rimColor.a * 1.6f);
  for (int y = std::max(0, int(box.y) - margin); y < std::min(height, int(box.y + box.h) + margin); ++y)
    for (int x = std::max(0, int(box.x) - margin); x < std::min(width, int(box.x + box.w) + margin); ++x) {
      // Marked before the ink check, so the box's unchanged pixels count as looked at too.
      if (looked) (*looked)[static_cast<size_t>(y) * width + x] = true;
      const Rgb a = px(with, width, x, y), b = px(under, width, x, y);
      if (!differs(a, b)) continue;
      const Rgb bg = rim ? over(rimColor, b) : b;
      // The drawn pixel only shows where ink is; using the full ink colour keeps soft glyph edges
      // from lowering the result.
      const Rgb fg = over(ink, bg);
      worst = std::min(worst, contrast(luminance(fg), luminance(bg)));
    }
  return worst;
}

int strayInk(const std::vector<unsigned char>& with, const std::vector<unsigned char>& under, int width, int height,
             const std::vector<bool>& looked) {
  int stray = 0;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      if (!looked[static_cast<size_t>(y) * width + x] && differs(px(with, width, x, y), px(under, width, x, y))) ++stray;
  return stray;
}

}  // namespace lapline::test
