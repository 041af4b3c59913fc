#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "app/scenario/Autopilot.h"
#include "platform/core/LayerTable.h"
#include "platform/vehicle/CarController.h"
#include "support/TestWorld.h"

using namespace lapline;

namespace {

// A straight road 12 m wide on the "Road" layer with a route of points along its middle and the
// autopilot's car at the start; a test adds what else it needs.
test::SceneBuilder straightRoad() {
  LayerTable::setName(9, "Road");
  test::SceneBuilder b;
  b.box("Ground", {0, -0.5f, 0}, {400, 1, 600}).box("ROAD", {0, 0.02f, 120}, {12, 0.04f, 400}, "Road");
  Json names = Json::array();
  for (int i = 0; i < 8; ++i) names.push_back(std::string("/P").append(std::to_string(i)));
  b.object({{"name", "Path"}, {"components", Json::array({{{"type", "AIWaypointsContainer"}, {"waypoints", names}}})}});
  b.car("cars/Hatchback", "Car");
  for (int i = 0; i < 8; ++i) b.object({{"name", std::string("P").append(std::to_string(i))}, {"position", {0, 0, 30 * (i + 1)}}});
  return b;
}

std::shared_ptr<Autopilot> drive(Scene& s, CarController& car) {
  auto pilot = std::make_shared<Autopilot>();
  EXPECT_TRUE(pilot->takeRoute(s));
  car.setInputSource(pilot);
  return pilot;
}

}  // namespace

// A car stands in the route; the autopilot goes round it on the road, touching nothing, and on.
TEST(Autopilot, GoesRoundAStandingCarOnTheRoad) {
  test::TestWorld w{LAPLINE_DEFAULT_ASSETS};
  Scene& s = w.load(straightRoad().car("cars/Hatchback", "Parked", Vector3{0, 0.1f, 80}, {{"engineRunning", false}}));
  auto* car = s.find("/Car")->getComponent<CarController>();
  auto pilot = drive(s, *car);
  SceneObject* parked = s.find("/Parked");
  const Vector3 start = parked->transform().position();
  float closest = 1e9f, widest = 0;
  for (int f = 0; f < 60 * 12; ++f) {
    w.frames(1);
    const Vector3 d = parked->transform().position() - car->transform().position();
    closest = std::min(closest, Vector3{d.x, 0, d.z}.magnitude());
    widest = std::max(widest, std::fabs(car->transform().position().x));
  }
  EXPECT_LT((parked->transform().position() - start).magnitude(), 0.3f) << "the standing car was pushed";
  EXPECT_GT(closest, 2.0f);
  EXPECT_LT(widest, 6.0f - 0.9f) << "kept its wheels on the road";
  EXPECT_GT(car->transform().position().z, start.z + 30) << "went on past it";
}

// Pointed at a wall across the road, it backs out and tries again instead of pushing for ever.
TEST(Autopilot, BacksOutWhenStuckAgainstAWall) {
  test::TestWorld w{LAPLINE_DEFAULT_ASSETS};
  Scene& s = w.load(straightRoad().box("Wall", {0, 1, 8}, {30, 2, 1}));
  auto* car = s.find("/Car")->getComponent<CarController>();
  auto pilot = drive(s, *car);
  float slowest = 0;
  for (int f = 0; f < 60 * 6; ++f) {
    w.frames(1);
    slowest = std::min(slowest, car->forwardSpeed());
  }
  EXPECT_LT(slowest, -3.0f) << "reversed away from the wall";
}
