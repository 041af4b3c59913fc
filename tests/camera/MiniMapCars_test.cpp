// The cars on the minimap: each a dot where its car stands in the minimap camera's picture, in
// its paint; drawn for real over the map and read back as pixels; and the renderer's own
// picture of the same camera agreeing with where the dots go.
#include "camera/MiniMapCars.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/render/Materials.h"
#include "platform/render/RenderTargets.h"
#include "platform/render/gl/Renderer.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Image.h"
#include "platform/window/WidgetLayerRenderer.h"
#include "support/HiddenWindow.h"
#include "support/OffscreenGl.h"
#include "support/SquareTexture.h"
#include "support/TestWorld.h"

namespace lapline {
namespace {

// A car: a controller with a body shell in `material`.
std::string car(const std::string& name, const std::string& tag, float x, float z, float yaw, const std::string& material) {
  return R"({"name": ")" + name + R"(", "tag": ")" + tag + R"(", "position": [)" + std::to_string(x) + ", 0, " + std::to_string(z) +
         R"(], "rotation": [0, )" + std::to_string(yaw) + R"(, 0], "components": [{"type": "CarController"}],
     "children": [{"name": "Body", "children": [{"name": "Shell", "components": [{"type": "MeshRenderer", "mesh": "cube", "material": ")" +
         material + R"("}]}]}]})";
}

// The map camera 25 m up at (0, 0), turned `camYaw`, 20 m each way; the map a 200 px square at
// (100, 100); a player at the camera's foot and two opponents.
std::string mapScene(float camYaw, const std::string& cars) {
  return R"({"objects": [
    {"name": "MapCam", "position": [0, 25, 0], "rotation": [90, )" + std::to_string(camYaw) + R"(, 0],
     "components": [{"type": "Camera", "orthographic": true, "orthographicSize": 20}]},
    )" + cars + R"(,
    {"name": "Map", "components": [{"type": "Image", "rect": [100, 100, 200, 200], "color": "#202020ff"},
                                   {"type": "MiniMapCars", "miniMapCamera": "/MapCam"}]}]})";
}

void loadPaints() {
  MaterialTable::clear();
  MaterialTable::loadText(R"({"paintRed": {"baseColor": [0.9, 0.1, 0.1, 1]}, "paintYellow": {"baseColor": [1, 0.85, 0.1, 1]},
                              "paintBlue": {"baseColor": [0.1, 0.3, 1, 1]}})",
                          "test");
}

struct Centre {
  float x, y;
};
Centre centreOf(Scene& s, const std::string& dotName, int nth = 0) {
  SceneObject* map = s.find("/Map");
  for (size_t i = 0; i < map->childCount(); ++i)
    if (map->child(i)->name() == dotName && nth-- == 0) {
      const UiRect& r = map->child(i)->getComponent<Image>()->rect;
      return {100 + r.x + r.w / 2, 100 + r.y + r.h / 2};
    }
  ADD_FAILURE() << "no " << dotName;
  return {0, 0};
}

TEST(MiniMapCars, EachCarIsADotWhereItStandsInItsPaint) {
  loadPaints();
  struct Case {
    float camYaw;         // the map turns with the player
    float ax, az;         // an opponent's world place
    float wantX, wantY;   // its dot's centre, screen reference pixels
    const char* what;
  };
  // 20 m each way over 200 px: 5 px a metre, the picture's centre at (200, 200).
  const Case cases[] = {
      {0, 0, 10, 200, 150, "10 m ahead along +Z is up"},
      {0, 8, 0, 240, 200, "8 m to +X is right"},
      {90, 10, 0, 200, 150, "heading +X: a car 10 m along +X is ahead, up"},
      {90, 0, 10, 150, 200, "heading +X: +Z is to the left"},
      {180, 0, -6, 200, 170, "heading -Z: a car behind in world +Z is ahead"},
      {0, 0, -300, 200, 293, "far behind: waits on the bottom edge, whole inside the map"},
      {0, 300, 0, 293, 200, "far to the right: on the right edge"},
  };
  for (const Case& c : cases) {
    test::TestWorld w;
    Scene& s = w.loadText(mapScene(c.camYaw, car("Me", "Player", 0, 0, c.camYaw, "paintRed") + "," +
                                                 car("Cpu", "EnemyCar", c.ax, c.az, 0, "paintYellow")));
    w.frames(2);
    Centre d = centreOf(s, "CarDot");
    EXPECT_NEAR(d.x, c.wantX, 0.5f) << c.what;
    EXPECT_NEAR(d.y, c.wantY, 0.5f) << c.what;
    Centre me = centreOf(s, "PlayerDot");
    EXPECT_NEAR(me.x, 200, 0.01f) << c.what;
    EXPECT_NEAR(me.y, 200, 0.01f) << c.what;
    EXPECT_EQ(w.errorCount(), 0) << c.what;
  }
}

TEST(MiniMapCars, ThePlayersDotIsLargerDrawnLastAndTurnsWithItsHeading) {
  loadPaints();
  test::TestWorld w;
  // The map is turned 30 degrees from the player's heading (as after a spin, before the camera follows).
  Scene& s = w.loadText(mapScene(0, car("Me", "Player", 0, 0, 30, "paintRed") + "," + car("A", "EnemyCar", 0, 5, 0, "paintYellow") +
                                        "," + car("B", "EnemyCar", 0, -5, 0, "paintBlue")));
  w.frames(1);
  SceneObject* map = s.find("/Map");
  ASSERT_EQ(map->childCount(), 3u);
  EXPECT_EQ(map->child(2)->name(), "PlayerDot") << "over the others";
  const Image* me = map->child(2)->getComponent<Image>();
  const Image* other = map->child(0)->getComponent<Image>();
  EXPECT_GT(me->rect.w, other->rect.w);
  EXPECT_EQ(me->sprite.name, "mapPlayer");
  EXPECT_EQ(other->sprite.name, "mapDot");
  EXPECT_NEAR(me->rotation, 30, 0.1f) << "clockwise from the map's top";
  EXPECT_NEAR(me->color.r, 0.9f, 0.01f) << "the red paint, in sRGB as the table gives it";
  EXPECT_NEAR(me->color.g, 0.1f, 0.01f);
  // Cars 5 m ahead and behind are dots of their own.
  Centre a = centreOf(s, "CarDot", 0), b = centreOf(s, "CarDot", 1);
  EXPECT_GT(std::fabs(a.y - b.y), other->rect.h);
}

TEST(MiniMapCars, ACarSwitchedOffHidesItsDotAndAMapWithoutACameraIsAnError) {
  loadPaints();
  {
    test::TestWorld w;
    Scene& s = w.loadText(mapScene(0, car("Me", "Player", 0, 0, 0, "paintRed") + "," + car("Out", "EnemyCar", 0, 5, 0, "paintBlue")));
    w.frames(1);
    s.find("/Out")->setActive(false);
    w.frames(1);
    EXPECT_FALSE(s.find("/Map/CarDot")->activeSelf());
    EXPECT_TRUE(s.find("/Map/PlayerDot")->activeSelf());
    // A body without a known paint is a white dot, not an error.
    EXPECT_EQ(MiniMapCars::paintOf(*s.find("/MapCam")), Color::white());
  }
  test::TestWorld bad;  // one engine at a time: the first world is gone
  bad.loadText(R"({"objects": [{"name": "NoCam"}, {"name": "Map", "components": [
    {"type": "Image", "rect": [0, 0, 100, 100]}, {"type": "MiniMapCars", "miniMapCamera": "/NoCam"}]}]})");
  bad.frames(1);
  EXPECT_TRUE(bad.loggedContaining("has no Camera"));
}

int near(int a, int b) { return std::abs(a - b) <= 16; }

TEST(MiniMapCars, TheDotsAreDrawnInTheirPaintAtTheirPlaces) {
  loadPaints();
  test::TestWorld w;
  Scene& s = w.loadText(mapScene(0, car("Me", "Player", 0, 0, 0, "paintRed") + "," + car("A", "EnemyCar", 0, 10, 0, "paintYellow") +
                                        "," + car("B", "EnemyCar", -12, -4, 0, "paintBlue")));
  w.frames(2);
  test::OffscreenGl gl(1280, 720);
  if (!gl.ok()) GTEST_SKIP() << "no offscreen GL: " << gl.error();
  WidgetLayerRenderer widgets;
  ASSERT_TRUE(widgets.init());
  gl.clear(1, 1, 1);  // snow behind the map
  widgets.render(&s, 1280, 720, 0.1);
  auto px = gl.read();
  widgets.shutdown();
  auto at = [&](Centre c, float dy = 0) {
    return test::OffscreenGl::at(px, 1280, static_cast<int>(std::lround(c.x)), static_cast<int>(std::lround(c.y + dy)));
  };
  auto a = at(centreOf(s, "CarDot", 0));
  EXPECT_TRUE(near(a.r, 255) && near(a.g, 217) && near(a.b, 26)) << "yellow: " << a.r << "," << a.g << "," << a.b;
  auto b = at(centreOf(s, "CarDot", 1));
  EXPECT_TRUE(near(b.r, 26) && near(b.g, 77) && near(b.b, 255)) << "blue: " << b.r << "," << b.g << "," << b.b;
  Centre me = centreOf(s, "PlayerDot");
  auto m = at(me, 2);
  EXPECT_TRUE(near(m.r, 230) && near(m.g, 26) && near(m.b, 26)) << "red: " << m.r << "," << m.g << "," << m.b;
  auto tip = at(me, -8);
  EXPECT_TRUE(tip.r > 230 && tip.g > 230 && tip.b > 230) << "the white arrowhead toward the top";
  auto rim = at(centreOf(s, "CarDot", 0), 6.5f);
  EXPECT_LT(rim.r + rim.g + rim.b, 200) << "a dark rim round the dot";
  auto map = test::OffscreenGl::at(px, 1280, 110, 290);
  EXPECT_LT(map.r, 80) << "the map under the dots, not the snow";
}

class MiniMapPicture : public test::HiddenWindowTest<128, 128> {};

TEST_F(MiniMapPicture, TheRendererDrawsACarWhereItsDotGoes) {
  std::string err;
  auto renderer = gl::Renderer::create(LAPLINE_FIXTURES, err);
  ASSERT_TRUE(renderer) << err;
  gl::setActiveRenderer(renderer.get());
  MaterialTable::clear();
  MaterialTable::loadText(R"({"testRed": {"baseColor": [0.8, 0.1, 0.1, 1], "roughness": 0.9}})", "test");
  test::TestWorld world;
  // A map camera turned 60 degrees, a 2 m red box off its centre.
  Scene& s = world.loadText(R"({"objects": [
    {"name": "Cam", "tag": "MainCamera", "position": [0, 0, -30], "components": [{"type": "Camera", "cullingMask": ["Default"]}]},
    {"name": "MapCam", "position": [3, 20, 1], "rotation": [90, 60, 0],
     "components": [{"type": "Camera", "orthographic": true, "orthographicSize": 10, "depth": 1,
                     "targetTexture": "minimap", "cullingMask": ["Water"], "backgroundColor": [0, 0, 0, 1]}]},
    {"name": "Marker", "layer": "Water", "position": [7, 0, 5], "scale": [2, 1, 2],
     "components": [{"type": "MeshRenderer", "mesh": "cube", "material": "testRed"}]}]})");
  renderer->renderFrame(&s, 128, 128);
  unsigned tex = renderTextureGlId("minimap");
  ASSERT_NE(tex, 0u);
  int side = 0;
  const std::vector<uint8_t> px = test::readSquareTexture(tex, side);
  // The texture's rows run bottom up; the widget shows its last row at the top.
  auto red = [&](float u, float v) {
    int x = static_cast<int>(u * side), y = side - 1 - static_cast<int>(v * side);
    const uint8_t* p = px.data() + (static_cast<size_t>(y) * side + x) * 4;
    return p[0] > 2 * p[1] && p[0] > 2 * p[2] && p[0] > 60;
  };
  MiniMapCars::MapPoint where = MiniMapCars::mapPoint(s.find("/MapCam")->transform(), 10, {7, 0, 5});
  EXPECT_TRUE(red(where.x, where.y)) << where.x << "," << where.y;
  EXPECT_FALSE(red(1 - where.x, 1 - where.y)) << "nor mirrored";
  EXPECT_FALSE(red(where.x, 1 - where.y)) << "nor flipped";
  gl::setActiveRenderer(nullptr);
}

}  // namespace
}  // namespace lapline
