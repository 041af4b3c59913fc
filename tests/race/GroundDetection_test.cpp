#include <gtest/gtest.h>

#include "platform/scene/Engine.h"
#include "platform/store/Store.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/vehicle/CarRecovery.h"
#include "platform/vehicle/VehicleSettings.h"
#include "race/CheckpointsLaps.h"
#include "race/GroundDetection.h"
#include "support/TestWorld.h"

using namespace lapline;

namespace {

// A road strip over x < 50, terrain beside it, and two badly named roads far away. The car is
// moved by hand; its ray point hangs one unit under it.
const char* kScene = R"({"objects": [
  {"name": "ROAD_Main", "position": [0, -0.5, 0], "components": [{"type": "BoxCollider", "size": [100, 1, 10]}]},
  {"name": "Terrain", "position": [100, -0.5, 0], "components": [{"type": "BoxCollider", "size": [100, 1, 10]}]},
  {"name": "Road", "position": [300, -0.5, 0], "components": [{"type": "BoxCollider", "size": [10, 1, 10]}]},
  {"name": "Road", "tag": "SideRoad", "position": [400, -0.5, 0], "components": [{"type": "BoxCollider", "size": [10, 1, 10]}]},
  {"name": "Car", "position": [0, 2, 0], "components": [{"type": "GroundDetection", "rayObject": "/Car/Ray",
     "roadDetectLimit": 3, "cautionImg": "/HUD/Caution", "penaltyTextObject": "/HUD/Penalty",
     "penaltyText": "/HUD/Penalty/Text", "EndGamePenaltytTimer": "/HUD/EndPenalty"}],
   "children": [{"name": "Ray", "position": [0, -1, 0]}]},
  {"name": "HUD", "children": [
    {"name": "Caution", "active": false, "components": [{"type": "Image"}]},
    {"name": "Penalty", "children": [{"name": "Text", "components": [{"type": "Text"}]}]},
    {"name": "EndPenalty", "components": [{"type": "Text", "text": "-"}]}]}]})";

class OffRoad : public ::testing::Test {
 protected:
  void SetUp() override {
    CheckpointsLaps::totalLaps = 3;
    world.loadText(kScene);
    ground = world.scene().find("/Car")->getComponent<GroundDetection>();
  }
  void driveTo(float x) { world.scene().find("/Car")->transform().setPosition({x, 2, 0}); }
  void seconds(float s) { world.frames(static_cast<int>(s * 60.0f + 0.5f)); }
  bool active(const char* path) { return world.scene().find(path)->activeSelf(); }
  std::string text(const char* path) { return world.scene().find(path)->getComponent<Text>()->text; }
  float fill() { return world.scene().find("/HUD/Caution")->getComponent<Image>()->fillAmount(); }

  test::TestWorld world;
  GroundDetection* ground = nullptr;
};

}  // namespace

TEST_F(OffRoad, ShortExcursionIsForgivenAndTheCautionGoesFiveSecondsLater) {
  world.frames(1);
  EXPECT_FALSE(active("/HUD/Penalty"));  // hidden from the start
  EXPECT_TRUE(ground->onRoad);
  EXPECT_FLOAT_EQ(ground->roadDetectTimer, 3.0f);
  driveTo(100);
  world.frames(1);  // this frame's ray finds the terrain; the next frame acts on it
  EXPECT_FALSE(ground->onRoad);
  EXPECT_FALSE(active("/HUD/Caution"));
  seconds(1.0f);
  EXPECT_TRUE(active("/HUD/Caution"));
  EXPECT_NEAR(ground->roadDetectTimer, 2.0f, 1e-3f);
  EXPECT_FLOAT_EQ(fill(), 1.0f);  // more than a second of grace shows a full sign
  seconds(1.0f);
  EXPECT_NEAR(fill(), 1.0f, 1e-3f);
  driveTo(0);
  seconds(0.5f);
  EXPECT_FLOAT_EQ(ground->penaltyTime, 0.0f);
  EXPECT_FLOAT_EQ(ground->roadDetectTimer, 3.0f);  // full grace again at once
  EXPECT_TRUE(active("/HUD/Caution"));
  seconds(4.3f);  // the calls of the first off-road frames have run; the latest is still due
  EXPECT_TRUE(active("/HUD/Caution"));
  seconds(0.3f);
  EXPECT_FALSE(active("/HUD/Caution"));  // 5 s after the last off-road frame
}

TEST_F(OffRoad, LongExcursionAccruesPenaltyAfterTheGrace) {
  world.frames(1);
  driveTo(100);
  world.frames(1);
  seconds(10.0f);
  EXPECT_TRUE(active("/HUD/Penalty"));
  EXPECT_NEAR(ground->penaltyTime, 7.0f, 0.05f);
  EXPECT_EQ(text("/HUD/Penalty/Text"), "00:07");
  EXPECT_FLOAT_EQ(fill(), 0.0f);
  EXPECT_TRUE(active("/HUD/Caution"));  // the calls of 5 s ago do not hide it while still off
  const float held = ground->roadDetectTimer;  // each frame's add cancels its subtraction
  seconds(1.0f);
  EXPECT_FLOAT_EQ(ground->roadDetectTimer, held);
  EXPECT_NEAR(ground->penaltyTime, 8.0f, 0.05f);
  driveTo(0);
  seconds(1.0f);
  EXPECT_FALSE(active("/HUD/Penalty"));
  EXPECT_TRUE(active("/HUD/Caution"));
  EXPECT_NEAR(ground->penaltyTime, 8.0f, 0.05f);  // never decreases within a race
  EXPECT_EQ(text("/HUD/EndPenalty"), "-");        // laps remain
  CheckpointsLaps::completedLaps = 3;
  world.frames(1);
  EXPECT_EQ(text("/HUD/EndPenalty"), "00:08");
  seconds(4.1f);
  EXPECT_FALSE(active("/HUD/Caution"));  // 5 s after the last off-road frame
}

TEST_F(OffRoad, RoadIsUpperCaseNameOrTagAndAJumpKeepsTheLastState) {
  world.frames(1);
  struct Row { float x; bool onRoad; };
  const Row rows[] = {
      {300, false},  // named "Road", tag without "Road"
      {1000, false}, // nothing below: the last hit's state stays
      {400, true},   // named "Road", tagged "SideRoad"
      {1000, true},
      {0, true},
  };
  for (const auto& r : rows) {
    driveTo(r.x);
    world.frames(1);
    EXPECT_EQ(ground->onRoad, r.onRoad) << r.x;
  }
  EXPECT_FALSE(GroundDetection::isRoad(SceneObject("road_ROa")));
}

// The player's reset puts the car back on the road: the sign and the penalty clock stop in that
// very frame, not 5 s later. Put back off the road, the excursion goes on.
TEST_F(OffRoad, APutBackCarIsJudgedWhereItNowStands) {
  auto* recovery = world.scene().find("/Car")->addComponent<CarRecovery>();
  world.frames(1);
  driveTo(100);
  world.frames(1);
  seconds(5.0f);
  ASSERT_TRUE(active("/HUD/Penalty"));
  const float penalty = ground->penaltyTime;
  ++recovery->recoveries;
  driveTo(0);
  world.frames(1);
  EXPECT_FALSE(active("/HUD/Caution"));
  EXPECT_FALSE(active("/HUD/Penalty"));
  EXPECT_FLOAT_EQ(ground->penaltyTime, penalty);
  seconds(6.0f);
  EXPECT_FALSE(active("/HUD/Caution"));  // the excursion's pending calls show nothing again
  driveTo(100);
  world.frames(1);
  seconds(1.0f);
  ++recovery->recoveries;
  driveTo(110);  // still off the road
  world.frames(1);
  EXPECT_TRUE(active("/HUD/Caution"));
  EXPECT_FALSE(ground->onRoad);
}

TEST(GroundDetectionScheme, FirstFrameAppliesTheStoredControl) {
  struct Row { int control; bool wheel, tilt; };
  const Row rows[] = {{1, true, false}, {2, false, false}, {3, false, true}, {0, false, true}, {-1, false, true}, {9, false, true}};
  for (const auto& r : rows) {
    test::TestWorld w;
    if (r.control >= 0) Store::setInt("Control", r.control);
    VehicleSettings::useSteeringWheel = !r.wheel;
    VehicleSettings::useTilt = !r.tilt;
    w.loadText(kScene);
    w.frames(1);
    EXPECT_EQ(VehicleSettings::useSteeringWheel, r.wheel) << r.control;
    EXPECT_EQ(VehicleSettings::useTilt, r.tilt) << r.control;
  }
}
