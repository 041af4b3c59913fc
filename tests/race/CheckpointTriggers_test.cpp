// The checkpoint wiring with real trigger volumes: the volumes are children of one kinematic
// body, so every exit reaches CheckpointsLaps, and the step switches volumes off and on from
// inside the physics step's event delivery.
#include <gtest/gtest.h>

#include "platform/core/Time.h"
#include "race/CheckpointsLaps.h"
#include "race/CountCheckpoints.h"
#include "support/TestWorld.h"

using namespace lapline;

TEST(CheckpointTriggers, ACarSlidingThroughTheRingCountsEveryCheckpointOnce) {
  CheckpointsLaps::totalLaps = 5;
  test::TestWorld w;
  // Three volumes side by side along +X, 10 m apart and 2 m deep; the car's box is 1 m long and
  // carries a second, untagged collider (its cabin) of the same length, so both leave a volume in
  // the same step: the cabin's exit is delivered after the car's has switched that volume off.
  w.loadText(R"({"objects": [
    {"name": "Checkpoints", "components": [{"type": "RigidBody", "isKinematic": true, "useGravity": false},
       {"type": "CheckpointsLaps", "checkPoints": ["/Checkpoints/A", "/Checkpoints/B", "/Checkpoints/C"]}],
     "children": [
       {"name": "A", "active": false, "position": [10, 0, 0], "components": [{"type": "BoxCollider", "isTrigger": true, "size": [2, 4, 10]}]},
       {"name": "B", "active": false, "position": [20, 0, 0], "components": [{"type": "BoxCollider", "isTrigger": true, "size": [2, 4, 10]}]},
       {"name": "C", "active": false, "position": [30, 0, 0], "components": [{"type": "BoxCollider", "isTrigger": true, "size": [2, 4, 10]}]}]},
    {"name": "Car", "tag": "Player", "components": [{"type": "RigidBody", "isKinematic": true, "useGravity": false},
       {"type": "BoxCollider", "size": [1, 1, 1]}],
     "children": [{"name": "Cabin", "components": [{"type": "BoxCollider", "size": [1, 0.5, 0.8]}]}]}]})");
  SceneObject* car = w.scene().find("/Car");
  // Slide 0.25 m a frame from x = 0 to x = 40 and back to 0 twice: out, back, out again.
  auto slide = [&](float from, float to) {
    const float step = from < to ? 0.25f : -0.25f;
    for (float x = from; step > 0 ? x <= to : x >= to; x += step) {
      car->transform().setPosition({x, 0, 0});
      w.frames(1);
    }
  };
  slide(0, 40);
  EXPECT_EQ(CheckpointsLaps::completedLaps, 1);
  EXPECT_EQ(CountCheckpoints::triggerCounter, 0);
  slide(40, 0);  // backwards: A is next, and an exit counts whatever the direction
  EXPECT_EQ(CountCheckpoints::triggerCounter, 1);
  // No lap texts in this scene: each new lap stops at the lap display, after the lap was counted.
  EXPECT_TRUE(w.loggedContaining("CheckpointsLaps on /Checkpoints, onTriggerExit"));
}
