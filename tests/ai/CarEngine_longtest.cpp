#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "ai/CarEngine.h"
#include "platform/core/Mathf.h"
#include "platform/core/Time.h"
#include "platform/physics/Wheel.h"
#include "platform/scene/Engine.h"
#include "platform/vehicle/CarController.h"
#include "support/TestWorld.h"

using namespace lapline;

namespace {

// A car model of the game with its controller switched off, driven by CarEngine alone round a
// ring of waypoints on flat ground.
std::string ringTrack(int count, float radius, const std::string& engine) {
  std::string waypoints;
  for (int i = 0; i < count; ++i) {
    const float a = 2.0f * Mathf::PI * static_cast<float>(i) / static_cast<float>(count);
    waypoints += std::string(i ? "," : "") + R"({"name": "W)" + std::to_string(i) + R"(", "position": [)" +
                 std::to_string(radius * std::sin(a)) + ", 0, " + std::to_string(radius * std::cos(a)) + "]}";
  }
  return R"({"objects": [
    {"name": "Ground", "tag": "Terrain", "position": [0, -0.5, 0], "components": [{"type": "BoxCollider", "size": [400, 1, 400]}]},
    {"name": "Path", "children": [)" + waypoints + R"(]},
    {"template": "cars/Hatchback", "name": "AICar", "position": [-6, 0.2, 0], "rotation": [0, 0, 0],
     "overrides": {"": {"components": {"CarController": {"enabled": false}}}},
     "components": [{"type": "CarEngine", "path": "/Path", "FL": "/AICar/Wheels/FL", "FR": "/AICar/Wheels/FR",
                     "RL": "/AICar/Wheels/RL", "RR": "/AICar/Wheels/RR")" + engine + R"(}]}]})";
}

TEST(CarEngineLap, DrivesARingOfWaypointsOnItsOwn) {
  test::TestWorld w(LAPLINE_DEFAULT_ASSETS);
  w.loadText(ringTrack(16, 40, R"(, "maxMotorTorque": 400, "maxSpeed": 60, "maxSteerAngle": 35)"));
  CarEngine* e = w.scene().find("/AICar")->getComponent<CarEngine>();
  std::set<int> reached;
  int wraps = 0, last = 0;
  for (int f = 0; f < 60 * 120 && wraps < 2; ++f) {
    w.frames(1);
    if (e->currentNode != last) {
      if (e->currentNode == 0) ++wraps;
      reached.insert(e->currentNode);
      last = e->currentNode;
    }
  }
  EXPECT_EQ(reached.size(), 16u);
  EXPECT_EQ(wraps, 2);
  EXPECT_GT(e->currentSpeed, 20);
  EXPECT_EQ(w.errorCount(), 0);
}

// The race fixture track with a car of the game added past the grid, its controller off and a
// CarEngine on it following the opponents' waypoint list; the grid's cars stand frozen.
TEST(CarEngineLap, LapsTheRaceFixtureTrackOnItsOwn) {
  test::TestWorld w(LAPLINE_DEFAULT_ASSETS, std::string(LAPLINE_FIXTURES) + "/race/fixture_scenes.json");
  ASSERT_EQ(w.engine().loadSceneNow(1), "");
  w.frames(1);
  Time::setTimeScale(1);  // past the race-start offer's pause; nothing releases the grid
  SceneObject* car = w.engine().instantiate(TemplateRef{"cars/Hatchback"}, {35, 0.05f, -40},
                                            Quaternion::euler(0, 90, 0));
  ASSERT_NE(car, nullptr);
  car->getComponent<CarController>()->setEnabled(false);
  auto* e = car->addComponent<CarEngine>();
  e->path.set(w.scene().find("/Waypoints"));
  const char* names[] = {"FL", "FR", "RL", "RR"};
  Ref<Wheel>* wheels[] = {&e->FL, &e->FR, &e->RL, &e->RR};
  for (int i = 0; i < 4; ++i) wheels[i]->set(car->findChild("Wheels")->findChild(names[i])->getComponent<Wheel>());
  e->maxMotorTorque = 400;
  e->maxSpeed = 70;
  e->maxSteerAngle = 35;

  std::set<int> reached;
  int last = 0;
  bool lapped = false;
  for (int f = 0; f < 60 * 120 && !lapped; ++f) {
    w.frames(1);
    if (e->currentNode == last) continue;
    lapped = e->currentNode == 0 && reached.size() + 1 == e->nodes.size();
    reached.insert(e->currentNode);
    last = e->currentNode;
  }
  EXPECT_EQ(e->nodes.size(), 19u);
  EXPECT_TRUE(lapped) << "reached " << reached.size() << " waypoints";
  EXPECT_NEAR(car->transform().position().y, 0, 1.0);  // still on the ground
}

}  // namespace
