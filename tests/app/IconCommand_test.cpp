// The icon the game draws of its car: the tile it cuts, and the committed icons being what the
// game draws today.
#include "app/IconCommand.h"

#include <gtest/gtest.h>
#include <stb_image.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <unistd.h>

#include "app/RaceCommandRun.h"

namespace lapline {
namespace {

// Tests the icon command at two levels: IconCommand::tile and drawnSize are called directly on a
// made-up drawing, while the other tests run the game binary and judge its exit code, its output
// or the file it wrote. pixel gives the address of one pixel's four bytes in a row-by-row RGBA
// buffer, so index 3 is alpha. The manual page test takes the option names from the game's own
// help and looks each one up in the page's source.
const uint8_t* pixel(const std::vector<uint8_t>& img, int side, int x, int y) {
  return &img[(static_cast<size_t>(y) * side + x) * 4];
}

TEST(IconCommand, TheTileAveragesTheDrawingAndIsTransparentOutsideItsRoundedCorners) {
  constexpr int kFrom = 256, kTo = 64;
  // Left half a 2x2 checker of black and white, right half a solid colour.
  std::vector<uint8_t> drawn(kFrom * kFrom * 4, 255);
  // Alpha stays at the 255 the buffer was filled with, so transparency in the icon can only come
  // from the tile's shape. The checker changes at each pixel: picking single pixels instead of
  // averaging would give 0 or 255, not grey.
  for (int y = 0; y < kFrom; ++y)
    for (int x = 0; x < kFrom; ++x) {
      uint8_t* p = &drawn[(static_cast<size_t>(y) * kFrom + x) * 4];
      if (x < kFrom / 2) p[0] = p[1] = p[2] = ((x + y) % 2) ? 255 : 0;
      else p[0] = 200, p[1] = 30, p[2] = 10;
    }
  const std::vector<uint8_t> icon = IconCommand::tile(drawn, kFrom, kTo);
  ASSERT_EQ(icon.size(), static_cast<size_t>(kTo * kTo * 4));
  struct Row {
    int x, y;
    int alphaLo, alphaHi;
    const char* what;
  };
  const Row rows[] = {
      {0, 0, 0, 0, "the corner is outside the tile"},
      {kTo - 1, kTo - 1, 0, 0, "so is the opposite one"},
      {kTo / 2, 0, 0, 0, "the margin along an edge"},
      {kTo / 2, kTo / 2, 255, 255, "the middle is opaque"},
      {2, kTo / 2, 1, 254, "the tile's edge is partly covered (anti-aliased)"},
  };
  for (const Row& r : rows) {
    const int a = pixel(icon, kTo, r.x, r.y)[3];
    EXPECT_GE(a, r.alphaLo) << r.what;
    EXPECT_LE(a, r.alphaHi) << r.what;
  }
  // 256 to 64 is four drawn pixels a side, so this pixel covers x 40 to 43 of the checker. Black
  // and white in equal number average 127.5, and 128 asks for rounding up.
  EXPECT_EQ(pixel(icon, kTo, 10, 32)[0], 128) << "four pixels, two black and two white, average to grey";
  const uint8_t* solid = pixel(icon, kTo, 50, 32);
  EXPECT_EQ((std::vector<int>{solid[0], solid[1], solid[2]}), (std::vector<int>{200, 30, 10}));
  // A whole multiple of the icon's side lets each icon pixel average a full block of drawn ones.
  EXPECT_EQ(IconCommand::drawnSize(64) % 64, 0);
  EXPECT_GE(IconCommand::drawnSize(512), 1024);
}

TEST(IconCommand, TheCommittedIconsAreWhatTheGameDrawsOfItsCar) {
  const std::string dir = (std::filesystem::temp_directory_path() / ("lapline-icon-" + std::to_string(::getpid()))).string();
  std::filesystem::create_directories(dir);
  for (int size : {64, 256}) {
    SCOPED_TRACE(size);
    const std::string file = dir + "/icon.png";
    const auto r = test::runLapline("--write-icon " + file + " --size " + std::to_string(size) + "x" + std::to_string(size));
    ASSERT_EQ(r.code, 0) << r.output;
    const std::string committed = std::string(LAPLINE_SOURCE_DIR) + "/dist/icons/lapline-" + std::to_string(size) + ".png";
    int w = 0, h = 0, n = 0, cw = 0, ch = 0;
    // The last argument asks for four channels whatever the file holds, so both buffers are w * h
    // * 4 bytes.
    uint8_t* drawn = stbi_load(file.c_str(), &w, &h, &n, 4);
    uint8_t* kept = stbi_load(committed.c_str(), &cw, &ch, &n, 4);
    ASSERT_NE(drawn, nullptr);
    ASSERT_NE(kept, nullptr) << committed;
    EXPECT_EQ(w, size);
    EXPECT_EQ(h, size);
    // These stop the test on a mismatch because the loop below indexes both buffers with the drawn
    // icon's size.
    ASSERT_EQ(cw, w);
    ASSERT_EQ(ch, h);
    // Another GL driver may round a few pixels otherwise; a changed car, scene or light moves
    // far more than that.
    double diff = 0;
    for (int i = 0; i < w * h * 4; ++i) diff += std::abs(drawn[i] - kept[i]);
    // The limit is a mean over all channel bytes: at 64x64 there are 16384, so 100 bytes off by 20
    // give about 0.12 and pass.
    EXPECT_LT(diff / (w * h * 4), 1.0) << "regenerate dist/icons (dist/README.md) after changing the car or its icon scene";
    stbi_image_free(drawn);
    stbi_image_free(kept);
  }
  std::filesystem::remove_all(dir);
}

TEST(IconCommand, AnIconIsSquareAndOfASizeTheGameDraws) {
  for (const char* size : {"64x32", "2048x2048"}) {
    const auto r = test::runLapline(std::string("--write-icon /nonexistent/icon.png --size ") + size);
    EXPECT_EQ(r.code, 2) << size << ": " << r.output;
  }
}

// Every option of `lapline --help` and `lapline race --help` has its entry in the manual page.
TEST(ManualPage, NamesEveryOptionOfTheGameAndOfTheRaceCommand) {
  std::ifstream in(std::string(LAPLINE_SOURCE_DIR) + "/dist/lapline.6.in");
  const std::string page((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_FALSE(page.empty());
  std::set<std::string> options;
  for (const char* help : {"--help", "race --help"}) {
    const auto r = test::runLapline(help);
    ASSERT_EQ(r.code, 0) << r.output;
    // Group 3 is the name without its dashes: "  -h,--help" yields "help". The regex is a named
    // object because the iterator keeps a pointer to it.
    const std::regex option("(^|\\n)\\s+(-h,)?--([a-z-]+)");
    for (auto it = std::sregex_iterator(r.output.begin(), r.output.end(), option); it != std::sregex_iterator(); ++it)
      options.insert((*it)[3]);
  }
  // Without this, a help layout the pattern no longer matches would leave the set empty and the
  // loop below would pass having checked nothing.
  EXPECT_GT(options.size(), 20u) << "the help's option lines were read";
  for (const std::string& o : options) {
    std::string roff = "\\-\\-";
    // The page writes a hyphen as \-, so data-dir is sought as \-\-data\-dir. The backslashes are
    // then doubled for the regex, and the space, quote or line end required after the name keeps a
    // longer option from standing in for a shorter one.
    for (char c : o) roff += c == '-' ? std::string("\\-") : std::string(1, c);
    // An entry: a bold line (.B or .BI) naming the option whole.
    const std::regex entry("(^|\\n)\\.BI? [^\\n]*" + std::regex_replace(roff, std::regex("\\\\"), "\\\\") + "([ \"]|\\n)");
    EXPECT_TRUE(std::regex_search(page, entry)) << "--" << o << " is not in dist/lapline.6.in";
  }
}

}  // namespace
}  // namespace lapline
