#pragma once
#include <memory>

#include "platform/core/LayerTable.h"
#include "platform/core/Vector3.h"
#include "platform/physics/RaycastHit.h"

namespace lapline {

class Scene;
class RigidBody;
class Collider;
class Wheel;

// One scene's physics: Bullet's dynamics world behind this interface. Components register in
// onEnable and leave in onDisable; changes are applied before the next step or query.
class PhysicsWorld {
 public:
  explicit PhysicsWorld(Scene& scene);
  ~PhysicsWorld();
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  // The world of `scene`, made on first use (null when no engine runs).
  static PhysicsWorld* of(Scene& scene);

  void add(RigidBody& b);
  void remove(RigidBody& b);
  void add(Collider& c);
  void remove(Collider& c);
  void add(Wheel& w);
  void remove(Wheel& w);
  void shapeChanged(Collider& c);
  // Applies pending registrations now (a body set moving right after it was enabled).
  void flush();

  // One fixed step: transforms in, Bullet step (with sub-steps for the wheels), transforms
  // out, then the trigger events of the step.
  void step(float seconds);
  // A short ray takes its candidates from a few boxes the world keeps around where rays were
  // cast lately instead of walking the broadphase; the answer is the same.
  bool raycast(const Vector3& origin, const Vector3& direction, float maxDistance, LayerMask mask, RaycastHit& hit,
               bool hitTriggers);
  // Every raycast() walks the broadphase (for tests that hold the boxes to the walk).
  void setRaycastsThroughBroadphase(bool on) { throughBroadphase_ = on; }

  struct Impl;
  Impl& impl() { return *impl_; }

 private:
  std::unique_ptr<Impl> impl_;
  bool throughBroadphase_ = false;
};

}  // namespace lapline
