/*
 * Forwards a ray cast to the active scene's physics world; with no active scene or no world it
 * returns false and leaves hit untouched.
 */
#include "platform/physics/Physics.h"

#include "platform/physics/PhysicsWorld.h"
#include "platform/scene/Engine.h"

namespace lapline {

bool Physics::raycast(const Vector3& origin, const Vector3& direction, float maxDistance, LayerMask mask,
                      RaycastHit& hit, bool hitTriggers) {
  Scene* s = Engine::activeSceneOrNull();
  PhysicsWorld* w = s ? PhysicsWorld::of(*s) : nullptr;
  return w && w->raycast(origin, direction, maxDistance, mask, hit, hitTriggers);
}

}  // namespace lapline
