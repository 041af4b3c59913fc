// The widgets drawn for real into an offscreen GL context and read back as pixels.
#include "platform/window/WidgetLayerRenderer.h"

#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>

#include <imgui.h>

#include "platform/ui/Button.h"
#include "platform/ui/UiTheme.h"
#include "support/HostileFiles.h"
#include "support/OffscreenGl.h"
#include "support/TestWorld.h"

namespace lapline {
namespace {

constexpr int W = 1280, H = 720;

struct Drawn {
  std::vector<unsigned char> px;
  test::OffscreenGl::Rgba at(int x, int y) const { return test::OffscreenGl::at(px, W, x, y); }
};

class WidgetLayerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    UiTheme::setCurrent(UiTheme{});
    gl_ = std::make_unique<test::OffscreenGl>(W, H);
    if (!gl_->ok()) GTEST_SKIP() << "no offscreen GL: " << gl_->error();
    ASSERT_TRUE(renderer_.init());
  }
  void TearDown() override { renderer_.shutdown(); }
  Drawn draw(Scene& s) {
    gl_->clear(0, 0, 0);
    renderer_.render(&s, W, H, 0.1);
    if (const char* dir = std::getenv("LAPLINE_WIDGET_SHOTS"))
      gl_->writePng(std::string(dir) + "/" + ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".png");
    return {gl_->read()};
  }
  // Shapes added straight to the draw list, over black.
  Drawn drawOver(const std::function<void(ImDrawList&)>& shapes) {
    gl_->clear(0, 0, 0);
    renderer_.render(nullptr, W, H, 0.1, [&](ImDrawList& dl, const WidgetFonts&) { shapes(dl); });
    return {gl_->read()};
  }
  std::unique_ptr<test::OffscreenGl> gl_;
  WidgetLayerRenderer renderer_;
};

using test::OffscreenGl;

int near(int a, int b) { return std::abs(a - b) <= 12; }

TEST_F(WidgetLayerTest, ButtonsShowTheThemeAndADisabledOneLooksDisabled) {
  test::TestWorld w;
  Scene& s = w.loadText(R"({"objects": [
    {"name": "Go", "components": [{"type": "Image", "rect": [100, 100, 300, 80], "sprite": "buttonPrimary"}, {"type": "Button"}],
     "children": [{"name": "Label", "components": [{"type": "Text", "rect": [0, 0, 300, 80], "text": "Go"}]}]},
    {"name": "Off", "components": [{"type": "Image", "rect": [500, 100, 300, 80], "sprite": "buttonPrimary"}, {"type": "Button", "interactable": false}],
     "children": [{"name": "Label", "components": [{"type": "Text", "rect": [0, 0, 300, 80], "text": "WWWW"}]}]}]})");
  Drawn d = draw(s);
  const Color a = UiTheme::current().accentButton;
  auto go = d.at(120, 140);  // inside the button, clear of its label
  EXPECT_TRUE(near(go.r, int(a.r * 255)) && near(go.g, int(a.g * 255)) && near(go.b, int(a.b * 255)))
      << go.r << "," << go.g << "," << go.b;
  // The disabled one is a faint surface, not the accent, and its label is dim.
  auto off = d.at(520, 140);
  EXPECT_LT(off.b, 40);
  int brightest = 0;
  for (int y = 100; y < 180; ++y)
    for (int x = 500; x < 800; ++x) brightest = std::max(brightest, d.at(x, y).g);
  EXPECT_GT(brightest, 40);   // the label is there
  EXPECT_LT(brightest, 140);  // but muted
  // Corners are rounded: the very corner pixel stays background.
  EXPECT_LT(d.at(100, 100).b, 60);
}

TEST_F(WidgetLayerTest, TextStaysInsideItsRectangle) {
  test::TestWorld w;
  struct Row {
    const char* text;
    float x, y, wd, ht;
    int size;
  };
  // A long line in a short box (shrinks, then ellipsis), a paragraph in a tall box (wraps).
  const Row rows[] = {
      {"Win the qualifying race to open more tracks, then come back", 100, 100, 260, 40, 28},
      {"Hey Sam, I was told you would come. Here, take my car: there is a qualifying race on the beginner's track.",
       100, 300, 420, 200, 32},
  };
  for (const Row& r : rows) {
    std::string json = R"({"objects": [{"name": "L", "components": [{"type": "Text", "rect": [)" + std::to_string(r.x) + "," +
                       std::to_string(r.y) + "," + std::to_string(r.wd) + "," + std::to_string(r.ht) + R"(], "fontSize": )" +
                       std::to_string(r.size) + R"(, "text": ")" + r.text + R"("}]}]})";
    Scene& s = w.loadText(json);
    Drawn d = draw(s);
    int inside = 0, outside = 0;
    for (int y = 0; y < H; ++y)
      for (int x = 0; x < W; ++x) {
        if (d.at(x, y).r < 100) continue;
        bool in = x >= r.x - 1 && x <= r.x + r.wd + 1 && y >= r.y - 1 && y <= r.y + r.ht + 3;
        (in ? inside : outside)++;
      }
    EXPECT_GT(inside, 200) << r.text;
    EXPECT_EQ(outside, 0) << r.text;
  }
}

TEST_F(WidgetLayerTest, AFillBarShowsItsFraction) {
  test::TestWorld w;
  Scene& s = w.loadText(R"({"objects": [
    {"name": "Bar", "components": [{"type": "Image", "rect": [100, 300, 1000, 20], "color": "#ff0000", "fillAmount": 0.3}]}]})");
  Drawn d = draw(s);
  EXPECT_GT(d.at(100 + 150, 310).r, 240);  // well inside the filled 30 %
  EXPECT_GT(d.at(100 + 295, 310).r, 240);
  EXPECT_LT(d.at(100 + 310, 310).r, 90);   // just past it: the dim track
  EXPECT_GT(d.at(100 + 600, 310).r, 30);
  EXPECT_LT(d.at(100 + 600, 310).r, 90);
}

TEST_F(WidgetLayerTest, AnUnknownSpriteIsOneWarningAndAFlatRectangle) {
  test::TestWorld w;
  Scene& s = w.loadText(R"({"objects": [
    {"name": "A", "components": [{"type": "Image", "rect": [100, 100, 200, 200], "sprite": "noSuchSprite", "color": "#00ff00"}]}]})");
  draw(s);
  Drawn d = draw(s);
  EXPECT_GT(d.at(200, 200).g, 240);
  int warnings = 0;
  for (const auto& l : Log::capture().lines())
    if (l.text.find("no sprite is named \"noSuchSprite\"") != std::string::npos) ++warnings;
  EXPECT_EQ(warnings, 1);
}

TEST_F(WidgetLayerTest, AnUnreadableFontIsOneErrorAndTheBuiltInFont) {
  test::TempFolder dir;
  const std::string sound = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
  std::ifstream in(sound, std::ios::binary);
  const std::string font{std::istreambuf_iterator<char>(in), {}};
  if (font.size() < 200'000) GTEST_SKIP() << "no " << sound;
  struct Case {
    const char* what;
    std::function<void(const std::string&)> make;
    const char* reason;
  };
  std::vector<Case> cases = {
      {"missing", [](const std::string&) {}, "no such file"},
      {"cut to 1 KB", [&](const std::string& f) { test::writeText(f, font.substr(0, 1024)); }, "past the end of the file"},
      {"cut to 100 KB", [&](const std::string& f) { test::writeText(f, font.substr(0, 100'000)); }, "past the end of the file"},
      {"garbage after the magic", [&](const std::string& f) { test::writeText(f, font.substr(0, 4) + std::string(5000, '\x7f')); }, ""},
  };
  for (const test::HostileFile& h : test::hostileFiles()) cases.push_back({h.what, h.make, ""});
  int n = 0;
  for (const Case& c : cases) {
    const std::string file = dir.at("Bold" + std::to_string(n++) + ".ttf");
    c.make(file);
    UiTheme t;
    t.fontBold = file;
    UiTheme::setCurrent(t);
    renderer_.shutdown();
    ASSERT_TRUE(renderer_.init()) << c.what;
    test::TestWorld w;
    Scene& s = w.loadText(R"({"objects": [{"name": "L", "components": [{"type": "Text", "rect": [100, 100, 400, 80], "text": "123", "fontSize": 48}]}]})");
    Drawn d = draw(s);
    int lit = 0;
    for (int y = 100; y < 180; ++y)
      for (int x = 100; x < 500; ++x) lit += d.at(x, y).r > 128;
    EXPECT_GT(lit, 50) << c.what;
    EXPECT_EQ(w.countContaining("cannot read the font " + file + " ("), 1) << c.what;
    EXPECT_TRUE(w.loggedContaining(c.reason)) << c.what;
  }
}

// 20,000 small squares in one draw list: past 65,536 vertices the list goes on from a vertex
// offset (16-bit indices), and every square still lands in its own cell in its own colour.
TEST_F(WidgetLayerTest, ADrawListPast65536VerticesDrawsEveryShapeInItsPlace) {
  constexpr int kCols = 200, kRows = 100, kCell = 6;
  const auto colour = [](int i) { return i % 2 ? IM_COL32(255, 0, 0, 255) : IM_COL32(0, 255, 0, 255); };
  unsigned largestOffset = 0;
  Drawn d = drawOver([&](ImDrawList& dl) {
    for (int i = 0; i < kCols * kRows; ++i) {
      float x = static_cast<float>(i % kCols * kCell), y = static_cast<float>(i / kCols * kCell);
      dl.AddRectFilled(ImVec2(x, y), ImVec2(x + 4, y + 4), colour(i));
    }
    for (const ImDrawCmd& c : dl.CmdBuffer) largestOffset = std::max(largestOffset, c.VtxOffset);
  });
  EXPECT_GT(largestOffset, 0u);  // the case under test: the list did go past 16-bit indices
  int wrong = 0;
  for (int i = 0; i < kCols * kRows; ++i) {
    auto in = d.at(i % kCols * kCell + 2, i / kCols * kCell + 2);
    auto gap = d.at(i % kCols * kCell + 5, i / kCols * kCell + 5);
    bool red = i % 2;
    wrong += !(in.r == (red ? 255 : 0) && in.g == (red ? 0 : 255) && gap.r == 0 && gap.g == 0);
  }
  EXPECT_EQ(wrong, 0);
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// A clip rectangle partly or wholly off the screen, or empty, clips to what is on the screen,
// with no GL error; afterwards neither the scissor nor blending is left on (the next frame's
// clear must reach every pixel).
TEST_F(WidgetLayerTest, ClipRectanglesOffTheScreenClipToTheScreen) {
  struct Case {
    const char* what;
    ImVec2 lo, hi;
    int x0, y0, x1, y1;  // the lit pixels expected, or an empty box
  };
  const Case cases[] = {
      {"above and left of the screen", {-300, -300}, {-10, -10}, 0, 0, 0, 0},
      {"below and right of the screen", {W + 20.0f, H + 20.0f}, {W + 300.0f, H + 300.0f}, 0, 0, 0, 0},
      {"upside down", {500, 500}, {400, 400}, 0, 0, 0, 0},
      {"over the top-left corner", {-50, -50}, {100, 80}, 0, 0, 100, 80},
      {"over the bottom-right corner", {1200, 650}, {W + 200.0f, H + 200.0f}, 1200, 650, W, H},
      {"inside", {300, 200}, {340, 260}, 300, 200, 340, 260},
  };
  for (const Case& c : cases) {
    Drawn d = drawOver([&](ImDrawList& dl) {
      dl.PushClipRect(c.lo, c.hi, false);
      dl.AddRectFilled(ImVec2(-400, -400), ImVec2(W + 400.0f, H + 400.0f), IM_COL32(255, 255, 255, 255));
      dl.PopClipRect();
    });
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << c.what;
    int misplaced = 0, lit = 0;
    for (int y = 0; y < H; ++y)
      for (int x = 0; x < W; ++x) {
        bool on = d.at(x, y).r > 128;
        lit += on;
        misplaced += on != (x >= c.x0 && x < c.x1 && y >= c.y0 && y < c.y1);
      }
    EXPECT_EQ(misplaced, 0) << c.what << ": " << lit << " pixels lit";
    EXPECT_FALSE(glIsEnabled(GL_BLEND)) << c.what;
    gl_->clear(0, 0, 1);
    auto px = gl_->read();
    EXPECT_EQ(OffscreenGl::at(px, W, 5, 5).b, 255) << c.what;
    EXPECT_EQ(OffscreenGl::at(px, W, W - 5, H - 5).b, 255) << c.what;
  }
}

// A draw callback runs where it stands in the list; after the reset that follows it, the next
// shape is drawn (and blended) as if the callback had not touched GL.
TEST_F(WidgetLayerTest, ADrawCallbackRunsInItsPlaceAndAResetRestoresTheDrawing) {
  static int calls;
  calls = 0;
  Drawn d = drawOver([](ImDrawList& dl) {
    dl.AddRectFilled(ImVec2(0, 0), ImVec2(100, 100), IM_COL32(255, 0, 0, 255));
    dl.AddCallback(
        [](const ImDrawList*, const ImDrawCmd*) {
          ++calls;
          glDisable(GL_BLEND);
          glUseProgram(0);
          glViewport(0, 0, 1, 1);
        },
        nullptr);
    dl.AddCallback(ImDrawCallback_ResetRenderState, nullptr);
    dl.AddRectFilled(ImVec2(50, 0), ImVec2(150, 100), IM_COL32(0, 0, 255, 128));
  });
  EXPECT_EQ(calls, 1);
  auto over = d.at(75, 50);  // half blue over red
  EXPECT_TRUE(near(over.r, 127) && over.g == 0 && near(over.b, 128)) << over.r << "," << over.g << "," << over.b;
  auto bare = d.at(125, 50);  // half blue over black
  EXPECT_TRUE(bare.r == 0 && near(bare.b, 128)) << bare.r << "," << bare.b;
}

// The shipped theme file reads without a message, and a damaged one keeps the defaults with
// messages that name the file and the key.
TEST(UiThemeTest, TheShippedThemeReadsCleanlyAndABadOneKeepsTheDefaults) {
  EXPECT_EQ(UiTheme::load(std::string(LAPLINE_DEFAULT_ASSETS) + "/config/theme.json"), "");
  test::TestWorld w;
  std::string file = w.dataDir() + "/theme.json";
  FILE* out = std::fopen(file.c_str(), "w");
  std::fputs(R"({"accent": "nope", "cornerRadius": -3, "sparkle": 1, "fontBody": 20})", out);
  std::fclose(out);
  std::string m = UiTheme::load(file);
  EXPECT_NE(m.find("\"accent\""), std::string::npos) << m;
  EXPECT_NE(m.find("\"cornerRadius\""), std::string::npos) << m;
  EXPECT_NE(m.find("unknown key \"sparkle\""), std::string::npos) << m;
  EXPECT_EQ(UiTheme::current().accent, UiTheme{}.accent);
  EXPECT_EQ(UiTheme::current().cornerRadius, 12);
  EXPECT_EQ(UiTheme::current().fontBody, 20);
  std::fclose(std::fopen(file.c_str(), "w"));  // empty
  EXPECT_NE(UiTheme::load(file).find("not a JSON object"), std::string::npos);
  UiTheme::setCurrent(UiTheme{});
}

}  // namespace
// Shutting the widgets down never leaves their destroyed context current (a later start-up
// would take it for someone else's and put it back), and another context that was current
// stays current through a start and a shutdown.
TEST_F(WidgetLayerTest, ShuttingDownLeavesNoDestroyedContextCurrent) {
  renderer_.shutdown();
  EXPECT_EQ(ImGui::GetCurrentContext(), nullptr);
  ImGuiContext* other = ImGui::CreateContext();
  ImGui::SetCurrentContext(other);
  ASSERT_TRUE(renderer_.init());
  EXPECT_EQ(ImGui::GetCurrentContext(), other);
  renderer_.shutdown();
  EXPECT_EQ(ImGui::GetCurrentContext(), other);
  ImGui::DestroyContext(other);
  EXPECT_EQ(ImGui::GetCurrentContext(), nullptr);
  ASSERT_TRUE(renderer_.init());
}

}  // namespace lapline
