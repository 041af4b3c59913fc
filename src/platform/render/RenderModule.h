#pragma once
#include <cstdint>
#include <map>
#include <memory>

#include "platform/render/RenderRegistry.h"
#include "platform/render/SceneEffects.h"
#include "platform/scene/EngineModule.h"

namespace lapline {

class Engine;

// The render layer's part of the frame: each scene starts from its own render settings, the
// editor drawing of past frames is pruned as a frame begins, and while the editor overlay is
// on the scene's editor drawing runs in the drawing phase. Draws nothing itself: the window
// draws cameras, renderers, lights, world text and the recorded editor shapes, from each
// scene's RenderRegistry, which lives here while the scene does, as do its SceneEffects.
class RenderModule : public EngineModule {
 public:
  explicit RenderModule(Engine& engine);
  void onSceneStarting(Scene&) override;
  void onInput(Scene&) override;
  void onDraw(Scene&) override;
  void onSceneEnded(Scene& s) override;

  // The running engine's render module; null where there is none.
  static RenderModule* current();

  RenderRegistry& registry(Scene& scene);
  RenderRegistry* findRegistry(const Scene& scene) const;
  SceneEffects& effects(Scene& scene);
  SceneEffects* findEffects(const Scene& scene) const;

 private:
  Engine& engine_;
  // By the scene's serial, not its address: a new scene may take the place of the one before.
  std::map<uint64_t, std::unique_ptr<RenderRegistry>> registries_;
  std::map<uint64_t, std::unique_ptr<SceneEffects>> effects_;
};

}  // namespace lapline
