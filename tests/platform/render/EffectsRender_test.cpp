// The effects drawn offscreen and read back: skid marks darken the road under them, smoke
// lightens it, sparks glow orange, a switched-off effect leaves the picture as it was, and a
// car standing over a mark hides it.
#include <gtest/gtest.h>

#include "platform/render/Materials.h"
#include "platform/render/RenderQuality.h"
#include "platform/render/SceneEffects.h"
#include "platform/render/gl/Renderer.h"
#include "support/HiddenWindow.h"
#include "support/TestWorld.h"

namespace lapline {
namespace {

constexpr int kW = 160, kH = 120;

// Looking straight down from 20 m (screen up is +Z) on a grey road, orthographic 5 m high, a
// red box ("Car") standing at x = 3.
const char* kRoad = R"({"objects": [
  {"name": "Cam", "tag": "MainCamera", "position": [0, 20, 0], "rotation": [90, 0, 0],
   "components": [{"type": "Camera", "orthographic": true, "orthographicSize": 5}]},
  {"name": "Sun", "rotation": [60, 0, 0], "components": [{"type": "Light"}]},
  {"name": "Road", "position": [0, -0.5, 0], "scale": [40, 1, 40],
   "components": [{"type": "MeshRenderer", "mesh": "cube", "material": "road", "castShadows": false}]},
  {"name": "Car", "position": [3, 1, 0], "scale": [1.5, 2, 1.5], "components": [{"type": "MeshRenderer", "mesh": "cube", "material": "red"}]}
]})";

// The pixel of the ground point (x, z).
std::pair<int, int> pixelOf(float x, float z) {
  return {int((x / 5 / (float(kW) / kH) * 0.5f + 0.5f) * kW), int((0.5f - z / 5 * 0.5f) * kH)};
}

struct Px {
  int r, g, b;
  int luma() const { return (3 * r + 6 * g + b) / 10; }
};

class EffectsRender : public test::HiddenWindowTest<kW, kH> {
 protected:
  void SetUp() override {
    HiddenWindowTest::SetUp();
    if (IsSkipped()) return;
    std::string err;
    renderer_ = gl::Renderer::create(LAPLINE_FIXTURES, err);
    ASSERT_TRUE(renderer_) << err;
    MaterialTable::clear();
    MaterialTable::loadText(R"({"road": {"baseColor": [0.12, 0.12, 0.13, 1], "roughness": 1},
                                "red": {"baseColor": [0.8, 0.1, 0.1, 1], "roughness": 0.9}})",
                            "test");
    particles_ = RenderQuality::particles;
    skids_ = RenderQuality::skidMarks;
  }
  void TearDown() override {
    RenderQuality::particles = particles_;
    RenderQuality::skidMarks = skids_;
    renderer_.reset();
  }
  std::vector<uint8_t> draw(Scene& s) {
    renderer_->renderFrame(&s, kW, kH);
    int w = 0, h = 0;
    return renderer_->readFrame(w, h);
  }
  static Px at(const std::vector<uint8_t>& px, float x, float z) {
    auto [i, j] = pixelOf(x, z);
    const uint8_t* p = px.data() + (static_cast<size_t>(j) * kW + i) * 4;
    return {p[0], p[1], p[2]};
  }
  // A tyre's mark along z at `x`, from z = -4 to 4, lying on the road.
  static void markAt(SceneEffects& fx, float x) {
    for (float z = -4; z < 4; z += 0.5f)
      fx.skids.add({{x, 0.025f, z}, {x, 0.025f, z + 0.5f}, {0.12f, 0, 0}, {0.12f, 0, 0}, 0, 1});
  }

  std::unique_ptr<gl::Renderer> renderer_;
  bool particles_ = true, skids_ = true;
};

TEST_F(EffectsRender, SkidMarksDarkenTheRoadAndACarOverThemHidesThem) {
  test::TestWorld world;
  Scene& s = world.loadText(kRoad);
  SceneEffects& fx = *SceneEffects::of(s);
  const Px road = at(draw(s), -2, 0);
  markAt(fx, -2);
  markAt(fx, 3);  // under the car
  auto px = draw(s);
  EXPECT_LT(at(px, -2, 0).luma(), road.luma() - 25) << "a fresh mark is dark on the road";
  EXPECT_EQ(at(px, -1.2f, 0).luma(), road.luma()) << "beside the mark the road is as it was";
  EXPECT_GT(at(px, 3, 0).r, 2 * at(px, 3, 0).g) << "the car stands over its mark";
  EXPECT_GT(renderer_->stats().skidSegments, 0);

  RenderQuality::skidMarks = false;
  EXPECT_EQ(at(draw(s), -2, 0).luma(), road.luma()) << "switched off, no mark";
  EXPECT_EQ(renderer_->stats().skidSegments, 0);
}

TEST_F(EffectsRender, SmokeLightensTheRoadAndSparksGlowOrange) {
  test::TestWorld world;
  Scene& s = world.loadText(kRoad);
  SceneEffects& fx = *SceneEffects::of(s);
  const auto before = draw(s);
  Particle puff;
  puff.position = {-2, 1, 2};
  puff.size0 = puff.size1 = 2;
  puff.life = 2;
  puff.age = 0.5f;
  puff.color = Color(0.95f, 0.95f, 0.96f, 0.8f);
  fx.particles.emit(puff);
  Particle spark;
  spark.look = Particle::Look::Streak;
  spark.position = {-2, 1, -2};
  spark.velocity = {20, 0, 0};  // a streak 1.4 m long, back toward x = -3.4
  spark.size0 = spark.size1 = 0.3f;
  spark.life = 0.5f;
  spark.color = Color(1, 0.65f, 0.2f, 1);
  fx.particles.emit(spark);
  auto px = draw(s);
  EXPECT_GT(at(px, -2, 2).luma(), at(before, -2, 2).luma() + 30) << "a puff of smoke is light over the road";
  Px glow = at(px, -2.7f, -2);
  EXPECT_GT(glow.r, 200);
  EXPECT_GT(glow.r, glow.b + 100) << "a spark is orange";
  EXPECT_EQ(renderer_->stats().particles, 2);

  RenderQuality::particles = false;
  auto off = draw(s);
  EXPECT_EQ(at(off, -2, 2).luma(), at(before, -2, 2).luma());
  EXPECT_EQ(at(off, -2.7f, -2).luma(), at(before, -2.7f, -2).luma());
}

}  // namespace
}  // namespace lapline
