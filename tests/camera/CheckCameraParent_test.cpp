/*
 * Checks how the camera's culling mask follows the anchor the camera is on: the driver's layer bit
 * is cleared on a hood anchor and set on others. The tests build small scenes, fill in the mask
 * after loading, run a frame and read the mask back. Layer names go through static LayerTable
 * calls, so each test that needs the Driver layer names it before loading its scene.
 */
#include "camera/CheckCameraParent.h"

#include <gtest/gtest.h>

#include "camera/VehicleCamera.h"
#include "platform/core/LayerTable.h"
#include "platform/render/Camera.h"
#include "support/TestWorld.h"

using namespace lapline;

namespace {

// Puts the checker one level below an object of the given name, since that parent's name is what
// decides the outcome. The camera it changes is a separate root object.
std::string scene(const std::string& parentName) {
  return R"({"objects": [
    {"name": "Main", "components": [{"type": "Camera", "cullingMask": 0}]},
    {"name": ")" + parentName + R"(", "children": [
      {"name": "Checker", "components": [{"type": "CheckCameraParent", "mainCamera": "/Main"}]}]}]})";
}

TEST(CheckCameraParent, HidesTheDriverLayerOnlyUnderAHoodAnchor) {
  struct Row { const char* parent; bool hidden; };
  const Row rows[] = {
      {"FrontHoodCamera2", true},  // the word inside a longer name
      {"HoodCamera", true},
      {"hoodcamera", false},       // case-sensitive
      {"Chase", false},
  };
  for (const Row& r : rows) {
    test::TestWorld w;
    LayerTable::setName(8, "Driver");
    w.loadText(scene(r.parent));
    Camera* cam = w.scene().find("/Main")->getComponent<Camera>();
    // Starting with every bit set makes a cleared bit visible, and lets the second check below
    // notice a change to any other layer.
    cam->cullingMask.bits = 0xFFFFFFFFu;
    w.frames(1);
    EXPECT_EQ(cam->cullingMask.contains(8), !r.hidden) << r.parent;
    // Putting bit 8 back must give the full mask again: hidden leaves 0xFFFFFEFF, and OR with
    // 0x100 restores 0xFFFFFFFF.
    EXPECT_EQ(cam->cullingMask.bits | (1u << 8), 0xFFFFFFFFu) << r.parent;  // no other bit moves
  }
}

TEST(CheckCameraParent, WithoutADriverLayerBit31IsToggled) {
  test::TestWorld w;
  // Other tests name layer 8 Driver, so the test stops here if that name is still in the table.
  // The missing layer's -1 corresponds to bit 31 modulo 32, and clearing that bit turns 0xFFFFFFFF
  // into 0x7FFFFFFF.
  ASSERT_EQ(LayerTable::nameToLayer("Driver"), -1);
  EXPECT_EQ(CheckCameraParent::driverBit(), 1u << 31);
  w.loadText(scene("HoodCamera"));
  Camera* cam = w.scene().find("/Main")->getComponent<Camera>();
  cam->cullingMask.bits = 0xFFFFFFFFu;
  w.frames(1);
  EXPECT_EQ(cam->cullingMask.bits, 0x7FFFFFFFu);
}

TEST(CheckCameraParent, ARootObjectChangesNothing) {
  test::TestWorld w;
  w.loadText(R"({"objects": [{"name": "Main", "components": [{"type": "Camera", "cullingMask": 5},
                                                             {"type": "CheckCameraParent", "mainCamera": "/Main"}]}]})");
  w.frames(2);
  EXPECT_EQ(w.scene().find("/Main")->getComponent<Camera>()->cullingMask.bits, 5u);
  EXPECT_EQ(w.errorCount(), 0);
}

// The race's chase camera is a root object that copies an anchor's pose in its fixed views:
// the anchor it stands on counts as its parent, so the hood view hides the driver and every
// other view shows it again.
TEST(CheckCameraParent, TheChaseCameraOnItsHoodAnchorHidesTheDriver) {
  test::TestWorld w;
  LayerTable::setName(8, "Driver");
  w.loadText(R"({"objects": [
    {"name": "Car", "children": [{"name": "Near"}, {"name": "HoodCamera"}]},
    {"name": "Main", "components": [{"type": "Camera"}, {"type": "VehicleCamera"},
                                    {"type": "CheckCameraParent", "mainCamera": "/Main"}]}]})");
  SceneObject* main = w.scene().find("/Main");
  auto* vc = main->getComponent<VehicleCamera>();
  vc->cameraSwitchView = std::make_shared<std::vector<Ref<SceneObject>>>(2);
  (*vc->cameraSwitchView)[0].set(w.scene().find("/Car/Near"));
  (*vc->cameraSwitchView)[1].set(w.scene().find("/Car/HoodCamera"));
  Camera* cam = main->getComponent<Camera>();
  cam->cullingMask.bits = 0xFFFFFFFFu;
  // View -1 is the chase view, 0 and 1 index the two anchors, and 2 lies past the end of the list.
  // The hood view comes up twice in the same world, so the bit has to be restored and cleared
  // again, not just set once.
  const struct { int view; bool shown; } rows[] = {{-1, true}, {0, true}, {1, false}, {2, true}, {1, false}, {-1, true}};
  for (const auto& r : rows) {
    vc->Switch = r.view;
    w.frames(1);
    EXPECT_EQ(cam->cullingMask.contains(8), r.shown) << "view " << r.view;
  }
}

}  // namespace
