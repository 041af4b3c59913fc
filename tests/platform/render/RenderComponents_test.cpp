// The render layer's data components as scene files set them and scripts read them.
#include <gtest/gtest.h>

#include "platform/render/BlurEffect.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/MotionBlur.h"
#include "platform/render/RenderRegistry.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/WorldText.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/TypeRegistry.h"
#include "support/TestWorld.h"

namespace lapline {
namespace {

// One scene covers the forms a field takes in a file: plain numbers, a list of layer names, a hex
// colour, an enum's name. The results are checked both through the typed members and through
// TypeRegistry::readField, which finds a field by its name.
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
  // "Default" is bit 0 and "UI" bit 5, so the two names give 1 + 32 = 33.
  EXPECT_EQ(cam->cullingMask.bits, (1u << 0) | (1u << 5));
  // A disabled component stays on its object, so getComponent still finds it.
  EXPECT_FALSE(s.find("/Cam")->getComponent<BlurEffect>()->enabled());
  EXPECT_EQ(TypeRegistry::readField(*s.find("/Cam")->getComponent<MotionBlur>(), "blurAmount"), 0.25);
  auto* mr = s.find("/Body")->getComponent<MeshRenderer>();
  EXPECT_EQ(mr->material.name, "CarRed");
  // Six hex digits carry no alpha, which reads as 1. 0x88 is 136, and 136 / 255 is about 0.533;
  // the division is done in float because this comparison has no tolerance.
  EXPECT_EQ(TypeRegistry::readField(*mr, "color"), Json::array({1.0f, 0x88 / 255.0f, 0.0f, 1.0f}));
  EXPECT_EQ(TypeRegistry::readField(*s.find("/Sign")->getComponent<WorldText>(), "text"), "Lap 2");
  EXPECT_EQ(s.find("/Sun")->getComponent<Light>()->kind, Light::Kind::Spot);
  EXPECT_EQ(Camera::main(), cam);
}

// "Off" comes first in the scene but is disabled, so neither check may return it; "Main" comes
// last and wins by its tag alone.
TEST(RenderComponents, CameraMainPrefersTheTaggedCameraElseTheFirstActiveEnabled) {
  test::TestWorld world;
  Scene& s = world.loadText(R"({"objects": [
    {"name": "Off", "components": [{"type": "Camera", "enabled": false}]},
    {"name": "Mini", "components": [{"type": "Camera"}]},
    {"name": "Main", "tag": "MainCamera", "components": [{"type": "Camera"}]}
  ]})");
  EXPECT_EQ(Camera::main(), s.find("/Main")->getComponent<Camera>());
  // The camera's own enabled flag stays on here; the inactive object is enough to pass it over,
  // tag and all.
  s.find("/Main")->setActive(false);
  EXPECT_EQ(Camera::main(), s.find("/Mini")->getComponent<Camera>());
}

// The strength is a static that outlives a scene, so a load has to set it even when the file says
// nothing about it.
TEST(RenderComponents, EachSceneStartsFromItsOwnFlareStrength) {
  test::TestWorld world;
  world.loadText(R"({"objects": [{"name": "Settings", "components": [{"type": "SceneRenderSettings", "flareStrength": 0.6}]}]})");
  EXPECT_FLOAT_EQ(RenderSettings::flareStrength, 0.6f);
  RenderSettings::flareStrength = 0.3f;  // as the chase camera sets it
  EXPECT_EQ(TypeRegistry::get().findValue("RenderSettings.flareStrength")->write(), 0.3f);
  // No SceneRenderSettings in this scene: the 0.3 set above must give way to the default.
  world.loadText(R"({"objects": [{"name": "Plain"}]})", "Plain");
  EXPECT_FLOAT_EQ(RenderSettings::flareStrength, RenderSettings::kDefaultFlareStrength);
}


// The renderer reads each scene's registry: what is enabled on an active object is in it, in the
// scene's order whatever order things were switched on in, and nothing else.
TEST(RenderComponents, TheRegistryHoldsWhatIsEnabledAndActiveInSceneOrder) {
  test::TestWorld world;
  // A and B start in the registry. C is out through its inactive object; D's mesh is out by its
  // own flag while D's camera is in.
  Scene& s = world.loadText(R"({"objects": [
    {"name": "A", "components": [{"type": "MeshRenderer", "mesh": "cube"}, {"type": "Light"}]},
    {"name": "Parent", "children": [
      {"name": "B", "components": [{"type": "MeshRenderer", "mesh": "cube"}, {"type": "WorldText", "text": "x"}]}]},
    {"name": "C", "active": false, "components": [{"type": "MeshRenderer", "mesh": "cube"}, {"type": "Camera"}]},
    {"name": "D", "components": [{"type": "MeshRenderer", "mesh": "cube", "enabled": false}, {"type": "Camera"}]}
  ]})");
  auto mesh = [&](const char* path) { return s.find(path)->getComponent<MeshRenderer>(); };
  RenderRegistry* r = RenderRegistry::find(s);
  ASSERT_NE(r, nullptr);
  // Asks the registry anew on each call, so each check sees the changes made just before it.
  auto meshes = [&] { return r->inSceneOrder(s).meshes; };
  EXPECT_EQ(meshes(), (std::vector<MeshRenderer*>{mesh("/A"), mesh("/Parent/B")}));
  EXPECT_EQ(r->inSceneOrder(s).cameras, (std::vector<Camera*>{s.find("/D")->getComponent<Camera>()}));
  EXPECT_EQ(r->inSceneOrder(s).lights.size(), 1u);
  EXPECT_EQ(r->inSceneOrder(s).texts.size(), 1u);

  // Switched on last, still in the scene's order.
  mesh("/D")->setEnabled(true);
  // D was switched on before C, so an order of arrival would give A, B, D, C.
  s.find("/C")->setActive(true);
  EXPECT_EQ(meshes(), (std::vector<MeshRenderer*>{mesh("/A"), mesh("/Parent/B"), mesh("/C"), mesh("/D")}));
  EXPECT_EQ(r->inSceneOrder(s).cameras.size(), 2u);

  // Off by its own flag, by a parent's, or destroyed: out.
  mesh("/A")->setEnabled(false);
  // B's own flags stay on; its mesh and its text both leave because the parent is inactive.
  s.find("/Parent")->setActive(false);
  s.destroyObject(s.find("/C"));
  EXPECT_EQ(meshes(), (std::vector<MeshRenderer*>{mesh("/D")}));
  EXPECT_TRUE(r->inSceneOrder(s).texts.empty());

  // A new scene has a registry of its own; the old one's goes with it.
  Scene& next = world.loadText(R"({"objects": [{"name": "E", "components": [{"type": "MeshRenderer", "mesh": "cube"}]}]})", "Next");
  // Looked up again, since r belonged to the scene this load replaced.
  RenderRegistry* nr = RenderRegistry::find(next);
  ASSERT_NE(nr, nullptr);
  EXPECT_EQ(nr->size(), 1u);
}

}  // namespace
}  // namespace lapline
