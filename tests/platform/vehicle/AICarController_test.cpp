#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/core/LayerTable.h"
#include "platform/core/Time.h"
#include "platform/physics/Physics.h"
#include "platform/vehicle/AICarController.h"
#include "platform/vehicle/CarController.h"
#include "support/TestWorld.h"

using namespace lapline;

namespace {

using test::SceneBuilder;

// The oval fixture (two 150 m straights, two 40 m half circles, 36 waypoints) with one of the
// shipped car models under the AI.
class AICarTest : public ::testing::TestWithParam<std::string> {
 protected:
  test::TestWorld w{LAPLINE_DEFAULT_ASSETS};
  void SetUp() override {
    SceneBuilder oval = SceneBuilder::fixture("physics/oval.scene.json");
    oval.root("EnemyCar")["template"] = "cars/" + GetParam();
    w.load(oval);
  }
};

}  // namespace

TEST_P(AICarTest, TakesTheContainerAndCompletesLapsOnTheRoad) {
  auto* ai = w.scene().find("/EnemyCar")->getComponent<AICarController>();
  auto* car = w.scene().find("/EnemyCar")->getComponent<CarController>();
  ASSERT_EQ(ai->waypoints().size(), 36u);
  int samples = 0, onRoad = 0;
  double lapStart = 0, lastLap = 0;
  while (ai->lap < 3 && Time::time() < 150) {
    int before = ai->lap;
    w.frames(6);
    if (ai->lap != before) lastLap = Time::time() - lapStart, lapStart = Time::time();
    RaycastHit hit;
    ++samples;
    if (Physics::raycast(car->transform().position() + Vector3{0, 0.3f, 0}, Vector3::down(), 3, hit) &&
        hit.object()->name() == "ROAD")
      ++onRoad;
  }
  EXPECT_EQ(ai->lap, 3);
  EXPECT_GT(onRoad, samples * 97 / 100) << "stays on the 14 m road";
  EXPECT_LT(lastLap, 45.0) << "a flying lap of the 550 m oval";
  RecordProperty("flying_lap_seconds", std::to_string(lastLap));
  std::printf("[ lap      ] %s flying lap %.2f s\n", GetParam().c_str(), lastLap);
}

TEST(AICarController, WithoutAContainerItLeavesTheCarAlone) {
  test::TestWorld w{LAPLINE_DEFAULT_ASSETS};
  w.load(SceneBuilder()
             .floor(200)
             .object({{"name", "Off"}, {"active", false},
                      {"components", {{{"type", "AIWaypointsContainer"}, {"waypoints", {"/Ground"}}}}}})
             .car("cars/Hatchback", "Car", std::nullopt, Json::object(), {{{"type", "AICarController"}}}));
  auto* ai = w.scene().find("/Car")->getComponent<AICarController>();
  EXPECT_TRUE(ai->waypoints().empty()) << "an inactive container is not taken";
  w.frames(120);
  EXPECT_LT(w.scene().find("/Car")->getComponent<CarController>()->speed, 0.5f);
}

TEST(AICarController, BacksOutWhenStuckAgainstAWall) {
  test::TestWorld w{LAPLINE_DEFAULT_ASSETS};
  w.load(SceneBuilder()
             .floor(400)
             .box("Wall", {0, 1, 6}, {30, 2, 1})
             .object({{"name", "Path"}, {"components", {{{"type", "AIWaypointsContainer"}, {"waypoints", {"/W0", "/W1"}}}}}})
             .object({{"name", "W0"}, {"position", {0, 0, 60}}})
             .object({{"name", "W1"}, {"position", {60, 0, 60}}})
             .car("cars/Hatchback", "Car", std::nullopt, Json::object(), {{{"type", "AICarController"}}}));
  auto* car = w.scene().find("/Car")->getComponent<CarController>();
  float minSpeed = 0;
  for (int i = 0; i < 60 * 6; ++i) {
    w.frames(1);
    minSpeed = std::min(minSpeed, car->forwardSpeed());
  }
  EXPECT_LT(minSpeed, -3.0f) << "reversed away from the wall";
}

INSTANTIATE_TEST_SUITE_P(Models, AICarTest, ::testing::Values("Hatchback", "Sports", "Rally", "Pickup"));

// A car stands in the AI's line on the oval's first straight. With room beside its line the AI
// moves over and passes without touching it; with none it slows and waits behind at a gap. The
// room is the passing offset allowed and, where the scene marks its road on the "Road" layer,
// the road itself: a road marked 4.9 m wide (2 m each side of the line) leaves no room to pass.
TEST(AICarTraffic, PassesWhereThereIsRoomAndWaitsWhereThereIsNone) {
  struct Case {
    float passingOffset;
    float roadMark;  // the width (m) of a box on the road layer under the road surface, or 0: none
    bool passes, waitsFirst;
  };
  const Case cases[] = {{3.0f, 0, true, false}, {0.0f, 0, false, true}, {3.0f, 14, true, false}, {3.0f, 4.9f, false, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.waitsFirst ? "no room" : "room to pass") + (c.roadMark > 0 ? " (road marked)" : ""));
    test::TestWorld w{LAPLINE_DEFAULT_ASSETS};
    LayerTable::setName(9, "Road");
    SceneBuilder oval = SceneBuilder::fixture("physics/oval.scene.json");
    oval.car("cars/Hatchback", "Parked", Vector3{0, 0.1f, 70}, {{"engineRunning", false}});
    if (c.roadMark > 0) oval.box("RoadMark", {0, -0.2f, 75}, {c.roadMark, 0.1f, 300}, "Road");
    w.load(oval);
    auto* ai = w.scene().find("/EnemyCar")->getComponent<AICarController>();
    ai->passingOffset = c.passingOffset;
    SceneObject* other = w.scene().find("/Parked");
    const Vector3 start = other->transform().position();
    auto* car = ai->gameObject().getComponent<CarController>();
    float closest = 1e9f, waited = 0;
    for (int f = 0; f < 60 * 20; ++f) {
      w.frames(1);
      const Vector3 d = other->transform().position() - ai->transform().position();
      closest = std::min(closest, Vector3{d.x, 0, d.z}.magnitude());
      if (f > 60 && std::fabs(car->forwardSpeed()) < 3.0f && d.z > 0) waited += 1.0f / 60;
    }
    const float moved = (other->transform().position() - start).magnitude();
    EXPECT_LT(moved, 0.3f) << "the standing car was pushed";
    EXPECT_GT(closest, c.passes ? 2.0f : 4.0f);
    if (c.waitsFirst) EXPECT_GT(waited, 2.5f) << "waited behind it";
    else EXPECT_EQ(waited, 0.0f);
    if (c.passes) {
      EXPECT_GE(ai->currentWaypoint, 10) << "went on past the standing car";
    } else {
      EXPECT_LT(ai->transform().position().z, start.z - 4.0f) << "waits behind it";
      EXPECT_LT(std::fabs(car->forwardSpeed()), 3.0f);
    }
  }
}

// The corner speeds kept from one step to the next give the limit a fresh working out gives,
// bit for bit, while the car laps, after a waypoint moves (and moves back) and after the grip
// changes.
TEST(AICarController, KeptCornerSpeedsAnswerAsWorkedOutAfresh) {
  test::TestWorld w{LAPLINE_DEFAULT_ASSETS};
  w.load(SceneBuilder::fixture("physics/oval.scene.json"));
  auto* ai = w.scene().find("/EnemyCar")->getComponent<AICarController>();
  Transform& w14 = w.scene().find("/Path/W14")->transform();
  const Vector3 w14At = w14.position();
  auto check = [&](const char* when) {
    const Vector3 p = ai->transform().position();
    const float kept = ai->cornerLimit(p);
    const float again = ai->cornerLimit(p);
    const float fresh = ai->cornerLimit(p, false);
    ASSERT_EQ(std::memcmp(&kept, &fresh, sizeof kept), 0) << when << " at " << Time::time();
    ASSERT_EQ(std::memcmp(&again, &fresh, sizeof kept), 0) << when << " at " << Time::time();
  };
  for (int i = 0; i < 150; ++i) {
    w.frames(4);
    check("lapping");
    if (i == 40) w14.setPosition(w14At + Vector3{0, 0, 25});
    if (i == 41) check("a waypoint moved"), w14.setPosition(w14At);
    if (i == 80) ai->cornerGrip = 0.3f;
    if (i == 100) ai->minCornerSpeed = 60;
  }
  EXPECT_GT(ai->currentWaypoint + 36 * ai->lap, 10) << "the car went round";
}
