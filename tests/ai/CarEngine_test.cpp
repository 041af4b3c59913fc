#include "ai/CarEngine.h"

#include <gtest/gtest.h>

#include <tuple>
#include <vector>

#include "platform/physics/Wheel.h"
#include "platform/scene/TypeRegistry.h"
#include "support/TestWorld.h"

using namespace lapline;

namespace {

// An obstacle in world space. The tag decides whether a ray hit counts, since "Terrain" is
// ignored, and the name is what a side hit writes to the log.
struct Box {
  float x, y, z;       // centre
  float sx, sy, sz;    // size
  float yaw = 0;
  const char* tag = "Untagged";
  const char* name = "Box";
};

// A car at the origin facing +Z, its wheels, a path, and boxes. With the default sensor
// settings the sensor points are (0, 2.05, 2.5) and 0.74 to either side; rays are 5 long.
// `engine`: fields of the CarEngine beyond (or instead of) its path and wheels.
std::string carScene(const std::vector<Box>& boxes, const Json& waypoints, const Json& engine = Json::object()) {
  Json carEngine = {{"type", "CarEngine"}, {"path", "/Path"}, {"FL", "/Car/FL"}, {"FR", "/Car/FR"}, {"RL", "/Car/RL"}, {"RR", "/Car/RR"}};
  carEngine.update(engine);
  Json wheels = Json::array();
  for (auto [name, x, z] : {std::tuple{"FL", -0.8f, 1.3f}, {"FR", 0.8f, 1.3f}, {"RL", -0.8f, -1.3f}, {"RR", 0.8f, -1.3f}})
    wheels.push_back({{"name", name}, {"position", {x, 0, z}}, {"components", {{{"type", "Wheel"}}}}});
  test::SceneBuilder scene;
  scene.object({{"name", "Car"}, {"components", Json::array({carEngine})}, {"children", wheels}});
  scene.object({{"name", "Path"}, {"children", waypoints}});
  for (const Box& b : boxes) {
    Json& box = scene.box(b.name, {b.x, b.y, b.z}, {b.sx, b.sy, b.sz}).last();
    box["tag"] = b.tag;
    box["rotation"] = {0, b.yaw, 0};
  }
  return scene.text();
}

// One waypoint ahead and to the right: the waypoint steering alone gives 45° × 90/45 ≈ 63.64.
const Json kSideWaypoint = Json::parse(R"([{"name": "W", "position": [50, 0, 50]}])");
constexpr float kWaypointTarget = 0.70710678f * 90.0f;

// The scene owns the component, so the pointer is good only while the world lives and keeps that
// scene.
CarEngine* engineOf(test::TestWorld& w) { return w.scene().find("/Car")->getComponent<CarEngine>(); }
Wheel* wheel(test::TestWorld& w, const char* name) {
  return w.scene().find(std::string("/Car/") + name)->getComponent<Wheel>();
}

// Each side adds its own push, positive to the right: 90 for a straight hit and 45 for an angled
// one, away from the obstacle. So right straight with left angled gives -90 + 45 = -45. A sum of
// zero falls back to the centre ray, and avoiding stays true, which keeps the waypoint from
// steering.
TEST(CarEngineSensors, ObstacleLayoutsGiveTheAvoidanceTarget) {
  // Spans x from 0.65 to 1.15, so the right straight ray at x = 0.74 meets it while the centre ray
  // at x = 0 passes by.
  const Box rightStraight{0.9f, 2.05f, 5, 0.5f, 1, 0.5f, 0, "Untagged", "RightBox"};
  const Box leftStraight{-0.9f, 2.05f, 5, 0.5f, 1, 0.5f};
  // The box centre lies 2 to the side and 3.46 ahead of the right sensor point, which is 30
  // degrees outward at distance 4, within the ray's 5. Its inner edge at x = 2.44 leaves the
  // straight ray clear.
  const Box rightAngled{2.74f, 2.05f, 5.96f, 0.6f, 0.6f, 0.6f};
  const Box leftAngled{-2.74f, 2.05f, 5.96f, 0.6f, 0.6f, 0.6f};
  // Half its width is 0.3, less than the 0.74 to the side rays, so the centre ray alone meets it.
  const Box centre{0, 2.05f, 5, 0.6f, 1, 0.5f};
  // The target is the full angle in degrees before the wheels ease toward it.
  struct Row { const char* what; std::vector<Box> boxes; bool avoiding; float target; };
  const std::vector<Row> rows = {
      {"nothing in range", {}, false, kWaypointTarget},
      {"right straight", {rightStraight}, true, -90},
      {"right angled", {rightAngled}, true, -45},
      {"left straight", {leftStraight}, true, 90},
      {"left angled", {leftAngled}, true, 45},
      {"centre only: straight on, waypoint skipped", {centre}, true, 0},
      {"right straight + left angled", {rightStraight, leftAngled}, true, -45},
      {"right angled + left straight", {rightAngled, leftStraight}, true, 45},
      {"both angled cancel; the fallback sees nothing", {rightAngled, leftAngled}, true, 0},
      // Both straight rays blocked: the wall's facing decides. Turned +30° its face's normal
      // points to negative x; turned -30° to positive x; square on, exactly along z.
      {"wall facing -x", {{0, 2.05f, 5.5f, 4, 2, 0.5f, 30}}, true, -90},
      {"wall facing +x", {{0, 2.05f, 5.5f, 4, 2, 0.5f, -30}}, true, 90},
      {"wall square on", {{0, 2.05f, 5.5f, 4, 2, 0.5f, 0}}, true, 90},
      {"terrain everywhere in front", {{0, 2.05f, 5.5f, 4, 2, 0.5f, 0, "Terrain"}}, false, kWaypointTarget},
      // A "Terrain" hit on the straight ray keeps the angled ray, which would see the box, uncast.
      {"terrain straight, obstacle angled", {{0.9f, 2.05f, 5, 0.5f, 1, 0.5f, 0, "Terrain"}, rightAngled}, false,
       kWaypointTarget},
  };
  for (const Row& r : rows) {
    test::TestWorld w;
    w.loadText(carScene(r.boxes, kSideWaypoint));
    w.engine().runFrame(0.02);  // first frame, then exactly one physics step
    CarEngine* e = engineOf(w);
    EXPECT_EQ(e->avoiding, r.avoiding) << r.what;
    EXPECT_NEAR(e->targetSteerAngle, r.target, 1e-2) << r.what;
    // The wheels ease a tenth of the way per step (0.02 s × turnSpeed 5).
    EXPECT_NEAR(wheel(w, "FL")->steerAngle, r.target * 0.1f, 1e-2) << r.what;
    // Both front wheels get the same angle: a target of -90 puts each at -9 after one step.
    EXPECT_NEAR(wheel(w, "FR")->steerAngle, r.target * 0.1f, 1e-2) << r.what;
  }
}

// Uses the same box as the right straight case above, so the hit comes from a side ray.
TEST(CarEngineSensors, SideHitsAreLoggedByName) {
  test::TestWorld w;
  w.loadText(carScene({{0.9f, 2.05f, 5, 0.5f, 1, 0.5f, 0, "Untagged", "RightBox"}}, kSideWaypoint));
  w.engine().runFrame(0.02);
  EXPECT_TRUE(w.logged("Object hit is :RightBox"));
}

TEST(CarEngineWaypoints, AdvanceOnePerStepAndWrapToTheFirst) {
  test::TestWorld w;
  w.loadText(carScene({}, Json::parse(R"([{"name": "A", "position": [0, 0, 3]},
                             {"name": "B", "position": [1, 0, 3], "children": [{"name": "B1", "position": [0, 0, -1]}]},
                             {"name": "Off", "active": false, "position": [0, 0, 2]}])")));
  // A, B and B1 (a grandchild right after its parent) are all within 5 units; Off is inactive.
  std::vector<int> seen;
  for (int i = 0; i < 4; ++i) {
    w.engine().runFrame(0.02);
    seen.push_back(engineOf(w)->currentNode);
  }
  EXPECT_EQ(TypeRegistry::readField(*engineOf(w), "nodes"), Json::parse(R"(["/Path/A", "/Path/B", "/Path/B/B1"])"));
  EXPECT_EQ(seen, (std::vector<int>{1, 2, 0, 1}));
}

TEST(CarEngineDrive, TorquesAtTheSpeedLimitAndWhileBraking) {
  struct Row { Json engine; float front; float rear; };
  const Row rows[] = {
      {{{"maxSpeed", 1}}, 150, 0},                              // below the limit: front-wheel drive
      {{{"maxSpeed", 0}}, 0, 0},                                // standing at exactly the limit: no drive
      {{{"isBreaking", true}, {"maxBreakTorque", 220}}, 0, 220},  // braking: rear brakes, no drive
  };
  for (const Row& r : rows) {
    test::TestWorld w;
    w.loadText(carScene({}, kSideWaypoint, r.engine));
    w.engine().runFrame(0.02);
    EXPECT_FLOAT_EQ(wheel(w, "FL")->motorTorque, r.front) << r.engine.dump();
    EXPECT_FLOAT_EQ(wheel(w, "FR")->motorTorque, r.front) << r.engine.dump();
    EXPECT_FLOAT_EQ(wheel(w, "RL")->brakeTorque, r.rear) << r.engine.dump();
    EXPECT_FLOAT_EQ(wheel(w, "RR")->brakeTorque, r.rear) << r.engine.dump();
    EXPECT_FLOAT_EQ(wheel(w, "RL")->motorTorque, 0) << r.engine.dump();
    EXPECT_FLOAT_EQ(wheel(w, "FL")->brakeTorque, 0) << r.engine.dump();
  }
}

TEST(CarEngineDrive, StandingOnTheWaypointKeepsTheTarget) {
  test::TestWorld w;
  w.loadText(carScene({}, Json::parse(R"([{"name": "Here"}, {"name": "Far", "position": [0, 0, 100]}])")));
  engineOf(w)->targetSteerAngle = 12;
  w.engine().runFrame(0.02);
  EXPECT_FLOAT_EQ(engineOf(w)->targetSteerAngle, 12);
  EXPECT_EQ(engineOf(w)->currentNode, 1);
}

TEST(CarEngineDrive, APathWithoutWaypointsIdlesWithOneError) {
  for (const Json& path : {Json{{"path", nullptr}}, Json{{"path", "/Path"}}}) {
    test::TestWorld w;
    w.loadText(carScene({}, Json::array(), path));
    wheel(w, "FL")->motorTorque = 50;
    for (int i = 0; i < 5; ++i) w.engine().runFrame(0.02);
    EXPECT_EQ(w.errorCount(), 1) << path;
    EXPECT_FLOAT_EQ(wheel(w, "FL")->motorTorque, 0) << path;
  }
}

TEST(CarEngineWaypoints, AnIndexOutsideThePathStartsAgainFromTheFirstWithOneError) {
  for (int bad : {-1, 2, 99}) {
    test::TestWorld w;
    w.loadText(carScene({}, Json::parse(R"([{"name": "A", "position": [0, 0, 50]}, {"name": "B", "position": [0, 0, 90]}])")));
    w.engine().runFrame(0.02);
    engineOf(w)->currentNode = bad;
    w.engine().runFrame(0.02);
    w.engine().runFrame(0.02);
    EXPECT_EQ(engineOf(w)->currentNode, 0) << bad;
    EXPECT_EQ(w.errorCount(), 1) << bad;
  }
}

}  // namespace
