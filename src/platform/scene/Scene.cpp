/*
 * Owns the object trees of one scene, runs the component callbacks as trees enter, change and
 * leave it, and keeps flat component lists for per-frame use. Changes of structure mark the order
 * dirty and raise version_, and the lists are rebuilt on the next request. Callbacks may create or
 * destroy objects in the middle of a walk, so start() and unload() walk copies, state flags are
 * set before the callback they describe, and destroyed trees wait in graveyard_ until
 * collectGarbage().
 */
#include "platform/scene/Scene.h"

#include <atomic>

#include "platform/core/Log.h"
#include "platform/scene/CallbackGuard.h"
#include "platform/scene/TypeRegistry.h"

namespace lapline {

Scene::Scene(std::string name, int buildIndex, std::string file)
    : name_(std::move(name)), buildIndex_(buildIndex), file_(std::move(file)) {
  // Counting starts at 1, and the atomic keeps numbers distinct even if scenes are made on
  // different threads.
  static std::atomic<uint64_t> made{0};
  serial_ = ++made;
}

Scene::~Scene() {
  // unload() clears live_, so a scene already unloaded doesn't run its callbacks again here. One
  // that never went live is freed without callbacks.
  if (live_) unload();
}

SceneObject* Scene::createObject(std::string name, SceneObject* parent) {
  return adopt(std::make_unique<SceneObject>(std::move(name)), parent);
}

SceneObject* Scene::adopt(std::unique_ptr<SceneObject> tree, SceneObject* parent,
                          const std::function<void()>& beforeCallbacks) {
  SceneObject* raw = tree.get();
  raw->parent_ = parent;
  raw->transform().markWorldStale();
  raw->setSceneRecursive(this);
  // Computed as though inactive, so refreshHierarchy below sees the change and runs callbacks.
  std::vector<SceneObject*> all = raw->descendants();
  all.insert(all.begin(), raw);
  for (SceneObject* o : all) o->activeInHierarchy_ = false;
  noteActivationChanged();
  if (parent) parent->children_.push_back(std::move(tree));
  else roots_.push_back(std::move(tree));
  markOrderDirty();
  if (beforeCallbacks) beforeCallbacks();
  // In a scene that is not live this only sets the flags; start() runs the callbacks later.
  raw->refreshHierarchy();
  return raw;
}

SceneObject* Scene::find(std::string_view path) const {
  if (!path.empty() && path.front() == '/') path.remove_prefix(1);
  if (path.empty()) return nullptr;
  const SceneObject* at = nullptr;
  while (!path.empty()) {
    size_t slash = path.find('/');
    std::string_view part = path.substr(0, slash);
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    const SceneObject* next = nullptr;
    if (!at) {
      // The first match is final: with two roots named "A" of which only the second has a child
      // "B", "A/B" gives null.
      for (auto& r : roots_)
        if (!r->destroyed() && r->name() == part) { next = r.get(); break; }
    } else {
      next = at->findChild(part);
    }
    if (!next) return nullptr;
    at = next;
  }
  return const_cast<SceneObject*>(at);
}

const std::vector<Component*>& Scene::orderedComponents() {
  // The returned reference is to order_ itself, which a later call may rebuild, so code that runs
  // callbacks while walking must copy it first.
  if (!orderDirty_) return order_;
  order_.clear();
  for (SceneObject* o : allObjects())
    for (auto& c : o->components_)
      if (!c->destroyed()) order_.push_back(c.get());
  orderDirty_ = false;
  ++orderBuilds_;
  return order_;
}

const std::vector<Component*>& Scene::componentsWith(FrameCallback cb) {
  // Must come before the comparison, since it may rebuild order_ and raise orderBuilds_. The first
  // rebuild makes it 1, so a list still at 0 is always filtered.
  const std::vector<Component*>& all = orderedComponents();
  WithCallback& with = withCallback_[static_cast<size_t>(cb)];
  if (with.orderBuild != orderBuilds_) {
    with.components.clear();
    for (Component* c : all)
      if (c->hasFrameCallback(cb)) with.components.push_back(c);
    with.orderBuild = orderBuilds_;
  }
  return with.components;
}

std::vector<SceneObject*> Scene::allObjects() const {
  std::vector<SceneObject*> out;
  for (auto& r : roots_) {
    if (r->destroyed()) continue;
    out.push_back(r.get());
    auto d = r->descendants();
    out.insert(out.end(), d.begin(), d.end());
  }
  return out;
}

Component* Scene::findByType(const TypeInfo* type, size_t n) {
  // n counts down only on a match, as && stops earlier otherwise: n = 1 passes over the first
  // match and returns the second.
  for (Component* c : orderedComponents())
    if (!c->destroyed() && c->type() == type && n-- == 0) return c;
  return nullptr;
}

void Scene::activateComponent(Component& c) {
  if (!c.created_) {
    // Set before the call, so that a nested activation from inside onCreate can't run it a second
    // time.
    c.created_ = true;
    guardedCall(c, "onCreate", [&] { c.onCreate(); });
  }
  // Tested after onCreate, which may have disabled or destroyed the component or deactivated its
  // object. A disabled component on an active object thus gets onCreate but not yet onEnable.
  if (c.enabled_ && !c.enabledCalled_ && !c.destroyed_ && c.owner_->activeInHierarchy()) {
    c.enabledCalled_ = true;
    ++enables_;
    guardedCall(c, "onEnable", [&] { c.onEnable(); });
  }
}

void Scene::deactivateComponent(Component& c) {
  // Pairs each onDisable with an earlier onEnable; a component that was never enabled gets
  // neither.
  if (!c.enabledCalled_) return;
  c.enabledCalled_ = false;
  guardedCall(c, "onDisable", [&] { c.onDisable(); });
}

void Scene::start() {
  if (live_) return;
  // The reader set only the objects' own flags.
  for (SceneObject* o : allObjects())
    o->activeInHierarchy_ = o->activeSelf_ && !o->destroyed_ && (!o->parent_ || o->parent_->activeInHierarchy_);
  noteActivationChanged();
  live_ = true;
  // Snapshot: onCreate may create objects, which get their callbacks inside that call.
  std::vector<Component*> snapshot = orderedComponents();
  for (Component* c : snapshot) {
    // An earlier callback in this loop may have destroyed the component or switched its object
    // off. The pointer is still good to read, because destroyed objects stay in graveyard_.
    if (c->destroyed_ || !c->owner_->activeInHierarchy()) continue;
    activateComponent(*c);
  }
}

void Scene::unload() {
  std::vector<Component*> snapshot = orderedComponents();
  // A full pass of onDisable comes before the first onDestroy, so components can still reach each
  // other while they shut down.
  for (Component* c : snapshot)
    if (!c->destroyed_) deactivateComponent(*c);
  for (Component* c : snapshot)
    if (!c->destroyed_) {
      c->destroyed_ = true;
      guardedCall(*c, "onDestroy", [&] { c->onDestroy(); });
    }
  live_ = false;
  collectGarbage();
  roots_.clear();
  order_.clear();
  markOrderDirty();
}

void Scene::detach(SceneObject* obj, std::unique_ptr<SceneObject>& out) {
  auto& list = obj->parent_ ? obj->parent_->children_ : roots_;
  for (auto it = list.begin(); it != list.end(); ++it)
    if (it->get() == obj) {
      // Ownership passes to the caller, who must store it: setParent() puts it under the new
      // parent, destroyObject() into graveyard_. If obj is not in the list, out stays as it was.
      out = std::move(*it);
      list.erase(it);
      break;
    }
  obj->parent_ = nullptr;
  obj->transform().markWorldStale();
  markOrderDirty();
}

void Scene::destroyObject(SceneObject* obj) {
  std::vector<SceneObject*> all = obj->descendants();
  all.insert(all.begin(), obj);
  // onDisable runs for the whole tree before anything is marked dead, so handles into the tree
  // still work inside those callbacks.
  for (SceneObject* o : all) {
    for (auto& c : o->components_) {
      if (c->destroyed_) continue;
      if (live_) deactivateComponent(*c);
    }
  }
  noteActivationChanged();
  for (SceneObject* o : all) {
    o->destroyed_ = true;
    o->activeInHierarchy_ = false;
    for (auto& c : o->components_) {
      c->destroyed_ = true;
      c->markDead();
    }
    o->markDead();
  }
  std::unique_ptr<SceneObject> owned;
  detach(obj, owned);
  // Freeing here would pull the memory from under a component that destroys its own object from
  // one of its methods.
  if (owned) graveyard_.push_back(std::move(owned));
}

void Scene::collectGarbage() {
  if (graveyard_.empty()) return;
  // Working on a local list lets onDestroy destroy further objects: they go into the emptied
  // graveyard_ and wait for the next call.
  auto dead = std::move(graveyard_);
  graveyard_.clear();
  for (auto& tree : dead) {
    std::vector<SceneObject*> all = tree->descendants();
    all.insert(all.begin(), tree.get());
    for (SceneObject* o : all)
      for (auto& c : o->components_) guardedCall(*c, "onDestroy", [&] { c->onDestroy(); });
  }
  dead.clear();
}

}  // namespace lapline
