// The race HUD as the player sees it, drawn for real from the shipped template over each
// track's sky (and over white, the snow's worst case): every text inside the screen, no two
// texts on each other, each text's ink inside its box, and every glyph at a contrast of at
// least 4.5:1 with what lies under it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <set>

#include <nlohmann/json.hpp>

#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiTheme.h"
#include "platform/ui/WidgetDrawList.h"
#include "platform/window/WidgetLayerPainter.h"
#include "platform/window/WidgetLayerRenderer.h"
#include "support/GlyphContrast.h"
#include "support/OffscreenGl.h"
#include "support/TestWorld.h"

namespace lapline {
namespace {

// Used for the layout, the GL target and the index into the pixels read back. The three have to
// agree, or a text's box would be looked up at the wrong pixels.
constexpr int W = 1280, H = 720;
using test::Rgb;

// Texts the race rules write whose figure another text already shows: kept past the screen's
// edge, where scripts still read them.
const std::set<std::string> kParked = {"Timer", "CompletedLaps", "EndTime"};

// Channel i is the two hex digits at 1 + 2i, past the leading '#': "#80ff00" gives 128/255 =
// 0.502, then 1, then 0. Digits after the sixth are ignored, and a string too short for them
// throws.
Rgb hex(const std::string& h) {
  auto ch = [&](int i) { return std::stoi(h.substr(1 + 2 * i, 2), nullptr, 16) / 255.0; };
  return {ch(0), ch(1), ch(2)};
}

// White, then each track's sky and horizon colours.
std::vector<std::pair<std::string, Rgb>> backgrounds() {
  std::vector<std::pair<std::string, Rgb>> out{{"white", {1, 1, 1}}};
  // Two colours for each of the seven tracks make 15 backgrounds with the white. A missing file or
  // key throws in the JSON library, so the test fails rather than quietly trying fewer skies.
  for (int i = 1; i <= 7; ++i) {
    std::ifstream in(std::string(LAPLINE_SOURCE_DIR) + "/assets/tracks/track" + std::to_string(i) + ".track.json");
    auto j = nlohmann::json::parse(in);
    for (const char* k : {"sky", "horizon"}) out.push_back({"track" + std::to_string(i) + " " + k, hex(j["mood"][k])});
  }
  return out;
}

// ASSERT_NE returns from this helper only: a wrong path is recorded as a failure, and the test
// goes on with the next text.
void setText(Scene& s, const std::string& path, const std::string& text) {
  SceneObject* o = s.find(path);
  ASSERT_NE(o, nullptr) << path;
  o->getComponent<Text>()->text = text;
}
void show(Scene& s, const std::string& path, bool on) {
  SceneObject* o = s.find(path);
  ASSERT_NE(o, nullptr) << path;
  o->setActive(on);
}

// The screens of a race, each text at its widest.
enum class Screen { Offer, Tutorial, Countdown, Racing, Paused, Complete, Failed };
// One scene serves every screen in turn, so each panel is set on or off each time; one left out
// would stay as the screen before had it. The countdown is the screen with two panels, the counter
// over the HUD.
void setUp(Scene& s, Screen screen) {
  show(s, "/Canvas/RaceStartOffer", screen == Screen::Offer);
  show(s, "/Canvas/TutorialPanel", screen == Screen::Tutorial);
  show(s, "/Canvas/PausePanel", screen == Screen::Paused);
  show(s, "/Canvas/HUDPanel", screen == Screen::Racing || screen == Screen::Countdown);
  show(s, "/Canvas/CounterPanel", screen == Screen::Countdown);
  show(s, "/Canvas/CounterPanel/Three", screen == Screen::Countdown);
  show(s, "/Canvas/CompletePanel", screen == Screen::Complete);
  show(s, "/Canvas/FailedPanel", screen == Screen::Failed);
  show(s, "/Canvas/HUDPanel/Penalty", true);
  show(s, "/Canvas/HUDPanel/Caution", true);
  setText(s, "/Canvas/HUDPanel/CurrentLap", "12");
  setText(s, "/Canvas/HUDPanel/TotalLaps", "99");
  setText(s, "/Canvas/HUDPanel/NewLap", "NEW LAP");
  setText(s, "/Canvas/HUDPanel/RaceTime", "88:88.88");
  setText(s, "/Canvas/HUDPanel/LapTime", "88:88.88");
  setText(s, "/Canvas/HUDPanel/BestLap", "BEST 88:88.88");
  setText(s, "/Canvas/HUDPanel/Position", "4 / 4");
  setText(s, "/Canvas/HUDPanel/Speed", "288");
  setText(s, "/Canvas/HUDPanel/Gear", "R");
  setText(s, "/Canvas/HUDPanel/Penalty/PenaltyText", "00:88");
  setText(s, "/Canvas/HUDPanel/Timer", "0 : 88 : 88");
  for (const char* p : {"/Canvas/CompletePanel", "/Canvas/FailedPanel"}) {
    const std::string panel = p;
    for (int i = 1; i <= 4; ++i) setText(s, panel + "/Place" + std::to_string(i), std::to_string(i) + "\tCPU 3\tlap 99/99");
    setText(s, panel + "/RaceTime", "88:88.88");
    setText(s, panel + "/EndPenalty", "00:88");
    setText(s, panel + "/EndTime", "0 : 88 : 88");
  }
  setText(s, "/Canvas/CompletePanel/Records", "BEST LAP 88:88.88    BEST RACE 88:88.88");
  show(s, "/Canvas/CompletePanel/NewRecord", true);
}

std::string what(Screen s) {
  // Indexed by the enumerator's value, so the names stand in the order of Screen, and a new screen
  // needs its name at the same place.
  const char* n[] = {"race-start offer", "tutorial", "countdown", "racing", "paused", "complete panel", "failed panel"};
  return n[static_cast<int>(s)];
}

struct Label {
  std::string name;
  UiRect rect;
  Color color;
  // The font size with the screen scale divided out: 36 px drawn at scale 1.5 is 24. The outline
  // rule is asked about this size, not the drawn one.
  float referenceSize;
};

// Sorts the texts that have something to draw into three kinds. One wholly off the screen must be
// in kParked and is dropped. One across an edge fails but is still returned, so its overlap and
// contrast are checked too. The rest are returned as they are.
std::vector<Label> visibleLabels(const std::vector<WidgetShape>& shapes, const std::string& screen) {
  std::vector<Label> out;
  for (const WidgetShape& sh : shapes) {
    if (sh.kind != WidgetShape::Kind::Label || sh.text.empty()) continue;
    const SceneObject* object = static_cast<const SceneObject*>(sh.object);
    const std::string name = object->name();
    const UiRect& r = sh.rect;
    const bool inside = r.x >= 0 && r.y >= 0 && r.x + r.w <= W && r.y + r.h <= H;
    // A box that only touches the edge from beyond, such as one starting at x = 1280, is outside.
    // One from 1200 to 1300 is neither inside nor outside, and fails below.
    const bool outside = r.x >= W || r.y >= H || r.x + r.w <= 0 || r.y + r.h <= 0;
    if (outside) {
      EXPECT_TRUE(kParked.count(name)) << screen << ": \"" << sh.text << "\" (" << name << ") is off the screen";
      continue;
    }
    EXPECT_TRUE(inside) << screen << ": \"" << sh.text << "\" (" << name << ") runs off the screen";
    out.push_back({object->path(), r, sh.color, sh.fontSize / sh.scale});
  }
  return out;
}

// Holds what the drawing needs: the shipped theme, which is process-wide and so is put back in
// TearDown, and a GL target with a widget renderer. gtest runs TearDown after a skipped SetUp as
// well, so shutdown() has to bear a renderer that was never started.
class RaceHudLook : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(UiTheme::load(std::string(LAPLINE_SOURCE_DIR) + "/assets/config/theme.json"), "");
    gl_ = std::make_unique<test::OffscreenGl>(W, H);
    if (!gl_->ok()) GTEST_SKIP() << "no offscreen GL: " << gl_->error();
    ASSERT_TRUE(renderer_.init());
  }
  void TearDown() override {
    renderer_.shutdown();
    UiTheme::setCurrent(UiTheme{});
  }
  // Clears to the sky first, so nothing of the picture before is left and two draws differ only by
  // what changed in the scene between them.
  std::vector<unsigned char> draw(Scene& s, Rgb sky) {
    gl_->clear(static_cast<float>(sky.r), static_cast<float>(sky.g), static_cast<float>(sky.b));
    renderer_.render(&s, W, H, 0.1);
    return gl_->read();
  }
  // Declared before renderer_, so it is destroyed after it.
  std::unique_ptr<test::OffscreenGl> gl_;
  WidgetLayerRenderer renderer_;
};

TEST_F(RaceHudLook, EveryTextIsOnTheScreenClearOfTheOthersAndReadsOverEverySky) {
  test::TestWorld w(std::string(LAPLINE_SOURCE_DIR) + "/assets");
  Scene& s = w.loadText(R"({"objects": [{"template": "race/RaceHud"}]})", "Hud");
  const UiTheme& theme = UiTheme::current();
  for (Screen screen : {Screen::Offer, Screen::Tutorial, Screen::Countdown, Screen::Racing, Screen::Paused, Screen::Complete, Screen::Failed}) {
    setUp(s, screen);
    const std::vector<Label> labels = visibleLabels(WidgetDrawList::build(s, W, H), what(screen));
    // Without this floor a screen that showed nothing would pass every check below.
    EXPECT_GE(labels.size(), 2u) << what(screen);
    for (size_t i = 0; i < labels.size(); ++i)
      for (size_t j = i + 1; j < labels.size(); ++j) {
        const UiRect &a = labels[i].rect, &b = labels[j].rect;
        // One clear side is enough. Half a pixel is forgiven for rounding: a box ending at 100.4
        // is apart from one starting at 100, one ending at 100.6 is not.
        const bool apart = a.x + a.w <= b.x + 0.5f || b.x + b.w <= a.x + 0.5f || a.y + a.h <= b.y + 0.5f || b.y + b.h <= a.y + 0.5f;
        EXPECT_TRUE(apart) << what(screen) << ": " << labels[i].name << " and " << labels[j].name << " overlap";
      }

    // The same screen with its texts blank shows what lies under each text.
    std::vector<std::pair<Text*, std::string>> texts;
    // The strings are copied, as the texts themselves are about to be emptied.
    for (SceneObject* o : s.allObjects())
      if (Text* t = o->getComponent<Text>()) texts.push_back({t, t->text});
    for (const auto& [name, sky] : backgrounds()) {
      const std::vector<unsigned char> with = draw(s, sky);
      for (auto& [t, text] : texts) t->text.clear();
      const std::vector<unsigned char> under = draw(s, sky);
      // Put back before the next background, whose first picture needs the texts again.
      for (auto& [t, text] : texts) t->text = text;
      // Filled label by label and new for each background; the stray ink can be counted only once
      // every label has been through.
      std::vector<bool> inked(static_cast<size_t>(W) * H, false);
      for (const Label& l : labels) {
        const bool rim = WidgetLayerPainter::outlined(l.referenceSize, theme);
        EXPECT_GE(test::worstGlyphContrast(with, under, W, H, l.rect, l.color, rim, theme, &inked), 4.5)
            << what(screen) << " over " << name << ": " << l.name;
      }
      // No ink outside the texts' boxes: nothing spills or is drawn twice elsewhere.
      const int stray = test::strayInk(with, under, W, H, inked);
      EXPECT_EQ(stray, 0) << what(screen) << " over " << name;
    }
  }
}

}  // namespace
}  // namespace lapline
