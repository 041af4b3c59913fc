#pragma once
#include <vector>

#include "platform/physics/PhysicsInternal.h"

namespace lapline {

// Drives the wheels of every body at each sub-step: a ray down from each mount finds the
// ground, a spring and damper hold the body up, and tyre forces, limited by grip times load,
// push it along the wheel's rolling direction and resist sliding across it.
//
// It runs at the start of each sub-step, before Bullet adds gravity to the velocities, so a car
// at rest reads a velocity of zero between steps.
class WheelSolver {
 public:
  explicit WheelSolver(PhysicsWorld::Impl& world) : world_(world) {}
  // Bullet's pre-tick callback; the world's user info is the solver.
  static void preTick(btDynamicsWorld* world, btScalar dt);
  void solve(float dt);

 private:
  struct Push {
    btVector3 impulse;  // N·s
    btVector3 at;       // relative to the centre of mass
  };
  void solveBody(BodyState& b, float dt);
  void solveWheel(BodyState& b, size_t i, int groundedCount, float dt, std::vector<Push>& pushes);
  PhysicsWorld::Impl& world_;
  std::vector<Push> pushes_;  // one body's, kept to spare an allocation a body and sub-step
};

}  // namespace lapline
