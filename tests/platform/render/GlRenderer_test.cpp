// The renderer drawn offscreen and read back: colours, layers, shadows, fog, the minimap
// texture, the blur, the effects (skid marks, smoke, sparks) and the fallback look. Skips only when
// no GL context can be made at all.
#include <epoxy/gl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "platform/render/BlurEffect.h"
#include "platform/render/Camera.h"
#include "platform/render/Materials.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/MotionBlur.h"
#include "platform/render/RenderQuality.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/RenderTargets.h"
#include "platform/render/SceneEffects.h"
#include "platform/render/gl/Renderer.h"
#include "platform/render/gl/Shaders.h"
#include "platform/scene/SceneObject.h"
#include "platform/window/GlWindow.h"
#include "support/HiddenWindow.h"
#include "support/SquareTexture.h"
#include "support/TestWorld.h"

namespace lapline {
namespace {

// A 4:3 picture, so an orthographic view 5 units half-high is about 6.67 units half-wide. The
// pixel offsets in the tests below are chosen for this size.
constexpr int kW = 160, kH = 120;

// Looking straight down (screen up is +Z) on a ground 40 units wide, orthographic 5 units high,
// the sun 60 degrees high toward +Z, a red box ("Car") 3 units up at the middle, plus `more`.
std::string boxOverGround(const std::string& more = "") {
  // The text of `more` goes right after the last object, so it has to begin with a comma. The
  // ground's top lies at y 0 (centre -0.5, height 1) and it casts no shadow, so shadow counts come
  // from the boxes alone.
  return R"({"objects": [
    {"name": "Cam", "tag": "MainCamera", "position": [0, 20, 0], "rotation": [90, 0, 0],
     "components": [{"type": "Camera", "orthographic": true, "orthographicSize": 5}]},
    {"name": "Sun", "rotation": [60, 0, 0], "components": [{"type": "Light"}]},
    {"name": "Ground", "position": [0, -0.5, 0], "scale": [40, 1, 40],
     "components": [{"type": "MeshRenderer", "mesh": "cube", "material": "ground", "castShadows": false}]},
    {"name": "Car", "position": [0, 3, 0], "components": [{"type": "MeshRenderer", "mesh": "cube", "material": "testRed"}]})" + more + R"(
  ]})";
}

// The pixel of the ground point (x, z) in that view.
std::pair<int, int> pixelOf(float x, float z) {
  // Scales x by the half-width and z by the half-height, then maps -1..1 to pixels with row 0 at
  // the top. Point (3, 1.7) gives column (0.45 * 0.5 + 0.5) * 160 = 116 and row (0.5 - 0.17) * 120
  // = 39. Points must lie inside the view (x within 6.67, z within 5), as the result is not
  // clamped.
  return {int((x / 5 / (float(kW) / kH) * 0.5f + 0.5f) * kW), int((0.5f - z / 5 * 0.5f) * kH)};
}

// Channels are held as int rather than bytes, so tests can subtract and double them without
// wrapping. The luma weights add up to 1, which keeps it on the same 0 to 255 scale.
struct Px {
  int r, g, b;
  float luma() const { return 0.3f * r + 0.59f * g + 0.11f * b; }
};

class GlRenderer : public test::HiddenWindowTest<kW, kH> {
 protected:
  void SetUp() override {
    HiddenWindowTest::SetUp();
    if (IsSkipped()) return;
    std::string err;
    renderer_ = gl::Renderer::create(LAPLINE_FIXTURES, err);
    ASSERT_TRUE(renderer_) << err;
    gl::setActiveRenderer(renderer_.get());
    MaterialTable::clear();
    MaterialTable::loadText(R"({"testRed": {"baseColor": [0.8, 0.1, 0.1, 1], "roughness": 0.9},
                                "ground": {"baseColor": [0.6, 0.6, 0.6, 1], "roughness": 1},
                                "asphalt": {"baseColor": [0.12, 0.12, 0.13, 1], "roughness": 1}})",
                            "test");
  }
  void TearDown() override {
    gl::setActiveRenderer(nullptr);
    renderer_.reset();
    RenderQuality::particles = particles_;
    RenderQuality::skidMarks = skids_;
  }

  // Renders one frame and returns its RGBA bytes, top row first. The size is checked because at()
  // finds a pixel from the width it is given, not from the buffer.
  std::vector<uint8_t> draw(Scene& s, int w = kW, int h = kH) {
    renderer_->renderFrame(&s, w, h);
    int rw = 0, rh = 0;
    auto px = renderer_->readFrame(rw, rh);
    EXPECT_EQ(rw, w);
    EXPECT_EQ(rh, h);
    return px;
  }
  // Four bytes per pixel, alpha dropped. There is no bounds check, and w must be the width the
  // buffer was read with, so pictures of another size have to pass their own.
  static Px at(const std::vector<uint8_t>& px, int x, int y, int w = kW) {
    const uint8_t* p = px.data() + (static_cast<size_t>(y) * w + x) * 4;
    return {p[0], p[1], p[2]};
  }

  std::unique_ptr<gl::Renderer> renderer_;
  const bool particles_ = RenderQuality::particles, skids_ = RenderQuality::skidMarks;
};

// A camera 5 units behind the origin looking along +Z, and a unit box at the origin.
std::string boxScene(const std::string& boxExtra, const std::string& cameraExtra = "") {
  // `boxExtra` stands before another key and must end with a comma; `cameraExtra` stands inside
  // the Camera component and must begin with one. It may also close that component with "}" and
  // open a second one, whose closing brace the template supplies.
  return R"({"objects": [
    {"name": "Cam", "tag": "MainCamera", "position": [0, 0, -3], "components": [{"type": "Camera")" + cameraExtra + R"(}]},
    {"name": "Box", )" + boxExtra + R"("components": [{"type": "MeshRenderer", "mesh": "cube", "material": "testRed"}]}
  ]})";
}

// The ratios reject grey, sky and also magenta, whose blue is as strong as its red. The floor of
// 60 rejects nearly black pixels, where something like (3, 1, 1) would pass on ratios alone.
bool reddish(const Px& p) { return p.r > 2 * p.g && p.r > 2 * p.b && p.r > 60; }

TEST_F(GlRenderer, BoxInItsMaterialColourOverTheSky) {
  test::TestWorld world;
  auto px = draw(world.loadText(boxScene("")));
  EXPECT_TRUE(reddish(at(px, kW / 2, kH / 2))) << at(px, kW / 2, kH / 2).r;
  Px corner = at(px, 2, 2);
  EXPECT_GT(corner.b, corner.r) << "the sky is bluer than it is red";
  EXPECT_GT(corner.luma(), 60) << "no pure black anywhere";
}

// The second half draws the same box with its layer added to the mask, which shows that the mask
// hid it the first time and not some other part of the scene.
TEST_F(GlRenderer, CullingMaskHidesALayer) {
  test::TestWorld world;
  auto px = draw(world.loadText(boxScene(R"("layer": "UI", )", R"(, "cullingMask": ["Default"])")));
  EXPECT_FALSE(reddish(at(px, kW / 2, kH / 2)));
  auto shown = draw(world.loadText(boxScene(R"("layer": "UI", )", R"(, "cullingMask": ["Default", "UI"])")));
  EXPECT_TRUE(reddish(at(shown, kW / 2, kH / 2)));
}

TEST_F(GlRenderer, DrawDistancesLeaveOutWhatIsNearerOrFarther) {
  // The camera is 2.5 units from the box's near face.
  struct Case {
    // Pasted in after the material inside the MeshRenderer, hence the leading commas.
    const char* distances;
    // The distance that counts is the one to the near face, 2.5, not to the centre, 3. The last
    // case tells them apart: 2.5 lies between 2 and 2.6, while 3 would be too far.
    bool shown;
  } cases[] = {{"", true},
               {R"(, "drawDistance": 5)", true},
               {R"(, "drawDistance": 2)", false},
               {R"(, "drawFrom": 2)", true},
               {R"(, "drawFrom": 3)", false},
               {R"(, "drawFrom": 2, "drawDistance": 2.6)", true}};
  for (const Case& c : cases) {
    test::TestWorld world;
    auto px = draw(world.loadText(std::string(R"({"objects": [
      {"name": "Cam", "tag": "MainCamera", "position": [0, 0, -3], "components": [{"type": "Camera"}]},
      {"name": "Box", "components": [{"type": "MeshRenderer", "mesh": "cube", "material": "testRed")") +
                                  c.distances + "}]}]}"));
    EXPECT_EQ(reddish(at(px, kW / 2, kH / 2)), c.shown) << c.distances;
    // The box is the only mesh, so a hidden one must leave the count at zero: it is left out of
    // the drawing, not merely out of sight at the middle pixel.
    EXPECT_EQ(renderer_->stats().triangles > 0, c.shown) << c.distances;
  }
}

TEST_F(GlRenderer, WhatIsSwitchedOffLeavesThePictureAndComesBackWhenSwitchedOn) {
  test::TestWorld world;
  Scene& s = world.loadText(boxScene(""));
  SceneObject& box = *s.find("/Box");
  auto boxShown = [&] {
    auto px = draw(s);
    return reddish(at(px, kW / 2, kH / 2)) && renderer_->stats().triangles > 0;
  };
  EXPECT_TRUE(boxShown());
  box.getComponent<MeshRenderer>()->setEnabled(false);
  EXPECT_FALSE(boxShown());
  box.getComponent<MeshRenderer>()->setEnabled(true);
  EXPECT_TRUE(boxShown());
  box.setActive(false);
  EXPECT_FALSE(boxShown());
  box.setActive(true);
  EXPECT_TRUE(boxShown());
  s.find("/Cam")->getComponent<Camera>()->setEnabled(false);
  draw(s);
  EXPECT_EQ(renderer_->stats().cameras, 0);
}

TEST_F(GlRenderer, AFrameTooLargeForTheGlIsAnErrorAndTheNextFrameDraws) {
  test::TestWorld world;
  Scene& s = world.loadText(boxScene(""));
  renderer_->renderFrame(&s, 100000, 8);
  EXPECT_TRUE(world.loggedContaining("the picture frame buffer of 100000 x 8 pixels is incomplete"));
  while (glGetError() != GL_NO_ERROR) {
  }
  auto px = draw(s);
  EXPECT_TRUE(reddish(at(px, kW / 2, kH / 2)));
}

TEST_F(GlRenderer, MissingMaterialOrMeshIsMagentaWithOneWarning) {
  test::TestWorld world;
  Scene& s = world.loadText(R"({"objects": [
    {"name": "Cam", "position": [0, 0, -3], "components": [{"type": "Camera"}]},
    {"name": "A", "position": [-0.8, 0, 0], "components": [{"type": "MeshRenderer", "mesh": "cube", "material": "noSuchPaint"}]},
    {"name": "B", "position": [0.8, 0, 0], "components": [{"type": "MeshRenderer", "mesh": "noSuchShape"}]}
  ]})");
  auto px = draw(s);
  // A second frame meets the same missing names again, so the error count below covers a repeated
  // fallback as well as the first one.
  draw(s);
  // The boxes stand at x -0.8 and 0.8, either side of the middle. B's unknown mesh must still
  // cover its pixel, so a shape has to stand in for it. Strong red and blue with weak green is
  // magenta, which testRed could not pass.
  for (int x : {kW / 2 - 30, kW / 2 + 30}) {
    Px p = at(px, x, kH / 2);
    EXPECT_GT(p.r, 150);
    EXPECT_GT(p.b, 150);
    EXPECT_LT(p.g, 100);
  }
  EXPECT_TRUE(world.loggedContaining("material 'noSuchPaint' is not in the material table"));
  EXPECT_TRUE(world.loggedContaining("mesh 'noSuchShape' is neither"));
  EXPECT_EQ(world.errorCount(), 0);
}

TEST_F(GlRenderer, CarShadowIsDarkerThanLitGround) {
  test::TestWorld world;
  // The box's shadow falls about 1 to 2.5 units toward +Z.
  auto px = draw(world.loadText(boxOverGround()));
  // A sun at 60 degrees shifts a shadow by height / tan 60. The box spans heights 2.5 to 3.5, so
  // its shadow runs from -0.5 + 1.44 = 0.94 to 0.5 + 2.02 = 2.52 in z, and 1.7 is near its middle.
  // The lit point is at the same z but 3 units aside.
  auto [sx, sy] = pixelOf(0, 1.7f);
  auto [lx, ly] = pixelOf(3, 1.7f);
  Px shadow = at(px, sx, sy), lit = at(px, lx, ly);
  EXPECT_LT(shadow.luma(), lit.luma() * 0.8f) << shadow.luma() << " vs " << lit.luma();
  EXPECT_GT(shadow.luma(), 15) << "shadows are lit by the sky, never black";
}

// Sets a preset for one test and puts the full picture back after it.
struct PresetForTest {
  explicit PresetForTest(QualityPreset p) { RenderQuality::apply(p); }
  ~PresetForTest() { RenderQuality::apply(QualityPreset::High); }
};

TEST_F(GlRenderer, ALowerQualityDrawsTheSceneSmallerAndTheWidgetsAtFullSize) {
  test::TestWorld world;
  Scene& s = world.loadText(boxScene(""));
  draw(s);
  EXPECT_EQ(renderer_->stats().pictureWidth, kW) << "the full picture";
  EXPECT_EQ(renderer_->stats().pictureHeight, kH);
  PresetForTest low(QualityPreset::Low);
  auto px = draw(s);  // the frame itself stays kW × kH
  EXPECT_EQ(renderer_->stats().pictureWidth, static_cast<int>(kW * RenderQuality::resolutionScale + 0.5f));
  EXPECT_EQ(renderer_->stats().pictureHeight, static_cast<int>(kH * RenderQuality::resolutionScale + 0.5f));
  EXPECT_TRUE(reddish(at(px, kW / 2, kH / 2))) << "the box where it was";
  EXPECT_GT(at(px, 2, 2).b, at(px, 2, 2).r) << "the sky";
  // What the window's layers draw next lands on the frame pixel for pixel: a one-pixel column.
  GLint vp[4] = {};
  glGetIntegerv(GL_VIEWPORT, vp);
  EXPECT_EQ(vp[2], kW);
  EXPECT_EQ(vp[3], kH);
  glEnable(GL_SCISSOR_TEST);
  glScissor(10, 0, 1, kH);
  glClearColor(0, 1, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  glDisable(GL_SCISSOR_TEST);
  int w = 0, h = 0;
  auto over = renderer_->readFrame(w, h);
  auto green = [&](int x) { return at(over, x, kH / 2).g == 255 && at(over, x, kH / 2).r == 0; };
  EXPECT_TRUE(green(10));
  EXPECT_FALSE(green(9));
  EXPECT_FALSE(green(11));
}

TEST_F(GlRenderer, PresetsSwitchTheShadowAndTheMinimapsRate) {
  test::TestWorld world;
  auto [sx, sy] = pixelOf(0, 1.7f);
  auto [lx, ly] = pixelOf(3, 1.7f);
  {
    PresetForTest low(QualityPreset::Low);
    auto px = draw(world.loadText(boxOverGround()));
    EXPECT_LT(at(px, sx, sy).luma(), at(px, lx, ly).luma() * 0.8f) << "a coarser map still casts";
    RenderQuality::shadowMapPx = 0;
    px = draw(world.scene());
    EXPECT_NEAR(at(px, sx, sy).luma(), at(px, lx, ly).luma(), 4) << "no shadow at all";
  }
  Scene& s = world.loadText(R"({"objects": [
    {"name": "Cam", "tag": "MainCamera", "position": [0, 0, -30], "components": [{"type": "Camera", "cullingMask": ["Default"]}]},
    {"name": "MapCam", "position": [0, 20, 0], "rotation": [90, 0, 0],
     "components": [{"type": "Camera", "orthographic": true, "orthographicSize": 10, "depth": 1,
                     "targetTexture": "minimap", "cullingMask": ["Water"]}]},
    {"name": "Marker", "layer": "Water", "components": [{"type": "MeshRenderer", "mesh": "cube", "material": "testRed"}]}
  ]})");
  PresetForTest medium(QualityPreset::Medium);
  ASSERT_EQ(RenderQuality::textureCameraEvery, 2);
  int drawn = 0;
  for (int f = 0; f < 6; ++f) {
    draw(s);
    drawn += renderer_->stats().textureTriangles > 0;
    EXPECT_NE(renderTextureGlId("minimap"), 0u) << "the last picture shows in between, frame " << f;
  }
  EXPECT_EQ(drawn, 3) << "every other frame";
}

TEST_F(GlRenderer, GroundWhereNoShadowCanFallIsLitTheSame) {
  // The ground is drawn with the shadow taps only where the box's shadow can fall (x within
  // half a unit of the box, toward +Z): lit ground inside and outside that part matches.
  test::TestWorld world;
  auto px = draw(world.loadText(boxOverGround()));
  auto luma = [&](float x, float z) {
    auto [u, v] = pixelOf(x, z);
    return at(px, u, v).luma();
  };
  EXPECT_LT(luma(0, 1.7f), luma(3, 1.7f) * 0.8f) << "the shadow is there";
  // z 4 is past the shadow's end at about 2.5. The points at x -0.3 and 0.3 lie in the strip drawn
  // with shadow taps, the others outside it, and all are held to the ground at x -6 within one
  // step of brightness.
  for (float x : {-4.0f, -2.0f, -0.3f, 0.3f, 2.0f, 4.0f}) EXPECT_NEAR(luma(x, 4), luma(-6, 4), 1.0f) << "at x " << x;
}

TEST_F(GlRenderer, TheShadowMapIsDrawnAgainOnlyWhenACasterMoves) {
  test::TestWorld world;
  Scene& s = world.loadText(boxOverGround(R"(,
    {"name": "Post", "position": [-3, 3, -3], "components": [{"type": "MeshRenderer", "mesh": "cube", "material": "testRed"}]})"));
  auto luma = [&](const std::vector<uint8_t>& px, float x, float z) {
    auto [u, v] = pixelOf(x, z);
    return at(px, u, v).luma();
  };
  auto first = draw(s);
  // Two cubes of 12 triangles each, the car and the post; the ground is no caster.
  EXPECT_EQ(renderer_->stats().shadowTriangles, 24);
  // The post stands at z -3 and 3 units up, so its shadow is centred near -3 + 1.73 = -1.27. This
  // has to hold first, or the later comparisons with this picture would prove nothing.
  ASSERT_LT(luma(first, -3, -1.3f), luma(first, 3, -1.3f) * 0.8f) << "the post casts its shadow";
  // Nothing moved, then the car by a millimetre: the map drawn before still holds.
  SceneObject* car = s.find("/Car");
  // The loop variable hides the fixture's at() inside the body, so pixels are read there through
  // luma(), which was defined outside.
  for (Vector3 at : {Vector3{0, 3, 0}, Vector3{0.001f, 3, 0}}) {
    car->transform().setPosition(at);
    auto again = draw(s);
    // Zero triangles means the map was reused. The caster count stays at 2 because it tells what
    // the map holds, not what was drawn this frame.
    EXPECT_EQ(renderer_->stats().shadowTriangles, 0);
    EXPECT_EQ(renderer_->stats().shadowCasters, 2);
    EXPECT_NEAR(luma(again, 0, 1.7f), luma(first, 0, 1.7f), 1.0f) << "the shadow stays where it was";
  }
  // Moved by two units: the map is drawn again and the shadow goes with the car.
  car->transform().setPosition({2, 3, 0});
  auto moved = draw(s);
  EXPECT_EQ(renderer_->stats().shadowTriangles, 24);
  // The old shadow place at x 0 now serves as the lit reference, so this fails both if the shadow
  // stayed behind and if it is missing at x 2.
  EXPECT_LT(luma(moved, 2, 1.7f), luma(moved, 0, 1.7f) * 0.8f);
  EXPECT_NEAR(luma(moved, -3, -1.3f), luma(first, -3, -1.3f), 1.0f) << "the post's shadow is drawn again in its place";
}

TEST_F(GlRenderer, OnlyCastersWhoseShadowCanBeSeenCast) {
  // The camera looks along +Z from 2 units up; the sun 60° high. A box 10 units ahead casts;
  // one 15 units behind the camera, whose shadow cannot reach the view, does not.
  test::TestWorld world;
  draw(world.loadText(R"({"objects": [
    {"name": "Cam", "tag": "MainCamera", "position": [0, 2, 0], "components": [{"type": "Camera"}]},
    {"name": "Sun", "rotation": [60, 0, 0], "components": [{"type": "Light"}]},
    {"name": "Ground", "position": [0, -0.5, 0], "scale": [80, 1, 80],
     "components": [{"type": "MeshRenderer", "mesh": "cube", "material": "ground", "castShadows": false}]},
    {"name": "Ahead", "position": [0, 0.5, 10], "components": [{"type": "MeshRenderer", "mesh": "cube", "material": "testRed"}]},
    {"name": "Behind", "position": [0, 0.5, -15], "components": [{"type": "MeshRenderer", "mesh": "cube", "material": "testRed"}]}
  ]})"));
  // The box behind is 1 unit high at its top, so its shadow reaches at most 0.58 units further, to
  // about z -13.9, still well behind the camera.
  EXPECT_EQ(renderer_->stats().shadowCasters, 1);
  EXPECT_EQ(renderer_->stats().shadowTriangles, 12);
}

TEST_F(GlRenderer, FogFadesTowardTheFarPlane) {
  test::TestWorld world;
  Scene& s = world.loadText(R"({"objects": [
    {"name": "Cam", "tag": "MainCamera", "components": [{"type": "Camera", "farClipPlane": 200}]},
    {"name": "Near", "position": [-1.2, 0, 6], "components": [{"type": "MeshRenderer", "mesh": "cube", "material": "testRed"}]},
    {"name": "Far", "position": [36, 0, 180], "scale": [40, 40, 1], "components": [{"type": "MeshRenderer", "mesh": "cube", "material": "testRed"}]}
  ]})");
  auto px = draw(s);
  // The boxes lie at mirrored angles (-1.2 / 6 and 36 / 180), so both show at a similar size
  // beside the middle. The far one is at 180 of the 200 units to the far plane. The sky sample is
  // taken in its column, near the top.
  Px nearBox = at(px, kW / 2 - 16, kH / 2), farBox = at(px, kW / 2 + 22, kH / 2), sky = at(px, kW / 2 + 22, 2);
  auto dist = [](Px a, Px b) { return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b); };
  EXPECT_TRUE(reddish(nearBox));
  // The far box must be under a third as far from the sky colour as the near one: if the near box
  // differs by 300 over the three channels, the far one by less than 100.
  EXPECT_LT(dist(farBox, sky), dist(nearBox, sky) / 3) << "the far box has nearly faded into the horizon";
}

TEST_F(GlRenderer, MinimapCameraDrawsIntoItsTexture) {
  test::TestWorld world;
  Scene& s = world.loadText(R"({"objects": [
    {"name": "Cam", "tag": "MainCamera", "position": [0, 0, -30], "components": [{"type": "Camera", "cullingMask": ["Default"]}]},
    {"name": "MapCam", "position": [0, 20, 0], "rotation": [90, 0, 0],
     "components": [{"type": "Camera", "orthographic": true, "orthographicSize": 10, "depth": 1,
                     "targetTexture": "minimap", "cullingMask": ["Water"], "backgroundColor": [0, 0, 0, 1]}]},
    {"name": "Marker", "layer": "Water", "scale": [4, 1, 4], "components": [{"type": "MeshRenderer", "mesh": "cube", "material": "testRed"}]}
  ]})");
  EXPECT_EQ(renderTextureGlId("minimap"), 0u) << "nothing drawn into it yet";
  auto screen = draw(s);
  unsigned tex = renderTextureGlId("minimap");
  ASSERT_NE(tex, 0u);
  EXPECT_EQ(renderTextureGlId("elsewhere"), 0u);
  EXPECT_FALSE(reddish(at(screen, kW / 2, kH / 2))) << "the screen camera leaves out the minimap's layer";

  int w = 0;
  const std::vector<uint8_t> px = test::readSquareTexture(tex, w);
  EXPECT_TRUE(reddish(at(px, w / 2, w / 2, w)));
  Px edge = at(px, 2, 2, w);
  EXPECT_LT(edge.luma(), 10) << "the minimap's background colour";
}

TEST_F(GlRenderer, ANewSceneKeepsOnlyTheModelsItDraws) {
  // The driver model is read from the default assets, which the other tests here do without.
  test::TestWorld world(LAPLINE_DEFAULT_ASSETS);
  auto scene = [&](const char* mesh) -> Scene& {
    return world.loadText(std::string(R"({"objects": [
      {"name": "Cam", "tag": "MainCamera", "position": [0, 0.6, -3], "components": [{"type": "Camera"}]},
      {"name": "Thing", "components": [{"type": "MeshRenderer", "mesh": ")") + mesh + R"("}]}]})");
  };
  draw(scene("cars/driver.glb"));
  EXPECT_EQ(renderer_->stats().models, 1);
  // Kept as the measure for the reload below: a model read again with parts lost would give a
  // different count.
  const int64_t modelTriangles = renderer_->stats().triangles;
  EXPECT_GT(modelTriangles, 12) << "more than a box";
  draw(scene("cube"));
  EXPECT_EQ(renderer_->stats().models, 0) << "the last scene's model is let go";
  draw(scene("cars/driver.glb"));
  EXPECT_EQ(renderer_->stats().models, 1);
  EXPECT_EQ(renderer_->stats().triangles, modelTriangles) << "read again and drawn whole";
  draw(scene("cars/driver.glb"));
  EXPECT_EQ(renderer_->stats().models, 1) << "kept while the scene draws it";

  // The lit programs go with a scene that draws nothing lit; the picture's own stays.
  const int withLit = renderer_->stats().variants;
  draw(world.loadText(R"({"objects": [{"name": "Cam", "tag": "MainCamera", "components": [{"type": "Camera"}]}]})"));
  EXPECT_LT(renderer_->stats().variants, withLit);
  EXPECT_GE(renderer_->stats().variants, 1);
  draw(scene("cube"));
  EXPECT_GT(renderer_->stats().variants, 1) << "built again when asked for";
}

// The box stands left for a few frames, then moves right. With the speed blur on, the box's
// outer edge (toward the screen's edge) is streaked while the middle of the screen stays as
// drawn, and its last place shows no copy of it (the blur keeps no earlier picture), drawn
// into the frame or straight to the window.
TEST_F(GlRenderer, MotionBlurStreaksTheEdgesAndLeavesNoCopyOfTheLastPicture) {
  for (bool toScreen : {false, true}) {
    SCOPED_TRACE(toScreen ? "to the window" : "into the frame");
    test::TestWorld world;
    Scene& s = world.loadText(boxScene(R"("position": [-1.2, 0, 0], )", R"(}, {"type": "MotionBlur", "blurAmount": 0)"));
    auto* blur = s.find("/Cam")->getComponent<MotionBlur>();
    auto frame = [&] {
      renderer_->renderFrame(&s, kW, kH, toScreen);
      std::vector<uint8_t> px(static_cast<size_t>(kW) * kH * 4);
      if (toScreen) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
        glReadPixels(0, 0, kW, kH, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
        return px;  // rows from the bottom: the middle row reads the same
      }
      int w = 0, h = 0;
      return renderer_->readFrame(w, h);
    };
    // The sharpest step in red between neighbours along the middle row, from x on.
    auto sharpest = [&](const std::vector<uint8_t>& px, int from) {
      int best = 0;
      for (int x = from + 1; x < kW; ++x) best = std::max(best, std::abs(at(px, x, kH / 2).r - at(px, x - 1, kH / 2).r));
      return best;
    };
    std::vector<uint8_t> before = frame();
    int left = -1;
    for (int x = 0; x < kW / 2 && left < 0; ++x)
      if (reddish(at(before, x, kH / 2))) left = x + 4;
    ASSERT_GE(left, 0) << "the box shows left of the middle";
    s.find("/Box")->transform().setLocalPosition({1.2f, 0, 0});
    std::vector<uint8_t> sharp = frame();
    blur->blurAmount = 0.6f;
    frame();
    std::vector<uint8_t> streaked = frame();
    EXPECT_FALSE(reddish(at(streaked, left, kH / 2))) << "no copy where the box stood";
    EXPECT_LT(sharpest(streaked, kW * 3 / 4), sharpest(sharp, kW * 3 / 4) * 2 / 3) << "the outer edge streaked";
    Px mid = at(streaked, kW / 2, kH / 2), was = at(sharp, kW / 2, kH / 2);
    EXPECT_LE(std::abs(mid.r - was.r) + std::abs(mid.g - was.g) + std::abs(mid.b - was.b), 3) << "the middle as drawn";
    blur->blurAmount = 0;
  }
}

// Looking toward the sun (ahead, a little above the middle): the lens flare brightens the sky
// round the sun and leaves the far corner as it was.
TEST_F(GlRenderer, LensFlareBrightensRoundTheSunOnly) {
  test::TestWorld world;
  Scene& s = world.loadText(R"({"objects": [
    {"name": "Cam", "tag": "MainCamera", "components": [{"type": "Camera"}]},
    {"name": "Sun", "rotation": [10, 180, 0], "components": [{"type": "Light"}]}]})");
  struct Strength {
    explicit Strength(float f) { RenderSettings::flareStrength = f; }
    ~Strength() { RenderSettings::flareStrength = RenderSettings::kDefaultFlareStrength; }
  };
  std::vector<uint8_t> plain, flared;
  {
    Strength none(0);
    plain = draw(s);
  }
  {
    Strength full(1);
    flared = draw(s);
  }
  // The sun stands about 0.65 of the height up the middle; 0.1 of the height to its right the
  // glow adds about a seventh of full white.
  const int sunRow = kH - static_cast<int>(0.653f * kH), nearX = kW / 2 + kH / 10;
  EXPECT_GT(at(flared, nearX, sunRow).luma(), at(plain, nearX, sunRow).luma() + 15);
  Px corner = at(flared, 2, kH - 3), was = at(plain, 2, kH - 3);
  EXPECT_LE(std::abs(corner.r - was.r) + std::abs(corner.g - was.g) + std::abs(corner.b - was.b), 1);
}

TEST_F(GlRenderer, BlurSoftensEdges) {
  test::TestWorld world;
  Scene& s = world.loadText(boxScene("", "}, {\"type\": \"BlurEffect\", \"enabled\": false"));
  // The sharpest step between neighbouring pixels across the box's left edge.
  auto sharpest = [&](const std::vector<uint8_t>& px) {
    // Takes the largest jump in red plus blue along the whole middle row. Blurring spreads an edge
    // over several pixels, so each single step gets smaller.
    int best = 0;
    for (int x = 1; x < kW; ++x) best = std::max(best, std::abs(at(px, x, kH / 2).r - at(px, x - 1, kH / 2).r) +
                                                           std::abs(at(px, x, kH / 2).b - at(px, x - 1, kH / 2).b));
    return best;
  };
  int sharp = sharpest(draw(s));
  // The effect is in the scene from the start but disabled, so both pictures come from the same
  // scene and differ only in this switch.
  s.find("/Cam")->getComponent<BlurEffect>()->setEnabled(true);
  int soft = sharpest(draw(s));
  EXPECT_LT(soft, sharp / 2) << soft << " vs " << sharp;
}

// A night over the ground of boxOverGround's view: a faint moon, a street lamp over the ground
// at (-4, 2), and a car's headlight at (3, -4) shining toward +Z, tipped down onto the ground.
std::string nightGround(bool lights = true) {
  std::string s = R"({"objects": [
    {"name": "Environment", "components": [{"type": "SceneRenderSettings", "headlights": true, "ambientLight": "#101018",
                                            "skyColor": "#050918", "horizonColor": "#1e2a4e"}]},
    {"name": "Cam", "tag": "MainCamera", "position": [0, 20, 0], "rotation": [90, 0, 0],
     "components": [{"type": "Camera", "orthographic": true, "orthographicSize": 5}]},
    {"name": "Moon", "rotation": [60, 0, 0], "components": [{"type": "Light", "intensity": 0.05}]},
    {"name": "Ground", "position": [0, -0.5, 0], "scale": [40, 1, 40],
     "components": [{"type": "MeshRenderer", "mesh": "cube", "material": "ground", "castShadows": false}]})";
  if (lights)
    s += R"(,
    {"name": "Lamp", "position": [-4, 2.5, 2], "components": [{"type": "Light", "kind": "Point", "range": 4, "intensity": 2}]},
    {"name": "Headlight", "position": [3, 0.6, -4], "rotation": [15, 0, 0], "components": [
      {"type": "Light", "kind": "Spot", "headlight": true, "range": 9, "spotAngle": 50, "intensity": 4}]})";
  return s + "]}";
}

TEST_F(GlRenderer, AtNightALampLightsTheGroundUnderItAndAHeadlightTheGroundAheadOfIt) {
  test::TestWorld world;
  Scene& s = world.loadText(nightGround());
  auto px = draw(s);
  auto luma = [&](float x, float z) {
    auto [u, v] = pixelOf(x, z);
    return at(px, u, v).luma();
  };
  const float dark = luma(0.5f, 2);  // out of both lights' reach
  EXPECT_GT(luma(-4, 2), dark + 40) << "under the lamp";
  EXPECT_GT(luma(-4, 2), luma(-4, 4.6f)) << "brightest right under it";
  EXPECT_GT(luma(3, -1), dark + 40) << "the ground ahead of the headlight";
  EXPECT_LT(luma(3, -4.8f), dark + 10) << "nothing behind it";
  EXPECT_LT(luma(0, -1), luma(3, -1) - 20) << "a cone, not all round";
  RenderSettings::headlights = false;
  px = draw(s);
  EXPECT_LT(luma(3, -1), dark + 10) << "headlights off in this scene";
  EXPECT_GT(luma(-4, 2), dark + 40) << "the lamp still on";
  RenderSettings::resetToDefaults();
}

TEST_F(GlRenderer, WithoutLocalLightsANightIsDrawnAsIfItHadNone) {
  std::vector<uint8_t> none, off;
  {
    test::TestWorld world;  // one engine at a time
    none = draw(world.loadText(nightGround(false)));
  }
  test::TestWorld lit;
  Scene& s = lit.loadText(nightGround());
  RenderQuality::localLights = false;
  off = draw(s);
  RenderQuality::localLights = true;
  RenderSettings::resetToDefaults();
  EXPECT_EQ(off, none);
}

TEST_F(GlRenderer, ANightSkyHasStarsAndADaySkyNone) {
  auto sky = [&](float stars) {
    test::TestWorld world;
    Scene& s = world.loadText(std::string(R"({"objects": [
      {"name": "Environment", "components": [{"type": "SceneRenderSettings", "skyColor": "#050918",
                                              "horizonColor": "#1e2a4e", "stars": )") + std::to_string(stars) + R"(}]},
      {"name": "Cam", "tag": "MainCamera", "rotation": [-70, 0, 0], "components": [{"type": "Camera"}]}]})");
    auto px = draw(s);
    RenderSettings::resetToDefaults();
    return px;
  };
  auto dayish = sky(0), night = sky(1);
  int bright = 0;
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) bright += at(night, x, y).luma() > at(dayish, x, y).luma() + 40;
  EXPECT_GT(bright, 10) << "points of light";
  EXPECT_LT(bright, kW * kH / 20) << "on a dark sky";
}

// --- the effects: skid marks and particles over the scene, each behind its switch ---

// The ground point (x, z) of boxOverGround's view as a pixel.
Px groundAt(const std::vector<uint8_t>& px, float x, float z) {
  auto [i, j] = pixelOf(x, z);
  const uint8_t* p = px.data() + (static_cast<size_t>(j) * kW + i) * 4;
  return {p[0], p[1], p[2]};
}

// A tyre's mark along z at `x`, from z = -4 to 4, lying on the ground.
void markAt(SceneEffects& fx, float x) {
  for (float z = -4; z < 4; z += 0.5f) fx.skids.add({{x, 0.025f, z}, {x, 0.025f, z + 0.5f}, {0.12f, 0, 0}, {0.12f, 0, 0}, 0, 1});
}

TEST_F(GlRenderer, SkidMarksDarkenTheRoadAndACarOverThemHidesThem) {
  test::TestWorld world;
  Scene& s = world.loadText(boxOverGround());
  SceneEffects& fx = *SceneEffects::of(s);
  const Px road = groundAt(draw(s), -2, 0);
  markAt(fx, -2);
  markAt(fx, 0);  // under the car
  auto px = draw(s);
  EXPECT_LT(groundAt(px, -2, 0).luma(), road.luma() - 25) << "a fresh mark is dark on the road";
  EXPECT_EQ(groundAt(px, -1.2f, 0).luma(), road.luma()) << "beside the mark the road is as it was";
  EXPECT_GT(groundAt(px, 0, 0).r, 2 * groundAt(px, 0, 0).g) << "the car stands over its mark";
  EXPECT_GT(renderer_->stats().skidSegments, 0);

  RenderQuality::skidMarks = false;
  EXPECT_EQ(groundAt(draw(s), -2, 0).luma(), road.luma()) << "switched off, no mark";
  EXPECT_EQ(renderer_->stats().skidSegments, 0);
}

TEST_F(GlRenderer, SmokeLightensTheRoadAndSparksGlowOrange) {
  test::TestWorld world;
  std::string dark = boxOverGround();
  dark.replace(dark.find(R"("ground")"), 8, R"("asphalt")");
  Scene& s = world.loadText(dark);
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
  EXPECT_GT(groundAt(px, -2, 2).luma(), groundAt(before, -2, 2).luma() + 30) << "a puff of smoke is light over the road";
  Px glow = groundAt(px, -2.7f, -2);
  EXPECT_GT(glow.r, 200);
  EXPECT_GT(glow.r, glow.b + 100) << "a spark is orange";
  EXPECT_EQ(renderer_->stats().particles, 2);

  RenderQuality::particles = false;
  auto off = draw(s);
  EXPECT_EQ(groundAt(off, -2, 2).luma(), groundAt(before, -2, 2).luma());
  EXPECT_EQ(groundAt(off, -2.7f, -2).luma(), groundAt(before, -2.7f, -2).luma());
}

TEST_F(GlRenderer, EveryShaderCompilesForDesktopAndPhones) {
  // Every program in every variant of its optional parts (a part's code can break only in
  // the company of another).
  auto buildAll = [](gl::GlslDialect dialect) {
    for (const auto& p : gl::shaderPrograms())
      for (unsigned bits = 0; bits < (1u << p.features.size()); ++bits) {
        std::string err;
        unsigned id = gl::buildProgram(p, dialect, err, bits);
        EXPECT_NE(id, 0u) << err;
        glDeleteProgram(id);
      }
  };
  buildAll(gl::GlslDialect::Core330);
  EXPECT_EQ(gl::contextDialect(), gl::GlslDialect::Core330);  // what the game then builds in
  GlWindowOptions o;
  o.width = 16;
  o.height = 16;
  o.hidden = true;
  o.es = true;
  std::string why;
  auto es = GlWindow::open(o, why);
  if (!es) {
    window_->makeCurrent();
    GTEST_SKIP() << "no OpenGL ES 3.0 context here (" << why << "); the GLSL 3.30 build passed";
  }
  buildAll(gl::GlslDialect::Es300);
  EXPECT_EQ(gl::contextDialect(), gl::GlslDialect::Es300);  // as on WebGL 2
  es.reset();
  window_->makeCurrent();
}

TEST_F(GlRenderer, GameWritesAScreenshotWithoutADisplay) {
  // Paths of this process alone: test programs of other build trees run side by side, and two
  // copies of the game on one data folder refuse each other.
  const std::string tag = std::to_string(::getpid());
  std::string file = (std::filesystem::temp_directory_path() / ("lapline-shot-test-" + tag + ".png")).string();
  const auto data = std::filesystem::temp_directory_path() / ("lapline-shot-data-" + tag);
  // A picture left over from an earlier run must not pass for one written now. Removing a file
  // that does not exist is no error.
  std::filesystem::remove(file);
  // The display variables are unset for this one command, so the game has to render without a
  // window system even on a desktop.
  std::string cmd = std::string("env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER ") + LAPLINE_BINARY +
                    " --assets " + LAPLINE_SOURCE_DIR + "/assets --data-dir " +
                    data.string() +
                    " --size 320x180 --screenshot " + file + " --frames 3 2>/dev/null";
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  std::ifstream in(file, std::ios::binary);
  char magic[8] = {};
  in.read(magic, 8);
  // A PNG begins with a byte that is not text, followed by these three letters, hence the offset
  // of 1. If the file is missing, the buffer stays zeroed and the comparison fails.
  EXPECT_EQ(std::string(magic + 1, 3), "PNG");
  std::filesystem::remove(file);
  std::filesystem::remove_all(data);
}

}  // namespace
}  // namespace lapline
