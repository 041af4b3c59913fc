#include <gtest/gtest.h>

#include "platform/physics/BoxCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/RaycastHit.h"
#include "support/TestWorld.h"

using namespace lapline;

// A scene that is loaded and left (or the app closed) before its first physics step switches
// its colliders off while the world has not yet built them.
TEST(PhysicsRegistration, CollidersLeavingBeforeTheFirstStep) {
  test::TestWorld w;
  w.loadText(R"({"objects": [
    {"name": "Ground", "components": [{"type": "BoxCollider", "size": [10, 1, 10]}]},
    {"name": "Volume", "components": [{"type": "BoxCollider", "isTrigger": true}]},
    {"name": "Car", "components": [{"type": "RigidBody"}, {"type": "BoxCollider"}]}]})");
  w.scene().find("/Volume")->setActive(false);
  w.scene().find("/Volume")->setActive(true);
  w.scene().find("/Ground")->destroy();
  w.loadText(R"({"objects": [{"name": "Next"}]})", "Next");
  w.frames(2);
  EXPECT_EQ(w.errorCount(), 0);
}

// Many colliders leave in any order (every other one, then more, past the point where the
// world's records are closed up), some while a trigger overlaps them: those left still answer
// ray casts and those gone do not.
TEST(PhysicsRegistration, CollidersLeaveInAnyOrder) {
  test::TestWorld w;
  test::SceneBuilder scene;
  for (int i = 0; i < 40; ++i)
    scene.object({{"name", std::string("B").append(std::to_string(i))}, {"position", {i * 3, 0, 0}},
                  {"components", Json::array({{{"type", "BoxCollider"}}})}});
  scene.object(Json::parse(R"({"name": "Gate", "position": [60, 0, 0],
                               "components": [{"type": "BoxCollider", "isTrigger": true, "size": [200, 4, 4]}]})"));
  scene.object(Json::parse(R"({"name": "Car", "position": [200, 0, 0],
                               "components": [{"type": "RigidBody", "useGravity": false}, {"type": "BoxCollider"}]})"));
  w.load(scene);
  w.frames(2);
  for (int i = 0; i < 40; i += 2) w.scene().find(("/B" + std::to_string(i)).c_str())->destroy();
  for (int i = 1; i < 30; i += 2) w.scene().find(("/B" + std::to_string(i)).c_str())->setActive(false);
  w.frames(2);
  for (int i = 0; i < 40; ++i) {
    RaycastHit hit;
    bool left = i % 2 == 1 && i >= 30;
    EXPECT_EQ(Physics::raycast({i * 3.0f, 5, 0}, {0, -1, 0}, 10, hit), left) << i;
  }
  EXPECT_EQ(w.errorCount(), 0);
}
