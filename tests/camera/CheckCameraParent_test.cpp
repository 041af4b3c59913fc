#include "camera/CheckCameraParent.h"

#include <gtest/gtest.h>

#include "platform/core/LayerTable.h"
#include "platform/render/Camera.h"
#include "support/TestWorld.h"

using namespace lapline;

namespace {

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
    cam->cullingMask.bits = 0xFFFFFFFFu;
    w.frames(1);
    EXPECT_EQ(cam->cullingMask.contains(8), !r.hidden) << r.parent;
    EXPECT_EQ(cam->cullingMask.bits | (1u << 8), 0xFFFFFFFFu) << r.parent;  // no other bit moves
  }
}

TEST(CheckCameraParent, WithoutADriverLayerBit31IsToggled) {
  test::TestWorld w;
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

}  // namespace
