#pragma once
#include <string>

namespace lapline {

// Whether a TrueType font can be handed to the widgets' rasteriser (stb_truetype, which trusts
// every offset in the file): the table directory, the tables it reads (cmap, head, hhea, hmtx,
// loca, glyf, maxp) and every glyph, checked against the file's bytes the way it will walk them.
// OpenType fonts with CFF outlines and font collections are not taken.
class FontFileCheck {
 public:
  // Empty when the font is sound, else what is wrong, for a message after the file's name.
  static std::string problem(const std::string& bytes);
};

}  // namespace lapline
