/*
 * Walks the raw bytes of a TrueType font and reports the first thing in them that breaks the rules
 * the rasteriser depends on. FontFileCheck::problem wraps the bytes in a Font, and check() fills
 * that Font in step by step: table positions, then header values, then the character maps and the
 * glyphs. The order matters, because later steps read through offsets and counts that earlier ones
 * have bounded. A failed test throws Bad, which unwinds to problem() and becomes its returned
 * text.
 */
#include "platform/window/FontFileCheck.h"

#include <cstdint>
#include <algorithm>
#include <cstdlib>
#include <vector>

namespace lapline {
namespace {

constexpr int kMostCompositeDepth = 8;  // fonts nest accents on letters two or three deep

struct Bad {
  std::string what;
};

// Big-endian reads that refuse, rather than read past, the end of the file.
struct Bytes {
  // A reference, not a copy: the caller's string must outlive this reader.
  const std::string& b;
  uint64_t size() const { return b.size(); }
  void need(uint64_t at, uint64_t n, const char* what) const {
    // Testing `at` first keeps the subtraction from wrapping, and no sum is formed that could
    // overflow.
    if (at > size() || n > size() - at) throw Bad{std::string(what) + " reaches past the end of the file"};
  }
  uint32_t u8(uint64_t at) const {
    need(at, 1, "a value");
    return static_cast<unsigned char>(b[at]);
  }
  uint32_t u16(uint64_t at) const { return (u8(at) << 8) | u8(at + 1); }
  // The cast restores the sign: bytes FF 38 are 65336 unsigned and -200 here.
  int32_t s16(uint64_t at) const { return static_cast<int16_t>(u16(at)); }
  uint32_t u32(uint64_t at) const { return (u16(at) << 16) | u16(at + 2); }
};

// Offsets count from the start of the file. Besides the font's tables, this also describes one
// glyph's bytes inside glyf.
struct Table {
  uint64_t offset = 0, length = 0;
};

struct Font {
  Bytes bytes;
  Table cmap, head, hhea, hmtx, loca, glyf, maxp;
  uint32_t glyphs = 0;
  int locFormat = 0;
  int32_t height = 0;         // ascent - descent, font units: the rasteriser scales this to the pixel size
  std::vector<int8_t> depth;  // composite depth per glyph: -1 unknown, -2 being walked
};

// The first record with the tag wins. Its range is held against the file here, so later checks
// need only compare with the table.
Table findTable(const Bytes& d, const char* tag) {
  const uint32_t tables = d.u16(4);
  for (uint32_t i = 0; i < tables; ++i) {
    const uint64_t rec = 12 + 16ull * i;
    if (d.b.compare(rec, 4, tag, 4) != 0) continue;
    Table t{d.u32(rec + 8), d.u32(rec + 12)};
    d.need(t.offset, t.length, (std::string("the ") + tag + " table").c_str());
    return t;
  }
  throw Bad{std::string("it has no ") + tag + " table"};
}

void needIn(const Table& t, uint64_t at, uint64_t n, const char* what) {
  if (at < t.offset || at > t.offset + t.length || n > t.offset + t.length - at)
    throw Bad{std::string(what) + " reaches past the end of its table"};
}

// One character map subtable of a kind the rasteriser may choose, walked as it looks glyphs up.
void checkCharacterMap(const Font& f, uint64_t map) {
  const Bytes& d = f.bytes;
  needIn(f.cmap, map, 4, "a character map");
  switch (d.u16(map)) {
    case 0: needIn(f.cmap, map, std::max<uint32_t>(6 + 256, d.u16(map + 2)), "a character map"); return;
    case 2: return;  // high-byte maps are never looked into
    case 4: {
      const uint32_t segX2 = d.u16(map + 6), segments = segX2 / 2;
      if (segments == 0 || segX2 % 2) throw Bad{"a character map has no segments"};
      needIn(f.cmap, map, 16 + 8ull * segments, "a character map");
      // The binary search is driven by these three; they must agree with the segment count.
      uint32_t range = 2;
      // With 7 segments segX2 is 14, so the loop ends at range 8 and selector 2, and the third
      // value must be 6.
      int selector = 0;
      while (range * 2 <= segX2) range *= 2, ++selector;
      if (d.u16(map + 8) != range || d.u16(map + 10) != uint32_t(selector) || d.u16(map + 12) != segX2 - range)
        throw Bad{"a character map's search values do not match its segments"};
      // Four arrays of one 16-bit value per segment, with two padding bytes after the ends; the
      // deltas between starts and rangeOffsets are not read.
      const uint64_t ends = map + 14, starts = ends + segX2 + 2, rangeOffsets = starts + 2ull * segX2;
      for (uint32_t i = 0; i < segments; ++i) {
        const uint32_t end = d.u16(ends + 2 * i), start = d.u16(starts + 2 * i), ro = d.u16(rangeOffsets + 2 * i);
        // An offset of 0 means the glyph comes from the segment's delta, with no list to check. A
        // reversed segment covers no characters, and its count below would wrap.
        if (ro == 0 || end < start) continue;
        // The offset counts from its own entry. Characters 65 to 90 need 26 two-byte glyph
        // numbers, so 52 bytes.
        needIn(f.cmap, rangeOffsets + 2 * i + ro, 2ull * (end - start + 1), "a character map's glyph list");
      }
      return;
    }
    case 6: needIn(f.cmap, map, 10 + 2ull * d.u16(map + 8), "a character map"); return;
    case 12:
    case 13: needIn(f.cmap, map, 16 + 12ull * d.u32(map + 12), "a character map"); return;
    default: throw Bad{"a character map is of an unknown format"};
  }
}

void checkCharacterMaps(const Font& f) {
  const Bytes& d = f.bytes;
  needIn(f.cmap, f.cmap.offset, 4, "the cmap table");
  const uint32_t n = d.u16(f.cmap.offset + 2);
  needIn(f.cmap, f.cmap.offset + 4, 8ull * n, "the cmap table");
  bool unicode = false;
  for (uint32_t i = 0; i < n; ++i) {
    const uint64_t rec = f.cmap.offset + 4 + 8ull * i;
    const uint32_t platform = d.u16(rec), encoding = d.u16(rec + 2);
    // Maps for other platforms and encodings are skipped unchecked, but at least one of these must
    // exist.
    if (platform == 0 || (platform == 3 && (encoding == 1 || encoding == 10))) {
      checkCharacterMap(f, f.cmap.offset + d.u32(rec + 4));
      unicode = true;
    }
  }
  if (!unicode) throw Bad{"it has no Unicode character map"};
}

Table glyphAt(const Font& f, uint32_t g) {
  const Bytes& d = f.bytes;
  // Short entries hold half the offset, so 150 means byte 300. The next entry marks the glyph's
  // end, which is why loca needs one entry more than there are glyphs; two equal entries give an
  // empty glyph.
  const uint64_t a = f.locFormat == 0 ? 2ull * d.u16(f.loca.offset + 2 * g) : d.u32(f.loca.offset + 4 * g);
  const uint64_t b = f.locFormat == 0 ? 2ull * d.u16(f.loca.offset + 2 * g + 2) : d.u32(f.loca.offset + 4 * g + 4);
  if (a > b || b > f.glyf.length) throw Bad{"glyph " + std::to_string(g) + " lies outside the glyf table"};
  return {f.glyf.offset + a, b - a};
}

// Needs at least one contour, since the last contour's end gives the point count. Coordinate sizes
// are known only from the flags, so the flags are walked first, adding up the x and y bytes, and
// both runs are checked together at the end.
void checkSimpleGlyph(const Font& f, const Table& g, uint32_t contours, uint32_t index) {
  const Bytes& d = f.bytes;
  const std::string what = "glyph " + std::to_string(index);
  needIn(g, g.offset + 10, 2ull * contours + 2, what.c_str());
  uint32_t last = 0;
  for (uint32_t c = 0; c < contours; ++c) {
    const uint32_t end = d.u16(g.offset + 10 + 2 * c);
    if (c > 0 && end <= last) throw Bad{what + "'s contours are out of order"};
    last = end;
  }
  const uint32_t points = last + 1;
  uint64_t at = g.offset + 10 + 2ull * contours;
  // This may step past the glyph; the check before the first flag catches that, as there is at
  // least one point.
  at += 2 + d.u16(at);  // the instructions
  uint64_t xBytes = 0, yBytes = 0;
  for (uint32_t i = 0; i < points;) {
    needIn(g, at, 1, what.c_str());
    const uint32_t flags = d.u8(at++);
    uint32_t times = 1;
    if (flags & 8) {
      needIn(g, at, 1, what.c_str());
      // A repeat byte of 3 makes the flag cover four points. The loop below stops at the last
      // point even if the count runs on.
      times += d.u8(at++);
    }
    for (uint32_t k = 0; k < times && i < points; ++k, ++i) {
      // Flag 2 means a one-byte x; without it, flag 16 means x is unchanged and stores nothing,
      // otherwise x takes two bytes. Flags 4 and 32 do the same for y.
      xBytes += (flags & 2) ? 1 : (flags & 16) ? 0 : 2;
      yBytes += (flags & 4) ? 1 : (flags & 32) ? 0 : 2;
    }
  }
  needIn(g, at, xBytes + yBytes, what.c_str());
}

// How deep the glyph's composites nest (0 for a simple glyph), each part checked once.
int checkGlyph(Font& f, uint32_t index);

int checkCompositeGlyph(Font& f, const Table& g, uint32_t index) {
  const Bytes& d = f.bytes;
  const std::string what = "glyph " + std::to_string(index);
  uint64_t at = g.offset + 10;
  int deepest = 0;
  for (bool more = true; more;) {
    // Each record takes at least six bytes, so the loop cannot outrun the glyph's length.
    needIn(g, at, 4, what.c_str());
    const uint32_t flags = d.u16(at), part = d.u16(at + 2);
    at += 4;
    if (!(flags & 2)) throw Bad{what + " places a part by its points, which is not supported"};
    at += (flags & 1) ? 4 : 2;
    // The part's transform: one scale, separate x and y scales, or a 2x2 matrix, at two bytes a
    // number.
    at += (flags & 8) ? 2 : (flags & 64) ? 4 : (flags & 128) ? 8 : 0;
    needIn(g, g.offset, at - g.offset, what.c_str());
    if (part >= f.glyphs || part > 32767) throw Bad{what + " uses glyph " + std::to_string(part) + ", which does not exist"};
    // A simple part counts 0, so a letter with an accent gets 1 and a composite using that letter
    // gets 2.
    deepest = std::max(deepest, checkGlyph(f, part) + 1);
    more = flags & 32;
  }
  return deepest;
}

int checkGlyph(Font& f, uint32_t index) {
  // The reference stays valid through the recursion because `depth` is sized once, before the
  // first glyph is checked.
  int8_t& known = f.depth[index];
  if (known == -2) throw Bad{"glyph " + std::to_string(index) + " is made of itself"};
  if (known >= 0) return known;
  // Marked before the parts are walked: if glyph 5 uses 9 and 9 uses 5, the second visit to 5
  // finds -2 and throws.
  known = -2;
  const Table g = glyphAt(f, index);
  int depth = 0;
  if (g.length > 0) {
    const Bytes& d = f.bytes;
    needIn(g, g.offset, 10, "a glyph");
    const int32_t contours = d.s16(g.offset);
    const int32_t xMin = d.s16(g.offset + 2), yMin = d.s16(g.offset + 4), xMax = d.s16(g.offset + 6), yMax = d.s16(g.offset + 8);
    if (xMin > xMax || yMin > yMax) throw Bad{"glyph " + std::to_string(index) + " has an inverted box"};
    // Each glyph becomes a bitmap of its box at the font's scale: a box far past the line's
    // height would be a bitmap of millions of pixels.
    if (xMax - xMin > 8 * f.height || yMax - yMin > 8 * f.height)
      throw Bad{"glyph " + std::to_string(index) + " is far larger than the font's line"};
    if (contours > 0) checkSimpleGlyph(f, g, uint32_t(contours), index);
    if (contours < 0) depth = checkCompositeGlyph(f, g, index);
  }
  if (depth > kMostCompositeDepth) throw Bad{"glyph " + std::to_string(index) + "'s parts nest too deep"};
  known = int8_t(depth);
  return depth;
}

void check(Font& f) {
  const Bytes& d = f.bytes;
  if (d.size() < 12) throw Bad{"cut short"};
  const uint32_t version = d.u32(0);
  if (version == 0x4F54544F) throw Bad{"an OpenType font with CFF outlines, which is not supported"};
  if (version != 0x00010000 && version != 0x74727565) throw Bad{"not a TrueType font"};
  // Must come before findTable: string compare throws std::out_of_range for a start past the end,
  // and problem() catches only Bad. Ten tables need 12 + 160 bytes.
  d.need(12, 16ull * d.u16(4), "the table directory");
  f.cmap = findTable(d, "cmap");
  f.head = findTable(d, "head");
  f.hhea = findTable(d, "hhea");
  f.hmtx = findTable(d, "hmtx");
  f.loca = findTable(d, "loca");
  f.glyf = findTable(d, "glyf");
  f.maxp = findTable(d, "maxp");
  needIn(f.head, f.head.offset, 54, "the head table");
  needIn(f.hhea, f.hhea.offset, 36, "the hhea table");
  needIn(f.maxp, f.maxp.offset, 6, "the maxp table");
  const uint32_t unitsPerEm = d.u16(f.head.offset + 18);
  if (unitsPerEm < 16 || unitsPerEm > 16384) throw Bad{"its em size is out of range"};
  // Descent is normally negative, so 800 and -200 give a height of 1000.
  f.height = d.s16(f.hhea.offset + 4) - d.s16(f.hhea.offset + 6);
  // The scale is pixel size over height, so a tiny height would blow up every bitmap. An em of
  // 2048 needs at least 512.
  if (f.height < int32_t(unitsPerEm / 4)) throw Bad{"its line is far shorter than its em"};
  f.locFormat = d.s16(f.head.offset + 50);
  if (f.locFormat != 0 && f.locFormat != 1) throw Bad{"its glyph locations are of an unknown format"};
  f.glyphs = d.u16(f.maxp.offset + 4);
  if (f.glyphs == 0) throw Bad{"it has no glyphs"};
  needIn(f.loca, f.loca.offset, (f.locFormat == 0 ? 2ull : 4ull) * (f.glyphs + 1), "the loca table");
  const uint32_t metrics = d.u16(f.hhea.offset + 34);
  if (metrics == 0) throw Bad{"it has no horizontal metrics"};
  // Glyphs beyond the full metrics store only a two-byte bearing: 300 glyphs with 250 metrics need
  // 1000 + 100 bytes.
  const uint64_t shortMetrics = f.glyphs > metrics ? f.glyphs - metrics : 0;
  needIn(f.hmtx, f.hmtx.offset, 4ull * metrics + 2 * shortMetrics, "the hmtx table");
  checkCharacterMaps(f);
  f.depth.assign(f.glyphs, -1);
  for (uint32_t g = 0; g < f.glyphs; ++g) checkGlyph(f, g);
}

}  // namespace

std::string FontFileCheck::problem(const std::string& bytes) {
  // The Font lives for this one call, so marks left in `depth` by a throw are dropped with it.
  Font f{Bytes{bytes}, {}, {}, {}, {}, {}, {}, {}, 0, 0, 0, {}};
  try {
    check(f);
  } catch (const Bad& b) {
    return b.what;
  }
  return {};
}

}  // namespace lapline
