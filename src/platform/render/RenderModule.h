#pragma once
#include "platform/scene/EngineModule.h"

namespace lapline {

class Engine;

// The render layer's part of the frame: each scene starts from its own render settings, the
// editor drawing of past frames is pruned as a frame begins, and while the editor overlay is
// on the scene's editor drawing runs in the drawing phase. Draws nothing itself: the window
// draws cameras, renderers, lights, world text and the recorded editor shapes.
class RenderModule : public EngineModule {
 public:
  explicit RenderModule(Engine& engine);
  void onSceneStarting(Scene&) override;
  void onInput(Scene&) override;
  void onDraw(Scene&) override;

 private:
  Engine& engine_;
};

}  // namespace lapline
