/*
 * Keeps one PhysicsWorld per scene, found by the scene's address, and passes the engine's scene
 * and step calls to it. world() makes a missing world, find() returns null instead, and
 * onSceneEnded() destroys it.
 */
#include "platform/physics/PhysicsModule.h"

#include "platform/scene/AppHooks.h"
#include "platform/physics/PhysicsWorld.h"

namespace lapline {

// Defined here, where PhysicsWorld is complete, as the map's unique_ptr needs to destroy one.
PhysicsModule::PhysicsModule() = default;
PhysicsModule::~PhysicsModule() = default;

PhysicsWorld& PhysicsModule::world(Scene& scene) {
  auto& w = worlds_[&scene];
  if (!w) w = std::make_unique<PhysicsWorld>(scene);
  return *w;
}

PhysicsWorld* PhysicsModule::find(const Scene& scene) const {
  auto it = worlds_.find(&scene);
  return it == worlds_.end() ? nullptr : it->second.get();
}

void PhysicsModule::onSceneStarting(Scene& s) { world(s); }
void PhysicsModule::onSceneEnded(Scene& s) { worlds_.erase(&s); }
void PhysicsModule::onPhysicsStep(Scene& s, float stepSeconds) { world(s).step(stepSeconds); }

namespace {
// Its initialiser does the installing; the flag itself is not read here.
[[maybe_unused]] const bool installed = installModuleAtStart<PhysicsModule>("physics");
}  // namespace

}  // namespace lapline
