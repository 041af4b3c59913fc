/*
 * Tracks which render components of a scene take part in drawing and hands them out sorted by
 * type. Components join and leave through add and remove, which only mark the lists stale;
 * inSceneOrder refills them when next asked.
 */
#include "platform/render/RenderRegistry.h"

#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderModule.h"
#include "platform/render/WorldText.h"
#include "platform/scene/Scene.h"

namespace lapline {

RenderRegistry* RenderRegistry::of(Scene& scene) {
  RenderModule* m = RenderModule::current();
  return m ? &m->registry(scene) : nullptr;
}

RenderRegistry* RenderRegistry::find(const Scene& scene) {
  RenderModule* m = RenderModule::current();
  return m ? m->findRegistry(scene) : nullptr;
}

void RenderRegistry::add(MeshRenderer& c) { join(c, Kind::Mesh); }
void RenderRegistry::add(Camera& c) { join(c, Kind::Camera); }
void RenderRegistry::add(Light& c) { join(c, Kind::Light); }
void RenderRegistry::add(WorldText& c) { join(c, Kind::Text); }

void RenderRegistry::join(Component& c, Kind k) {
  // Assignment by address, so a component that joins twice still has one entry.
  members_[&c] = k;
  changed_ = true;
}

// Removing a component that never joined leaves the lists valid, while |= keeps a rebuild that is
// already due.
void RenderRegistry::remove(Component& c) { changed_ |= members_.erase(&c) > 0; }

const RenderRegistry::Lists& RenderRegistry::inSceneOrder(Scene& scene) {
  // The flag catches joins and leaves, the version a change of the scene with the same members.
  // The returned reference is to lists_ itself, so a later call may refill it under its holder.
  if (!changed_ && sceneVersion_ == scene.version()) return lists_;
  lists_.meshes.clear();
  lists_.cameras.clear();
  lists_.lights.clear();
  lists_.texts.clear();
  for (Component* c : scene.orderedComponents()) {
    auto it = members_.find(c);
    if (it == members_.end()) continue;
    switch (it->second) {
      // The cast relies on the Kind stored by the add overload for that very type.
      case Kind::Mesh: lists_.meshes.push_back(static_cast<MeshRenderer*>(c)); break;
      case Kind::Camera: lists_.cameras.push_back(static_cast<Camera*>(c)); break;
      case Kind::Light: lists_.lights.push_back(static_cast<Light*>(c)); break;
      case Kind::Text: lists_.texts.push_back(static_cast<WorldText*>(c)); break;
    }
  }
  changed_ = false;
  sceneVersion_ = scene.version();
  return lists_;
}

}  // namespace lapline
