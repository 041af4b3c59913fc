#include "platform/render/SceneEffects.h"

#include "platform/render/RenderModule.h"
#include "platform/scene/Engine.h"

namespace lapline {

SceneEffects* SceneEffects::of(Scene& scene) {
  Engine* e = Engine::instance();
  RenderModule* m = e ? e->module<RenderModule>() : nullptr;
  return m ? &m->effects(scene) : nullptr;
}

SceneEffects* SceneEffects::find(const Scene& scene) {
  Engine* e = Engine::instance();
  RenderModule* m = e ? e->module<RenderModule>() : nullptr;
  return m ? m->findEffects(scene) : nullptr;
}

}  // namespace lapline
