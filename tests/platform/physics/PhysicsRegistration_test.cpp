#include <gtest/gtest.h>

#include "platform/physics/BoxCollider.h"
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
