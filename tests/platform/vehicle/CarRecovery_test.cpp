/*
 * Runs a car in small scenes built from JSON and checks when CarRecovery puts it back and where it
 * lands. A rolled-over car is righted where it lies, while a car stuck under throttle goes to the
 * nearest point of the racing line, or further along if another car is there. Tests call load
 * first, since it sets the pointers the helpers use, then step 60 frames a second and watch the
 * recoveries counter.
 */
#include "platform/vehicle/CarRecovery.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/input/Input.h"
#include "platform/physics/RigidBody.h"
#include "platform/vehicle/CarController.h"
#include "support/TestWorld.h"

using namespace lapline;

namespace {

// A flat ground, a wall 6 m ahead of the car, and a racing line 20 m to the right running
// along +z. `extra` adds objects.
std::string scene(const std::string& car, const std::string& extra = "") {
  // The car's JSON is followed directly by `extra`, so a non-empty `extra` must begin with a
  // comma. The wall is 1 m thick around z = 6, so its near face is at z = 5.5.
  return R"({"objects": [
    {"name": "Ground", "components": [{"type": "MeshCollider",
      "vertices": [[-200, 0, -200], [200, 0, -200], [200, 0, 200], [-200, 0, 200]], "triangles": [0, 2, 1, 0, 3, 2]}]},
    {"name": "Wall", "position": [0, 1, 6], "components": [{"type": "BoxCollider", "size": [10, 2, 1]}]},
    {"name": "Line", "components": [{"type": "AIWaypointsContainer", "waypoints": ["/W0", "/W1", "/W2"]}]},
    {"name": "W0", "position": [20, 0, -50]}, {"name": "W1", "position": [20, 0, 50]}, {"name": "W2", "position": [60, 0, 0]},
    )" + car + extra + "]}";
}

const char* kCar = R"({"template": "cars/Hatchback", "name": "Car"})";

struct Recovery : ::testing::Test {
  test::TestWorld w{LAPLINE_DEFAULT_ASSETS};
  SceneObject* car = nullptr;
  CarRecovery* rec = nullptr;
  void load(const std::string& json) {
    w.loadText(json);
    car = w.scene().find("/Car");
    rec = car->getComponent<CarRecovery>();
    ASSERT_NE(rec, nullptr);
  }
  CarController& controller() { return *car->getComponent<CarController>(); }
  // Seconds until the car is put back, or -1 within `limit`.
  float untilRecovered(float limit) {
    // The counter is not reset here, so this times the first recovery of a test. A limit of 4
    // gives up after 240 frames.
    for (int f = 1; f <= limit * 60; ++f) {
      w.frames(1);
      if (rec->recoveries > 0) return f / 60.0f;
    }
    return -1;
  }
};

}  // namespace

TEST_F(Recovery, ARolledOverCarIsBackOnItsWheelsWhereItLies) {
  // The 180 about z lays the car on its roof, and the 40 about y is the heading that must survive
  // the righting.
  load(scene(R"({"template": "cars/Rally", "name": "Car", "position": [-30, 1.5, -20], "rotation": [0, 40, 180]})"));
  float t = untilRecovered(4);
  // A timeout returns -1 and fails this check too.
  ASSERT_GT(t, 2.9f) << "it waits for the car to settle on its roof";
  w.frames(90);
  EXPECT_GT(car->transform().up().y, 0.98f);
  Vector3 p = car->transform().position();
  // The scene has a racing line at x = 20, so staying near x = -30 shows that a rollover does not
  // send the car there.
  EXPECT_NEAR(p.x, -30, 2);
  EXPECT_NEAR(p.z, -20, 2);
  EXPECT_NEAR(car->transform().eulerAngles().y, 40, 5) << "still heading the way it faced";
  EXPECT_EQ(rec->recoveries, 1);
}

TEST_F(Recovery, StuckAgainstAWallWithTheThrottleOpenGoesBackToTheLine) {
  load(scene(kCar));
  controller().setScriptedInput({1, 0, 0});
  float t = untilRecovered(8);
  // About a second to reach the wall, then five seconds without moving.
  EXPECT_GT(t, 5.0f);
  EXPECT_LT(t, 7.0f);
  Vector3 p = car->transform().position();
  EXPECT_NEAR(p.x, 20, 0.5f) << "on the nearest line segment";
  // The car stops with its nose at the wall's face, z = 5.5, so its centre is a little short of
  // that. The nearest point on the line keeps that z.
  EXPECT_NEAR(p.z, 4, 2);
  EXPECT_GT(Vector3::dot(car->transform().forward(), Vector3::forward()), 0.99f) << "facing along the line";
  // With the throttle shut the car settles in place, so the height below is that of a resting car.
  controller().setScriptedInput({0, 0, 0});
  w.frames(60);
  EXPECT_GT(car->transform().up().y, 0.99f);
  EXPECT_LT(car->transform().position().y, 0.1f) << "dropped onto its wheels";
}

TEST_F(Recovery, ThePutBackSpotIsClearOfOtherCars) {
  // The parked car stands where the previous test's car was put back.
  load(scene(kCar, R"(, {"template": "cars/Sports", "name": "Parked", "position": [20, 0, 4]})"));
  controller().setScriptedInput({1, 0, 0});
  ASSERT_GT(untilRecovered(8), 0);
  Vector3 parked = w.scene().find("/Parked")->transform().position();
  EXPECT_GE(Vector3::distance(car->transform().position(), parked), rec->clearance - 0.5f);
  EXPECT_NEAR(car->transform().position().x, 20, 0.5f) << "further along the line";
}

TEST_F(Recovery, NothingHappensWhileTheRaceIsHeldOrTheCarMerelyStands) {
  // Seven seconds is the upper bound within which the stuck car above had recovered, so the freeze
  // is what prevents it here.
  load(scene(R"({"template": "cars/Hatchback", "name": "Car", "overrides": {"": {"components": {"RigidBody": {"constraints": "FreezeAll"}}}}})"));
  controller().setScriptedInput({1, 0, 0});
  EXPECT_LT(untilRecovered(7), 0) << "frozen on the grid with the throttle open";
  car->getComponent<RigidBody>()->constraints = RigidbodyConstraints::None;
  controller().setScriptedInput({0, 0, 0});
  EXPECT_LT(untilRecovered(7), 0) << "standing without the throttle";
  // The player's request while held is ignored as well.
  car->getComponent<RigidBody>()->constraints = RigidbodyConstraints::FreezeAll;
  rec->RecoverNow();
  EXPECT_EQ(rec->recoveries, 0);
}

TEST_F(Recovery, ThePlayerAsksWithRAndTheHudButtonOnceInAWhile) {
  load(scene(R"({"template": "cars/Hatchback", "name": "Car", "overrides": {"": {"components": {"CarController": {"usePlayerInput": true}}}}})"));
  w.frames(5);
  // This recovery also starts the cool-down that refuses the RecoverNow call below: the key and
  // the method share it.
  Input::queueKey(KeyCode::R, true);
  w.frames(1);
  Input::queueKey(KeyCode::R, false);
  w.frames(1);
  EXPECT_EQ(rec->recoveries, 1);
  EXPECT_NEAR(car->transform().position().x, 20, 0.5f);
  rec->RecoverNow();
  EXPECT_EQ(rec->recoveries, 1) << "a second ask within the cool-down does nothing";
  // Two spare frames carry the test past the end of the cool-down.
  w.frames(static_cast<int>(rec->requestCooldown * 60) + 2);
  rec->RecoverNow();
  EXPECT_EQ(rec->recoveries, 2);
}

TEST_F(Recovery, WithoutARacingLineTheCarIsPutUprightWhereItIs) {
  load(R"({"objects": [
    {"name": "Ground", "components": [{"type": "MeshCollider",
      "vertices": [[-200, 0, -200], [200, 0, -200], [200, 0, 200], [-200, 0, 200]], "triangles": [0, 2, 1, 0, 3, 2]}]},
    {"template": "cars/Hatchback", "name": "Car", "position": [5, 0, 5]}]})");
  w.frames(10);
  rec->RecoverNow();
  EXPECT_EQ(rec->recoveries, 1);
  EXPECT_NEAR(car->transform().position().x, 5, 0.1f);
  EXPECT_TRUE(w.loggedContaining("the scene has no racing line"));
}
