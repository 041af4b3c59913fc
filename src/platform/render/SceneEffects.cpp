/*
 * Reaches a scene's effects through the current render module: of() makes them when absent, find()
 * leaves the module's map as it was.
 */
#include "platform/render/SceneEffects.h"

#include "platform/render/RenderModule.h"

namespace lapline {

SceneEffects* SceneEffects::of(Scene& scene) {
  RenderModule* m = RenderModule::current();
  return m ? &m->effects(scene) : nullptr;
}

SceneEffects* SceneEffects::find(const Scene& scene) {
  RenderModule* m = RenderModule::current();
  return m ? m->findEffects(scene) : nullptr;
}

}  // namespace lapline
