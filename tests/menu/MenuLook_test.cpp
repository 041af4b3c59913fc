// The menu as the player sees it, drawn for real from the shipped scene over white (the worst
// case) and over the showroom's own colours: on every screen each text inside the screen and
// clear of the others, nothing but a full-screen dim under the top banner, every glyph at a
// contrast of at least 4.5:1 with what lies under it (the locked tracks' names, padlock and
// "No lap yet" included), and the car on the turntable clear of the main menu's cards and of
// the garage's help.
#include <gtest/gtest.h>

#include <cmath>

#include "menu/ShowroomCamera.h"
#include "platform/adnet/AdPosition.h"
#include "platform/adnet/AdSize.h"
#include "platform/adnet/HouseAdView.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderSettings.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiTheme.h"
#include "platform/ui/WidgetDrawList.h"
#include "platform/window/WidgetLayerPainter.h"
#include "platform/window/WidgetLayerRenderer.h"
#include "menu/MenuFixture.h"
#include "support/GlyphContrast.h"
#include "support/OffscreenGl.h"

namespace lapline {
namespace {

constexpr int W = 1280, H = 720;
using test::Rgb;

bool apart(const UiRect& a, const UiRect& b) {
  return a.x + a.w <= b.x + 0.5f || b.x + b.w <= a.x + 0.5f || a.y + a.h <= b.y + 0.5f || b.y + b.h <= a.y + 0.5f;
}
bool fullScreen(const UiRect& r) { return r.x <= 0 && r.y <= 0 && r.x + r.w >= W && r.y + r.h >= H; }
std::string nameOf(const WidgetShape& s) { return static_cast<const SceneObject*>(s.object)->path(); }

// A text under a nearly opaque picture drawn after it (the main menu under the start screen's
// side panel) is not seen.
bool hidden(const std::vector<WidgetShape>& shapes, size_t i) {
  const UiRect& r = shapes[i].rect;
  for (size_t j = i + 1; j < shapes.size(); ++j) {
    const WidgetShape& s = shapes[j];
    if (s.kind == WidgetShape::Kind::Rect && s.sprite.empty() && s.color.a >= 0.9f && s.rect.x <= r.x && s.rect.y <= r.y &&
        s.rect.x + s.rect.w >= r.x + r.w && s.rect.y + s.rect.h >= r.y + r.h)
      return true;
  }
  return false;
}

struct Screen {
  const char* name;
  std::vector<const char*> on;  // panels and parts switched on, in this order; the rest off
};

const std::vector<Screen>& screens() {
  static const std::vector<Screen> s = {
      {"first run", {"/Canvas/Initial", "/Canvas/Initial/NameEntry"}},
      {"welcome note", {"/Canvas/Initial", "/Canvas/Initial/Note2"}},
      {"last welcome note", {"/Canvas/Initial", "/Canvas/Initial/Note3", "/Canvas/Initial/Go"}},
      {"main menu", {"/Canvas/MainMenu"}},
      {"start screen", {"/Canvas/MainMenu", "/Canvas/Start"}},
      {"track selection", {"/Canvas/SelectTrack"}},
      {"lap selection", {"/Canvas/LapSelect"}},
      {"pole-position offer", {"/Canvas/WatchAd"}},
      {"garage", {"/Canvas/Garage", "/Canvas/Garage/Notice"}},
      {"settings", {"/Canvas/Settings"}},
      {"exit question", {"/Canvas/Exit"}},
  };
  return s;
}

// The screen rect that the car on the turntable can cover as it turns, seen from a camera at
// `position` turned by `euler`: the circle its corners sweep, from the floor to its roof.
UiRect sweptCar(const Vector3& position, const Vector3& euler, float fieldOfView) {
  const Quaternion q = Quaternion::euler(euler);
  const Vector3 forward = q * Vector3::forward(), right = q * Vector3::right(), up = q * Vector3::up();
  const float t = std::tan(fieldOfView * 3.14159265f / 360), aspect = static_cast<float>(W) / H;
  float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
  for (int k = 0; k < 32; ++k)
    for (float height : {0.0f, 1.5f}) {
      const float a = static_cast<float>(k) * 6.2831853f / 32;
      const Vector3 d = Vector3(2.4f * std::cos(a), height, 2.4f * std::sin(a)) - position;
      const float z = Vector3::dot(d, forward);
      const float x = (1 + Vector3::dot(d, right) / (z * t * aspect)) / 2 * W, y = (1 - Vector3::dot(d, up) / (z * t)) / 2 * H;
      x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
    }
  return {x0, y0, x1 - x0, y1 - y0};
}

class MenuLook : public test::MenuFixture {
 protected:
  void SetUp() override {
    ASSERT_EQ(UiTheme::load(std::string(LAPLINE_DEFAULT_ASSETS) + "/config/theme.json"), "");
    gl_ = std::make_unique<test::OffscreenGl>(W, H);
    if (!gl_->ok()) GTEST_SKIP() << "no offscreen GL: " << gl_->error();
    ASSERT_TRUE(renderer_.init());
    load(2);
  }
  void TearDown() override {
    renderer_.shutdown();
    UiTheme::setCurrent(UiTheme{});
  }
  void show(const Screen& screen) {
    SceneObject& canvas = obj("/Canvas");
    for (size_t i = 0; i < canvas.childCount(); ++i) canvas.child(i)->setActive(false);
    for (const char* p : {"/Canvas/Initial/NameEntry", "/Canvas/Initial/Note1", "/Canvas/Initial/Note2", "/Canvas/Initial/Note3",
                          "/Canvas/Initial/Go"})
      obj(p).setActive(false);
    for (const char* p : screen.on) obj(p).setActive(true);
    world().frames(1);  // the cards and notes fill their texts
  }
  std::vector<unsigned char> draw(Rgb under) {
    gl_->clear(static_cast<float>(under.r), static_cast<float>(under.g), static_cast<float>(under.b));
    renderer_.render(&world().scene(), W, H, 0.1);
    return gl_->read();
  }
  std::unique_ptr<test::OffscreenGl> gl_;
  WidgetLayerRenderer renderer_;
};

TEST_F(MenuLook, EveryTextIsOnTheScreenClearOfTheOthersAndOfTheBannerAndReads) {
  const UiTheme& theme = UiTheme::current();
  const UiRect banner = HouseAdView::bannerRect(AdSize::Banner().width, AdSize::Banner().height,
                                                static_cast<int>(AdPosition::TopCenter), 0);
  const std::vector<std::pair<std::string, Rgb>> backgrounds = {
      {"white", {1, 1, 1}},
      {"the showroom's horizon", {RenderSettings::horizonColor.r, RenderSettings::horizonColor.g, RenderSettings::horizonColor.b}},
  };
  for (const Screen& screen : screens()) {
    show(screen);
    const std::vector<WidgetShape> shapes = WidgetDrawList::build(world().scene(), W, H);
    std::vector<const WidgetShape*> labels;
    for (size_t i = 0; i < shapes.size(); ++i) {
      const WidgetShape& sh = shapes[i];
      if (sh.kind == WidgetShape::Kind::Rect) {
        if (!fullScreen(sh.rect)) {
          EXPECT_TRUE(apart(sh.rect, banner)) << screen.name << ": " << nameOf(sh) << " is under the banner";
        }
        continue;
      }
      if (sh.text.empty() || hidden(shapes, i)) continue;
      const UiRect& r = sh.rect;
      EXPECT_TRUE(r.x >= 0 && r.y >= 0 && r.x + r.w <= W && r.y + r.h <= H) << screen.name << ": " << nameOf(sh) << " runs off the screen";
      EXPECT_TRUE(apart(r, banner)) << screen.name << ": " << nameOf(sh) << " is under the banner";
      for (const WidgetShape* other : labels)
        EXPECT_TRUE(apart(r, other->rect)) << screen.name << ": " << nameOf(sh) << " and " << nameOf(*other) << " overlap";
      labels.push_back(&sh);
    }
    EXPECT_GE(labels.size(), 2u) << screen.name;

    std::vector<std::pair<Text*, std::string>> texts;
    for (SceneObject* o : world().scene().allObjects())
      if (Text* t = o->getComponent<Text>()) texts.push_back({t, t->text});
    for (const auto& [name, background] : backgrounds) {
      const std::vector<unsigned char> with = draw(background);
      for (auto& [t, text] : texts) t->text.clear();
      const std::vector<unsigned char> under = draw(background);
      for (auto& [t, text] : texts) t->text = text;
      std::vector<bool> looked(static_cast<size_t>(W) * H, false);
      for (const WidgetShape* l : labels) {
        // The colour the painter gives it: a placeholder's and a disabled control's own.
        const Color ink = l->placeholder ? theme.textMuted : !l->interactable ? theme.textDisabled : l->color;
        const bool rim = WidgetLayerPainter::outlined(l->fontSize / l->scale, theme);
        EXPECT_GE(test::worstGlyphContrast(with, under, W, H, l->rect, ink, rim, theme, &looked), 4.5)
            << screen.name << " over " << name << ": " << nameOf(*l) << " \"" << l->text << "\"";
      }
      EXPECT_EQ(test::strayInk(with, under, W, H, looked), 0) << screen.name << " over " << name;
    }
  }
}

TEST_F(MenuLook, TheLockedTracksPadlockReadsOnItsCard) {
  show(screens()[5]);
  SceneObject& lock = obj("/Canvas/SelectTrack/Track2/Lock");
  ASSERT_TRUE(lock.activeInHierarchy());
  const UiRect r = lock.getComponent<Image>()->screenRect(W, H);
  const std::vector<unsigned char> with = draw({1, 1, 1});
  lock.setActive(false);
  const std::vector<unsigned char> without = draw({1, 1, 1});
  lock.setActive(true);
  // The padlock's ink is its brightest pixel in the card's middle; the card around it, dimmed
  // by the lock, its darkest.
  double ink = 0, card = 1;
  for (int y = int(r.y + r.h * 0.35f); y < int(r.y + r.h * 0.65f); ++y)
    for (int x = int(r.x + r.w * 0.35f); x < int(r.x + r.w * 0.65f); ++x) {
      auto c = test::OffscreenGl::at(with, W, x, y);
      ink = std::max(ink, test::luminance({c.r / 255.0, c.g / 255.0, c.b / 255.0}));
    }
  for (int x = int(r.x + 4); x < int(r.x + r.w * 0.3f); ++x) {
    auto c = test::OffscreenGl::at(with, W, x, int(r.y + r.h / 2));
    card = std::min(card, test::luminance({c.r / 255.0, c.g / 255.0, c.b / 255.0}));
  }
  EXPECT_NE(with, without);
  EXPECT_GE(test::contrast(ink, card), 4.5);
}

TEST_F(MenuLook, TheCarStandsClearOfTheModeCardsAndOfTheGaragesHelp) {
  const ShowroomCamera& camera = *obj("/MainCamera").getComponent<ShowroomCamera>();
  const float fov = obj("/MainCamera").getComponent<Camera>()->fieldOfView;
  const UiRect onMenu = sweptCar(camera.menuPosition, camera.menuRotation, fov);
  const UiRect inGarage = sweptCar(camera.garagePosition, camera.garageRotation, fov);
  EXPECT_GT(onMenu.w, 200) << "the car is seen";
  show(screens()[3]);
  for (const WidgetShape& sh : WidgetDrawList::build(world().scene(), W, H))
    if (sh.kind == WidgetShape::Kind::Rect && !fullScreen(sh.rect)) {
      EXPECT_TRUE(apart(sh.rect, onMenu)) << nameOf(sh) << " covers the car";
    }
  show(screens()[8]);
  const UiRect help = obj("/Canvas/Garage/Notice").getComponent<Image>()->screenRect(W, H);
  const UiRect card = obj("/Canvas/Garage/Stats").getComponent<Image>()->screenRect(W, H);
  EXPECT_TRUE(apart(help, card)) << "the help covers the car's card";
  EXPECT_TRUE(apart(help, inGarage)) << "the help covers the car";
  EXPECT_TRUE(apart(card, inGarage)) << "the car's card covers the car";
}

}  // namespace
}  // namespace lapline
