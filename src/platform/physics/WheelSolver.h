#pragma once
#include "platform/physics/PhysicsInternal.h"

namespace lapline {

// Drives the wheels of every body at each sub-step: a ray down from each mount finds the
// ground, a spring and damper hold the body up, and tyre forces, limited by grip times load,
// push it along the wheel's rolling direction and resist sliding across it.
class WheelSolver : public btActionInterface {
 public:
  explicit WheelSolver(PhysicsWorld::Impl& world) : world_(world) {}
  void updateAction(btCollisionWorld*, btScalar dt) override;
  void debugDraw(btIDebugDraw*) override {}

 private:
  void solveBody(BodyState& b, float dt);
  void solveWheel(BodyState& b, size_t i, int groundedCount, float dt);
  PhysicsWorld::Impl& world_;
};

}  // namespace lapline
