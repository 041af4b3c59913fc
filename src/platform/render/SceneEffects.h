#pragma once
#include "platform/render/ParticleField.h"
#include "platform/render/SkidMarks.h"

namespace lapline {

class Scene;

// What the effects left in one scene this frame: the particles in flight and the skid marks
// on the ground. Emitters (the vehicle package's CarEffects) add to it and step it; the
// renderer only reads it. Lives in the render module while its scene does, so nothing of one
// race is left in the next.
struct SceneEffects {
  ParticleField particles;
  SkidMarks skids;

  // The scene's effects, made on first use; null where no engine with the render module runs.
  static SceneEffects* of(Scene& scene);
  // The scene's effects if it has any.
  static SceneEffects* find(const Scene& scene);
};

}  // namespace lapline
