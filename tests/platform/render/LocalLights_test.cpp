// Which lamps and headlights a pass lights with, and which draws need them; the lights a scene
// gives the renderer, headlights riding with their car.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/render/RenderQuality.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/gl/FrameScene.h"
#include "platform/render/gl/LocalLights.h"
#include "platform/render/gl/MeshCache.h"
#include "platform/scene/SceneObject.h"
#include "support/TestWorld.h"

namespace lapline {
namespace {

using gl::LocalLights;
using gl::PointLight;

// Checks the choice of lights in three stages: which lights a pass picks and in what order, how
// many of those a draw's box needs, and which lights a loaded scene supplies. The first two feed
// hand-made lights straight to choose, and reaching then counts within the list that choose left.
// The scene tests go through FrameScene instead, and change static settings that the fixture puts
// back afterwards.
PointLight lamp(float z, float x = 6) { return {{x, 7, z}, 20, {1, 1, 1}}; }

// Lamps every 30 m down a road along +Z, the camera at the origin looking down it.
std::vector<PointLight> road() {
  std::vector<PointLight> all;
  // Gives 14 lamps from z = -90 to 300 on alternating sides; k % 2 is -1 for odd negative k, which
  // still counts as true.
  for (int k = -3; k <= 10; ++k) all.push_back(lamp(30.0f * k, k % 2 ? 6.0f : -6.0f));
  return all;
}

TEST(LocalLights, ThePassTakesTheLampsNearestTheRoadAheadNearestFirst) {
  struct Case {
    const char* what;
    float eyeZ;
    Vector3 forward;
    int max;
    std::vector<float> zs;  // the chosen lamps' places along the road, in order
  } cases[] = {
      {"looking down the road: the lamp at hand, then those just ahead and behind", -2, {0, 0, 1}, 3, {0, 30, -30}},
      {"looking back up it", 2, {0, 0, -1}, 3, {0, -30, 30}},
      {"never more than asked for", -2, {0, 0, 1}, 1, {0}},
      {"never more than the program holds", -2, {0, 0, 1}, 40, {}},
      {"none asked for", -2, {0, 0, 1}, 0, {}},
  };
  for (const Case& c : cases) {
    LocalLights l;
    l.choose(road(), {0, 1.5f, c.eyeZ}, c.forward, c.max);
    // The expected places are left empty for this case, and only the count is checked. It needs
    // kMax to be below 40 and no more than the road's 14 lamps.
    if (c.max > LocalLights::kMax) {
      EXPECT_EQ(static_cast<int>(l.chosen().size()), LocalLights::kMax) << c.what;
      continue;
    }
    ASSERT_EQ(l.chosen().size(), c.zs.size()) << c.what;
    for (size_t i = 0; i < c.zs.size(); ++i) EXPECT_FLOAT_EQ(l.chosen()[i].pos.z, c.zs[i]) << c.what << " #" << i;
  }
}

TEST(LocalLights, TheCarsOwnHeadlightIsChosenBeforeLampsFarAhead) {
  std::vector<PointLight> all = {lamp(60), lamp(90)};
  PointLight head{{0, 0.7f, 5}, 40, {1, 1, 1}, {0, -0.1f, 0.995f}, std::cos(0.5f)};
  // Added last, so coming out first shows that the input order does not decide.
  all.push_back(head);
  LocalLights l;
  // Room for two of the three lights: the lamp at 90 is the one dropped.
  l.choose(all, {0, 2, -1}, {0, 0, 1}, 2);
  ASSERT_EQ(l.chosen().size(), 2u);
  EXPECT_TRUE(l.chosen()[0].spot());
  EXPECT_FLOAT_EQ(l.chosen()[1].pos.z, 60);
}

TEST(LocalLights, ADrawCountsOnlyTheLightsThatReachIt) {
  LocalLights l;
  l.choose({lamp(0), lamp(30), lamp(300)}, {0, 1.5f, -2}, {0, 0, 1}, 3);
  ASSERT_EQ(l.chosen().size(), 3u);  // 0, 30, then 300
  struct Case {
    const char* what;
    Vector3 mn, mx;
    int count;
  } cases[] = {
      {"road under the first lamp", {-5, 0, -5}, {5, 0, 5}, 1},
      {"road under the second: the first comes along in the count", {-5, 0, 25}, {5, 0, 35}, 2},
      {"a box the far lamp reaches", {-5, 0, 295}, {5, 0, 305}, 3},
      {"nothing reaches it", {-5, 0, 100}, {5, 0, 150}, 0},
  };
  // The count is a length from the front of the chosen list, up to the last light that reaches the
  // box. Around z = 30 the first lamp is 25 m short with a range of 20, but the second needs a
  // count of 2; around z = 300 the count is 3 although neither earlier lamp reaches.
  for (const Case& c : cases) EXPECT_EQ(l.reaching(c.mn, c.mx), c.count) << c.what;
}

class SceneLights : public ::testing::Test {
 protected:
  void TearDown() override {
    // These settings are static, so a value left changed would carry into later tests in the same
    // process.
    RenderQuality::localLights = true;
    RenderSettings::resetToDefaults();
  }
  // Returns a copy, so a list taken earlier keeps its values when the scene is gathered again; the
  // serial goes up with each call.
  std::vector<PointLight> gather(Scene& s) {
    frame.gather(&s, meshes, ++serial);
    return frame.points;
  }
  gl::FrameScene frame;
  gl::MeshCache meshes;
  uint64_t serial = 0;
};

// A car with its headlight's spot at its nose, and a street lamp.
const char* kNight = R"({"objects": [
  {"name": "Environment", "components": [{"type": "SceneRenderSettings", "headlights": true, "stars": 1}]},
  {"name": "Car", "position": [10, 0, 20], "rotation": [0, 90, 0], "children": [
    {"name": "Headlights", "position": [0, 0.7, 2], "rotation": [5, 0, 0], "components": [
      {"type": "Light", "kind": "Spot", "headlight": true, "range": 40, "spotAngle": 60}]}]},
  {"name": "Lamp", "position": [0, 6, 0], "components": [{"type": "Light", "kind": "Point", "range": 20}]}
]})";

TEST_F(SceneLights, AHeadlightRidesWithItsCarAndShinesWhereTheCarPoints) {
  test::TestWorld world;
  Scene& s = world.loadText(kNight);
  auto points = gather(s);
  ASSERT_EQ(points.size(), 2u);
  const PointLight& head = points[0];
  EXPECT_TRUE(head.spot());
  // The 90 degree yaw turns the spot's local offset of 2 along Z into 2 along X: 10 + 2 = 12, with
  // z staying at 20.
  EXPECT_NEAR(head.pos.x, 12, 1e-4);  // the car faces +X: its nose is 2 m along it
  EXPECT_NEAR(head.pos.z, 20, 1e-4);
  EXPECT_GT(head.dir.x, 0.99f);
  EXPECT_LT(head.dir.y, -0.05f);  // tipped down onto the road
  // The scene gives the full cone, 60 degrees, while the light holds the cosine of half of it.
  EXPECT_NEAR(head.cosHalfAngle, std::cos(30 * 3.14159265f / 180), 1e-4);
  s.find("/Car")->transform().setLocalPosition({40, 0, 20});
  // Only the car moved, yet the light follows through its parent: 40 + 2 = 42.
  EXPECT_NEAR(gather(s)[0].pos.x, 42, 1e-4);
  EXPECT_FALSE(points[1].spot());
}

TEST_F(SceneLights, HeadlightsLightOnlyWhereTheSceneSwitchesThemOnAndNothingWithLocalLightsOff) {
  test::TestWorld world;
  Scene& s = world.loadText(kNight);
  // Set after the load, as the scene's own settings ask for headlights. This drops the car's spot
  // and keeps the street lamp; the switch below drops both.
  RenderSettings::headlights = false;
  auto points = gather(s);
  ASSERT_EQ(points.size(), 1u);
  EXPECT_FALSE(points[0].spot());
  RenderQuality::localLights = false;
  EXPECT_TRUE(gather(s).empty());
}

}  // namespace
}  // namespace lapline
