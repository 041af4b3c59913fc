/*
 * Keeps a RenderRegistry and a SceneEffects for each scene that asks for one, in two maps keyed by
 * the scene's serial. The getters taking a mutable scene fill a missing entry, the find ones
 * answer null instead, and onSceneEnded drops both. The start hook at the end adds the module to
 * the engine, which is how current() can find it later.
 */
#include "platform/render/RenderModule.h"

#include "platform/scene/AppHooks.h"
#include "platform/render/EditorDraw.h"
#include "platform/render/EditorOverlay.h"
#include "platform/render/RenderSettings.h"
#include "platform/scene/Engine.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"

namespace lapline {

RenderModule::RenderModule(Engine& engine) : engine_(engine) { EditorDraw::clear(); }

void RenderModule::onSceneStarting(Scene&) {
  RenderSettings::resetToDefaults();
  EditorDraw::clear();
}

void RenderModule::onInput(Scene&) { EditorDraw::prune(); }

void RenderModule::onDraw(Scene&) {
  if (!EditorOverlay::enabled) return;
  EditorDraw::setColor(Color::white());
  engine_.drawEditor(EditorOverlay::selected.get());
}

void RenderModule::onSceneEnded(Scene& s) {
  // References handed out by registry() and effects() dangle once this has run; a serial without
  // an entry is simply ignored.
  registries_.erase(s.serial());
  effects_.erase(s.serial());
}

RenderModule* RenderModule::current() {
  Engine* e = Engine::instance();
  return e ? e->module<RenderModule>() : nullptr;
}

RenderRegistry& RenderModule::registry(Scene& scene) {
  // A new serial gets a null pointer from operator[], so the object is made once and later calls
  // return the same one.
  auto& r = registries_[scene.serial()];
  if (!r) r = std::make_unique<RenderRegistry>();
  return *r;
}

RenderRegistry* RenderModule::findRegistry(const Scene& scene) const {
  auto it = registries_.find(scene.serial());
  return it == registries_.end() ? nullptr : it->second.get();
}

SceneEffects& RenderModule::effects(Scene& scene) {
  auto& e = effects_[scene.serial()];
  if (!e) e = std::make_unique<SceneEffects>();
  return *e;
}

SceneEffects* RenderModule::findEffects(const Scene& scene) const {
  auto it = effects_.find(scene.serial());
  return it == effects_.end() ? nullptr : it->second.get();
}

namespace {
const bool installed = [] {
  AppHooks::onStart("render", [](Engine& e, const StartOptions& o) {
    if (o.editorOverlay) EditorOverlay::enabled = true;
    e.addModule(std::make_shared<RenderModule>(e));
    return std::string();
  });
  return true;
}();
}  // namespace

}  // namespace lapline
