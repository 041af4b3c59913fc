// The render layer's data components as scene files set them and scripts read them.
#include <gtest/gtest.h>

#include "platform/render/BlurEffect.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/MotionBlur.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/WorldText.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/TypeRegistry.h"
#include "support/TestWorld.h"

namespace lapline {
namespace {

TEST(RenderComponents, ReadFromFilesAndReadableByName) {
  test::TestWorld world;
  Scene& s = world.loadText(R"({"objects": [
    {"name": "Cam", "tag": "MainCamera", "components": [
      {"type": "Camera", "fieldOfView": 75, "cullingMask": ["Default", "UI"]},
      {"type": "BlurEffect", "enabled": false}, {"type": "MotionBlur", "blurAmount": 0.25}]},
    {"name": "Body", "components": [{"type": "MeshRenderer", "mesh": "cube", "material": "CarRed", "color": "#ff8800"}]},
    {"name": "Sign", "components": [{"type": "WorldText", "text": "Lap 2", "anchor": "UpperLeft"}]},
    {"name": "Sun", "components": [{"type": "Light", "kind": "Spot", "intensity": 2}]}
  ]})");
  auto* cam = s.find("/Cam")->getComponent<Camera>();
  ASSERT_NE(cam, nullptr);
  EXPECT_FLOAT_EQ(cam->fieldOfView, 75);
  // Layer names become bits: Default is layer 0 and UI is layer 5, so the mask is 1 + 32 = 33.
  EXPECT_EQ(cam->cullingMask.bits, (1u << 0) | (1u << 5));
  // A disabled component is still found by getComponent().
  EXPECT_FALSE(s.find("/Cam")->getComponent<BlurEffect>()->enabled());
  // The field is read by its name as a JSON value; 0.25 is exact in a float, so plain equality
  // holds.
  EXPECT_EQ(TypeRegistry::readField(*s.find("/Cam")->getComponent<MotionBlur>(), "blurAmount"), 0.25);
  auto* mr = s.find("/Body")->getComponent<MeshRenderer>();
  EXPECT_EQ(mr->material.name, "CarRed");
  // The hex pairs are divided by 255: ff gives 1, 88 gives 136/255 (about 0.533) and 00 gives 0.
  // The missing alpha pair becomes 1.
  EXPECT_EQ(TypeRegistry::readField(*mr, "color"), Json::array({1.0f, 0x88 / 255.0f, 0.0f, 1.0f}));
  EXPECT_EQ(TypeRegistry::readField(*s.find("/Sign")->getComponent<WorldText>(), "text"), "Lap 2");
  EXPECT_EQ(s.find("/Sun")->getComponent<Light>()->kind, Light::Kind::Spot);
  EXPECT_EQ(Camera::main(), cam);
}

TEST(RenderComponents, CameraMainPrefersTheTaggedCameraElseTheFirstActiveEnabled) {
  test::TestWorld world;
  Scene& s = world.loadText(R"({"objects": [
    {"name": "Off", "components": [{"type": "Camera", "enabled": false}]},
    {"name": "Mini", "components": [{"type": "Camera"}]},
    {"name": "Main", "tag": "MainCamera", "components": [{"type": "Camera"}]}
  ]})");
  // The tagged camera stands last in the file and still wins.
  EXPECT_EQ(Camera::main(), s.find("/Main")->getComponent<Camera>());
  // With its object inactive the tagged camera no longer counts. The search falls back to scene
  // order, where Off comes first but is disabled, so Mini is the answer.
  s.find("/Main")->setActive(false);
  EXPECT_EQ(Camera::main(), s.find("/Mini")->getComponent<Camera>());
}

TEST(RenderComponents, EachSceneStartsFromItsOwnFlareStrength) {
  test::TestWorld world;
  world.loadText(R"({"objects": [{"name": "Settings", "components": [{"type": "SceneRenderSettings", "flareStrength": 0.6}]}]})");
  // The component's value is copied into the shared setting when the scene loads.
  EXPECT_FLOAT_EQ(RenderSettings::flareStrength, 0.6f);
  RenderSettings::flareStrength = 0.3f;  // as the chase camera sets it
  // The registry reads the live value, so it sees the change made in code and not the 0.6 from the
  // file.
  EXPECT_EQ(TypeRegistry::get().findValue("RenderSettings.flareStrength")->write(), 0.3f);
  // This scene has no settings component, so the load itself must restore the default; neither 0.6
  // nor 0.3 may carry over.
  world.loadText(R"({"objects": [{"name": "Plain"}]})", "Plain");
  EXPECT_FLOAT_EQ(RenderSettings::flareStrength, RenderSettings::kDefaultFlareStrength);
}

}  // namespace
}  // namespace lapline
