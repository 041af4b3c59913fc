// Fonts named by the theme are checked before stb_truetype (which trusts every offset) sees
// them: sound fonts pass, damaged ones are refused with the reason, and whatever passes builds
// an atlas without a fault (the sanitizer build holds that).
#include "platform/window/FontFileCheck.h"

#include <gtest/gtest.h>
#include <imgui.h>

#include <cstring>
#include <random>

#include "platform/system/FileBytes.h"

namespace lapline {
namespace {

const char* const kSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
const char* const kBold = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

// A file that cannot be read comes back as an empty string, which SetUp takes as its signal to
// skip.
std::string fontBytes(const char* file) {
  std::optional<std::string> b = FileBytes::read(file, FileBytes::kFontBytes);
  return b ? *b : std::string();
}

// Font numbers are big-endian. Each byte goes through uint8_t first, since a plain char may be
// signed and a byte such as 0xA5 would otherwise spread ones over the higher bits.
uint32_t u32At(const std::string& f, size_t at) {
  return uint32_t(uint8_t(f[at])) << 24 | uint32_t(uint8_t(f[at + 1])) << 16 | uint32_t(uint8_t(f[at + 2])) << 8 |
         uint8_t(f[at + 3]);
}
void put16(std::string& f, size_t at, uint32_t v) {
  f[at] = char(v >> 8);
  f[at + 1] = char(v);
}
void put32(std::string& f, size_t at, uint32_t v) {
  put16(f, at, v >> 16);
  put16(f, at + 2, v & 0xffff);
}
// Where the table with this tag starts, and the offset of its directory record.
size_t tableAt(const std::string& f, const char* tag, size_t* record = nullptr) {
  // The table count is the 16-bit number at byte 4; the 16-byte directory records follow from byte
  // 12, each with its table's offset 8 bytes in. Record 1 thus starts at 28 and its offset is read
  // at 36.
  const unsigned n = uint8_t(f[4]) << 8 | uint8_t(f[5]);
  for (unsigned i = 0; i < n; ++i)
    if (std::memcmp(f.data() + 12 + 16 * i, tag, 4) == 0) {
      if (record) *record = 12 + 16 * i;
      return u32At(f, 12 + 16 * i + 8);
    }
  // A missing tag fails the test without stopping it, and `record` is left unwritten.
  ADD_FAILURE() << "no " << tag;
  return 0;
}

// The glyphs ImGui's atlas asks of a font; false when the atlas refuses it.
bool buildsAnAtlas(const std::string& font) {
  ImFontAtlas atlas;
  ImFontConfig cfg;
  // The bytes belong to the caller's string, so the atlas must not free them when it is destroyed.
  cfg.FontDataOwnedByAtlas = false;
  // Pairs of first and last character, ended by 0. ImGui keeps the pointer rather than a copy, so
  // the array has to last until Build.
  static const ImWchar ranges[] = {0x0020, 0x00FF, 0};
  atlas.AddFontFromMemoryTTF(const_cast<char*>(font.data()), int(font.size()), 18.0f, &cfg, ranges);
  return atlas.Build();
}

class FontFileCheckTest : public ::testing::Test {
 protected:
  void SetUp() override {
    sans_ = fontBytes(kSans);
    if (sans_.empty()) GTEST_SKIP() << "no " << kSans << " (fonts-dejavu-core)";
  }
  std::string sans_;
};

TEST_F(FontFileCheckTest, TheShippedFontsPassAndBuild) {
  for (const char* file : {kSans, kBold}) {
    const std::string f = fontBytes(file);
    EXPECT_EQ(FontFileCheck::problem(f), "") << file;
    EXPECT_TRUE(buildsAnAtlas(f)) << file;
  }
}

TEST_F(FontFileCheckTest, DamagedFontsAreRefusedWithTheReason) {
  struct Case {
    const char* what;
    std::function<void(std::string&)> damage;
    // An empty reason is found in any message, so such a case only asks that the font be refused.
    const char* reason;  // part of the message
  };
  const std::vector<Case> cases = {
      {"cut to 1 KB", [](std::string& f) { f.resize(1024); }, "reaches past the end of the file"},
      {"cut to 100 KB", [](std::string& f) { f.resize(100 * 1024); }, "reaches past the end of the file"},
      {"cut inside the table directory", [](std::string& f) { f.resize(40); }, "the table directory"},
      {"garbage after the magic bytes", [](std::string& f) { for (size_t i = 4; i < f.size(); ++i) f[i] = char(0xA5 ^ i); }, ""},
      {"not a font at all", [](std::string& f) { f = "hello, this is text and not a font"; }, "not a TrueType font"},
      {"CFF outlines", [](std::string& f) { std::memcpy(f.data(), "OTTO", 4); }, "CFF outlines"},
      {"a table placed past the end", [](std::string& f) { size_t r; tableAt(f, "glyf", &r); put32(f, r + 8, uint32_t(f.size())); }, "the glyf table reaches past the end"},
      {"no cmap table", [](std::string& f) { size_t r; tableAt(f, "cmap", &r); std::memcpy(f.data() + r, "xxxx", 4); }, "no cmap table"},
      {"more glyphs claimed than located", [](std::string& f) { put16(f, tableAt(f, "maxp") + 4, 0xffff); }, "the loca table reaches past"},
      {"a glyph located outside glyf", [](std::string& f) { put16(f, tableAt(f, "loca") + 20, 0xffff); }, "outside the glyf table"},
      {"no horizontal metrics", [](std::string& f) { put16(f, tableAt(f, "hhea") + 34, 0); }, "no horizontal metrics"},
      {"an unknown glyph location format", [](std::string& f) { put16(f, tableAt(f, "head") + 50, 7); }, "unknown format"},
      {"a zero line height", [](std::string& f) { const size_t h = tableAt(f, "hhea"); put16(f, h + 4, 0); put16(f, h + 6, 0); }, "line is far shorter"},
      {"a character map of an unknown format", [](std::string& f) {
         const size_t c = tableAt(f, "cmap");
         // The 16-bit subtable count is at +2, and 8-byte records start at +4 with the subtable's
         // offset, counted from the start of cmap, in their second half. For record 1 that is read
         // at c + 16. Every subtable gets the bad format, so none is left to fall back on.
         for (int i = 0; i < (uint8_t(f[c + 2]) << 8 | uint8_t(f[c + 3])); ++i) put16(f, c + u32At(f, c + 4 + 8 * i + 4), 99);
       }, "unknown format"},
      {"a character map's search values out of step", [](std::string& f) {
         const size_t c = tableAt(f, "cmap");
         for (int i = 0; i < (uint8_t(f[c + 2]) << 8 | uint8_t(f[c + 3])); ++i) {
           const size_t m = c + u32At(f, c + 4 + 8 * i + 4);
           // Only a format 4 subtable has its searchRange at +8; other formats keep something else
           // there.
           if ((uint8_t(f[m]) << 8 | uint8_t(f[m + 1])) == 4) put16(f, m + 8, 0xfffe);
         }
       }, "search values"},
  };
  for (const Case& c : cases) {
    // A fresh copy for each case, so damage never adds up.
    std::string f = sans_;
    c.damage(f);
    const std::string why = FontFileCheck::problem(f);
    EXPECT_NE(why, "") << c.what;
    EXPECT_NE(why.find(c.reason), std::string::npos) << c.what << ": " << why;
  }
}

// Bytes overwritten at random, most in the directory and the tables' headers where the offsets
// live: each damaged font is refused, or builds an atlas without reading outside the file.
TEST_F(FontFileCheckTest, RandomDamageIsRefusedOrHarmless) {
  // A fixed seed, so a failing round comes back on the next run.
  std::mt19937 rng(28);
  const char* tags[] = {"cmap", "head", "hhea", "hmtx", "loca", "glyf", "maxp"};
  int refused = 0, built = 0;
  for (int round = 0; round < 150; ++round) {
    std::string f = sans_;
    // The bound is drawn anew on each pass: the first overwrite is certain, the later ones go
    // ahead with chances 3/4, 1/2 and 1/4, and a fifth cannot happen.
    for (int k = 0; k < 1 + int(rng() % 4); ++k) {
      size_t at = rng() % 3 == 0 ? rng() % f.size() : tableAt(f, tags[rng() % 7]) + rng() % 64;
      // Half the overwrites land in bytes 12 to 299, the space of 18 directory records; about a
      // third hit the first 64 bytes of a table and a sixth any byte of the file.
      if (rng() % 2) at = 12 + rng() % (16 * 18);
      // An earlier overwrite may have changed a table's offset, so `at` can lie past the end.
      if (at < f.size()) f[at] = char(rng());
    }
    // Cutting comes last because tableAt needs the directory whole.
    if (rng() % 5 == 0) f.resize(rng() % f.size());
    if (!FontFileCheck::problem(f).empty()) {
      ++refused;
      continue;
    }
    ++built;
    // The result is ignored: the atlas may refuse the font, as long as it does not fault.
    buildsAnAtlas(f);
  }
  // Both outcomes must occur, or the rounds would have tested only one side of the check.
  EXPECT_GT(refused, 0);
  EXPECT_GT(built, 0);
}

}  // namespace
}  // namespace lapline
