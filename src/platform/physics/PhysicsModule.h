#pragma once
#include <map>
#include <memory>

#include "platform/scene/EngineModule.h"

namespace lapline {

class PhysicsWorld;

// Hooks physics into the frame: one world per scene, made when the scene starts (or when a
// component of it first asks), stepped once per fixed physics step, dropped when it ends.
class PhysicsModule : public EngineModule {
 public:
  PhysicsModule();
  ~PhysicsModule() override;
  PhysicsWorld& world(Scene& scene);
  PhysicsWorld* find(const Scene& scene) const;

  void onSceneStarting(Scene& s) override;
  void onSceneEnded(Scene& s) override;
  void onPhysicsStep(Scene& s, float stepSeconds) override;

 private:
  std::map<const Scene*, std::unique_ptr<PhysicsWorld>> worlds_;
};

}  // namespace lapline
