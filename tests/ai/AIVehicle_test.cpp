#include "ai/AIVehicle.h"

#include <gtest/gtest.h>

#include "ai/NodePathScene.h"
#include "platform/core/Time.h"

using namespace lapline;
using namespace lapline::test;

namespace {

constexpr float kFrame = 1.0f / 60.0f;

struct NodeRace : ::testing::Test {
  NodeRing ring;
  std::unique_ptr<TestWorld> w;
  AIVehicle* v = nullptr;

  // Loads the ring and runs the two frames that create the car and start its driver.
  void start(const std::string& startPoint = "/Start", VehicleMode mode = VehicleMode::Player) {
    w.reset();  // one engine at a time
    w = std::make_unique<TestWorld>();
    w->loadText(nodePathScene(ring, "ai/NodeCarNoViews", "", startPoint));
    w->frames(2);
    v = playerDriver();
    ASSERT_NE(v, nullptr);
    AIControl::CurrentVehicle.get()->vehicleMode = mode;
  }
  SceneObject* n(int i) { return node(w->scene(), i); }
  void at(int i, float yawOffset = 0) { placeCar(ring.position(i), ring.yaw(i) + yawOffset); }
  // Drives node by node (one frame on each) from node 2 round to node 1, waiting `dwell`
  // frames on node 6. Returns the lap time the next frame will count.
  float lap(int dwell = 0) {
    for (int i = 2; i <= ring.count + 1; ++i) {
      at(i > ring.count ? 1 : i);
      w->frames(i == 6 ? 1 + dwell : 1);
    }
    return v->playerCurrentTime + kFrame;
  }
};

TEST_F(NodeRace, SpawnedCarHeadsForTheSecondNode) {
  start();
  EXPECT_EQ(v->currentNode.tryGet(), n(1));
  EXPECT_EQ(v->nextNode.tryGet(), n(2));
  EXPECT_EQ(v->wrongNode.tryGet(), nullptr);
  EXPECT_FLOAT_EQ(v->AIAccel, 0.2f);
  EXPECT_EQ(w->errorCount(), 0);
}

TEST_F(NodeRace, LapLatchHoldsOnlyWhileTheCarIsOnTheStartPoint) {
  struct Row { const char* startPoint; int lapsAfterThreeFrames; };
  // The start point is the first node: one lap. Any other object: the latch is cleared the
  // frame after a count, and the next frame counts again.
  for (Row r : {Row{"/Path/1", 1}, Row{"/Start", 2}}) {
    start(r.startPoint, VehicleMode::AICar);
    lap();
    EXPECT_EQ(v->wrongNode.tryGet(), n(1)) << r.startPoint;
    EXPECT_EQ(v->currentLap, 0) << r.startPoint;
    w->frames(3);
    EXPECT_EQ(v->currentLap, r.lapsAfterThreeFrames) << r.startPoint;
  }
}

TEST_F(NodeRace, FirstLapFinishesTheGameAndBestTimeTakesOnlyShorterLaps) {
  start("/Path/1", VehicleMode::AICar);
  hud().gameStarted = true;
  const float first = lap(30);
  w->frames(1);
  EXPECT_TRUE(hud().gameFinished);
  EXPECT_NEAR(v->playerBestTime, first, 1e-4);
  EXPECT_FLOAT_EQ(v->playerCurrentTime, 0);

  const float fast = lap(0);
  w->frames(1);
  const float slow = lap(10);
  w->frames(1);
  EXPECT_EQ(v->currentLap, 3);
  EXPECT_LT(fast, first);
  EXPECT_NEAR(v->playerBestTime, fast, 1e-4);
  EXPECT_NEAR(v->playerLastTime, slow, 1e-4);
}

TEST_F(NodeRace, InPlayerModeFallingBackBehindTheFirstNodeCountsAnotherLap) {
  start("/Path/1");
  v->currentNode.set(n(12));
  v->nextNode.set(n(1));
  v->wrongNode.set(n(12));
  v->goNextNode = false;
  const Vector3 p1 = ring.position(1);
  placeCar(p1 + (ring.position(2) - p1) * 0.1f, ring.yaw(1));  // just past the first node
  w->frames(2);
  EXPECT_EQ(v->wrongNode.tryGet(), n(1));
  EXPECT_EQ(v->currentLap, 1);
  placeCar(p1 + (ring.position(12) - p1) * 0.1f, ring.yaw(12));  // back behind it
  w->frames(1);
  EXPECT_EQ(v->currentNode.tryGet(), n(12));
  EXPECT_EQ(v->currentLap, 1);
  w->frames(2);  // the latch is cleared, then the next frame counts again
  EXPECT_EQ(v->currentLap, 2);
}

TEST_F(NodeRace, LapClockStandsBeforeTheStart) {
  start();
  w->frames(30);
  EXPECT_FLOAT_EQ(v->playerCurrentTime, 0);
  hud().gameStarted = true;
  w->frames(30);
  EXPECT_NEAR(v->playerCurrentTime, 0.5f, 1e-4);
}

TEST_F(NodeRace, WrongWayFlagsATurnedCarUnlessTheGameIsFinished) {
  start();
  at(1, 180);  // the next node faces 30 degrees further on: 150 degrees apart
  w->frames(1);
  EXPECT_TRUE(hud().carWrongWay);
  hud().gameFinished = true;
  w->frames(1);
  EXPECT_FALSE(hud().carWrongWay);
  hud().gameFinished = false;
  at(1);
  w->frames(1);
  EXPECT_FALSE(hud().carWrongWay);
}

TEST_F(NodeRace, BrakeZoneBrakesInTurnsAboveSeventy) {
  ring.brakeNode = 1;
  struct Row { float speed; float steer; float accel; bool warning; };
  const Row rows[] = {
      {71, -0.4f, -0.4f, true},  // fast, turning, on a brake node: brake with the steer's size
      {70, -0.4f, 0.2f, false},  // exactly 70 is not above it
      {90, 0.0f, 0.2f, false},   // straight ahead: no braking
  };
  start();
  for (const Row& r : rows) {
    AIControl::CurrentVehicle.get()->speed = r.speed;
    v->AISteer = r.steer;
    w->frames(1);
    EXPECT_FLOAT_EQ(v->AIAccel, r.accel) << r.speed;
    EXPECT_EQ(hud().carBrakeWarning, r.warning) << r.speed;
  }
}

TEST_F(NodeRace, FallingBackFiveNodesPutsTheCarBackOnItsLastNodeInOrder) {
  start();
  v->currentNode.set(n(6));
  v->nextNode.set(n(7));
  v->wrongNode.set(n(6));
  v->goNextNode = false;
  for (int j = 1; j <= 5; ++j) {
    placeCar((ring.position(6 - j) + ring.position(7 - j)) * 0.5f, ring.yaw(6 - j));
    w->frames(1);
    if (j == 4) {
      EXPECT_EQ(v->carPreviousNodes, 4);
      EXPECT_EQ(v->currentNode.tryGet(), n(2));
    }
  }
  const Transform& car = AIControl::CurrentVehicle.get()->transform();
  const Vector3 want = ring.position(6) + Vector3{0, 1, 0};
  EXPECT_NEAR(Vector3::distance(car.position(), want), 0, 1e-3);
  EXPECT_NEAR(Quaternion::angle(car.rotation(), n(6)->transform().rotation()), 0, 0.1);
  EXPECT_EQ(v->currentNode.tryGet(), n(6));
  EXPECT_EQ(v->carPreviousNodes, 0);
}

TEST_F(NodeRace, PassingInOrderMovesTheLastNodeOnlyFromItsPredecessor) {
  start();
  v->wrongNode.set(n(1));
  placeCar(ring.position(2) + (ring.position(3) - ring.position(2)) * 0.1f, ring.yaw(2));
  w->frames(1);
  EXPECT_EQ(v->currentNode.tryGet(), n(2));
  EXPECT_EQ(v->wrongNode.tryGet(), n(2));
  EXPECT_EQ(v->nextNode.tryGet(), n(3));
}

TEST_F(NodeRace, StrayingFarFromTheNextNodePutsTheCarBack) {
  struct Row { bool wrongNodeSet; int backOn; };
  // Without a node reached in order (the player's car) it goes back on its current node.
  for (Row r : {Row{true, 3}, Row{false, 5}}) {
    start();
    v->currentNode.set(n(5));
    v->nextNode.set(n(6));
    v->goNextNode = false;
    if (r.wrongNodeSet) v->wrongNode.set(n(3));
    // Between nodes 5 and 6 along the track, but 30 units off it to the outside.
    const Vector3 mid = (ring.position(5) + ring.position(6)) * 0.5f;
    placeCar(mid + mid.normalized() * 30.0f, ring.yaw(5));
    w->frames(1);
    const Vector3 want = ring.position(r.backOn) + Vector3{0, 1, 0};
    EXPECT_NEAR(Vector3::distance(AIControl::CurrentVehicle.get()->transform().position(), want), 0, 1e-3)
        << r.wrongNodeSet;
    EXPECT_EQ(v->currentNode.tryGet(), n(r.backOn));
  }
}

TEST_F(NodeRace, SteeringTurnsTowardTheNextNodeClampedTo65Degrees) {
  struct Row { float x, z; float angle; };
  const Row rows[] = {
      {0, 10, 0},    // straight ahead
      {5.7735f, 10, 30},  // 30 degrees to the right
      {10, 0, 65},   // straight to the right: clamped
      {1, -10, 65},  // behind, slightly right: full right
      {-1, -10, -65},
  };
  for (const Row& r : rows) {
    start("/Start", VehicleMode::AICar);
    v->steerSpeed = 3;
    placeCar(ring.position(2) - Vector3{r.x, 0, r.z}, 0);
    w->frames(1);
    EXPECT_NEAR(v->targetAngle, r.angle, 1e-3) << r.x << "," << r.z;
    EXPECT_NEAR(v->AISteer, r.angle / 60.0f, 1e-4) << r.x << "," << r.z;
  }
  start("/Start", VehicleMode::AICar);  // steerSpeed 1: 7/27 of the way per frame
  placeCar(ring.position(2) - Vector3{10, 0, 0}, 0);
  w->frames(1);
  EXPECT_NEAR(v->AISteer, 65.0f / 60.0f * 7.0f / 27.0f, 1e-4);
}

TEST(NodeRaceWithoutFirstNode, AnUnsetLastNodeNeverCountsALap) {
  TestWorld w;
  w.loadText(R"({"objects": [{"name": "Race", "components": [
    {"type": "AIControl", "startPoint": "/Race", "CarsTemplates": ["ai/NodeCarNoViews"]}, {"type": "RaceHudState"}]}]})");
  w.frames(10);
  EXPECT_EQ(playerDriver()->currentLap, 0);
  EXPECT_FALSE(hud().gameFinished);
}

TEST_F(NodeRace, UnsetNodesLeaveTheDriverIdleWithOneWarning) {
  start();
  v->nextNode.clear();
  v->AIAccel = 0.2f;
  w->frames(3);
  EXPECT_FLOAT_EQ(v->AIAccel, 0);
  EXPECT_EQ(w->errorCount(), 0);
  EXPECT_EQ(w->countContaining("currentNode or nextNode is unset"), 1);
}

}  // namespace
