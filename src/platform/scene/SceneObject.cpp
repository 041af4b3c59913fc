/*
 * Keeps the scene tree consistent while objects are switched, moved or given components. Each
 * object caches whether it is active in the hierarchy; refreshHierarchy() works that out from the
 * parent's cached flag and passes a change down, running component callbacks through the scene
 * when it is live. Changes of structure mark the scene's component order dirty.
 */
#include "platform/scene/SceneObject.h"

#include <algorithm>

#include "platform/scene/Scene.h"
#include "platform/scene/TypeRegistry.h"

namespace lapline {

SceneObject::SceneObject(std::string name) : name_(std::move(name)), transform_(*this) {}

SceneObject::~SceneObject() = default;

void SceneObject::setActive(bool on) {
  if (activeSelf_ == on) return;
  activeSelf_ = on;
  refreshHierarchy();
}

void SceneObject::refreshHierarchy() {
  bool now = activeSelf_ && !destroyed_ && (!parent_ || parent_->activeInHierarchy_);
  // An unchanged result ends the walk: the children's flags depend on this one, so theirs cannot
  // have changed either. Under an inactive parent, switching a child on changes only its own flag
  // and runs no callback.
  if (now == activeInHierarchy_) return;
  activeInHierarchy_ = now;
  if (scene_) scene_->noteActivationChanged();
  if (scene_ && scene_->live()) {
    // Index loops: a callback may add components or children while we walk.
    for (size_t i = 0; i < components_.size(); ++i) {
      Component& c = *components_[i];
      if (c.destroyed()) continue;
      if (now) scene_->activateComponent(c);
      else scene_->deactivateComponent(c);
    }
  }
  for (size_t i = 0; i < children_.size(); ++i) children_[i]->refreshHierarchy();
}

SceneObject* SceneObject::findChild(std::string_view name) const {
  for (auto& c : children_)
    if (!c->destroyed_ && c->name_ == name) return c.get();
  return nullptr;
}

std::vector<SceneObject*> SceneObject::descendants() const {
  std::vector<SceneObject*> out;
  std::vector<const SceneObject*> stack{this};
  // Explicit stack in reverse child order gives pre-order without recursion.
  while (!stack.empty()) {
    const SceneObject* o = stack.back();
    stack.pop_back();
    if (o != this) out.push_back(const_cast<SceneObject*>(o));
    for (auto it = o->children_.rbegin(); it != o->children_.rend(); ++it)
      if (!(*it)->destroyed_) stack.push_back(it->get());
  }
  return out;
}

void SceneObject::setSceneRecursive(Scene* s) {
  scene_ = s;
  for (auto& c : children_) c->setSceneRecursive(s);
}

void SceneObject::setAsLastSibling() {
  auto& list = parent_ ? parent_->children_ : scene_ ? scene_->roots_ : children_;
  if (&list == &children_) return;  // a detached root has no siblings
  auto it = std::find_if(list.begin(), list.end(), [&](const auto& o) { return o.get() == this; });
  if (it == list.end() || it + 1 == list.end()) return;
  // Moves the owning pointers without destroying an object, and the others keep their order: [A,
  // B, C] with A moved becomes [B, C, A].
  std::rotate(it, it + 1, list.end());
  if (scene_) scene_->markOrderDirty();
}

void SceneObject::setParent(SceneObject* newParent, bool worldPositionStays) {
  if (newParent == parent_ || newParent == this) return;
  for (SceneObject* p = newParent; p; p = p->parent_)
    if (p == this) return;  // would make a cycle
  // The world pose must be taken before the object leaves its old parent, because it is set again
  // below under the new one.
  Vector3 pos = transform_.position();
  Quaternion rot = transform_.rotation();
  std::unique_ptr<SceneObject> self;
  if (scene_) {
    scene_->detach(this, self);
  } else if (parent_) {
    auto& sib = parent_->children_;
    for (auto it = sib.begin(); it != sib.end(); ++it)
      if (it->get() == this) { self = std::move(*it); sib.erase(it); break; }
  }
  if (!self) return;  // a detached root without owner cannot be reparented here
  transform_.markWorldStale();
  if (newParent) {
    parent_ = newParent;
    setSceneRecursive(newParent->scene_);
    newParent->children_.push_back(std::move(self));
  } else if (scene_) {
    parent_ = nullptr;
    scene_->roots_.push_back(std::move(self));
  }
  if (worldPositionStays) {
    transform_.setPosition(pos);
    transform_.setRotation(rot);
  }
  if (scene_) scene_->markOrderDirty();
  // Comes last because it reads the new parent's flag, and the onEnable or onDisable it may run
  // must find the object already in its new place.
  refreshHierarchy();
}

std::string SceneObject::path() const {
  std::string p;
  for (const SceneObject* o = this; o; o = o->parent_) p = "/" + o->name_ + p;
  return p;
}

Component* SceneObject::attach(std::unique_ptr<Component> c) {
  Component* raw = c.get();
  raw->owner_ = this;
  // The scene reader sets the type before attaching; for a component without one it is looked up
  // by its dynamic class.
  if (!raw->type_) raw->type_ = TypeRegistry::get().findType(typeid(*raw));
  components_.push_back(std::move(c));
  if (scene_) {
    scene_->markOrderDirty();
    if (scene_->live() && activeInHierarchy_) scene_->activateComponent(*raw);
  }
  return raw;
}

Component* SceneObject::getComponentOfType(const TypeInfo* type) const {
  for (auto& c : components_)
    if (!c->destroyed() && c->type() == type) return c.get();
  return nullptr;
}

void SceneObject::destroy() {
  if (destroyed_) return;
  if (scene_) {
    scene_->destroyObject(this);
  }
}

}  // namespace lapline
