#pragma once
#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/scene/SceneObject.h"

namespace lapline {

struct TypeInfo;

// One loaded scene: the root objects and the scene order of their components. A scene is
// "live" once the engine has started it; before that (while it is being read) no callback runs.
class Scene {
 public:
  Scene(std::string name, int buildIndex, std::string file);
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  const std::string& name() const { return name_; }
  int buildIndex() const { return buildIndex_; }
  const std::string& file() const { return file_; }
  bool live() const { return live_; }

  // A new empty object, at the root or as the last child of `parent`.
  SceneObject* createObject(std::string name, SceneObject* parent = nullptr);
  // Takes a detached tree (from the reader or a template), puts it under `parent` (or at the
  // root), and, in a live scene, runs onCreate / onEnable for what is active in it.
  // `beforeCallbacks` runs once the tree is in the scene, before any callback (the reader's
  // second pass resolves references there).
  SceneObject* adopt(std::unique_ptr<SceneObject> tree, SceneObject* parent = nullptr,
                     const std::function<void()>& beforeCallbacks = {});

  const std::vector<std::unique_ptr<SceneObject>>& roots() const { return roots_; }
  // By path of names ("/A/B", or "A/B" from the root); first match at each step.
  SceneObject* find(std::string_view path) const;
  // Every component in scene order: depth-first pre-order of objects, components in order.
  const std::vector<Component*>& orderedComponents();
  // The components of orderedComponents() whose class overrides `cb`, in the same order.
  const std::vector<Component*>& componentsWith(FrameCallback cb);
  // Every object in scene order.
  std::vector<SceneObject*> allObjects() const;

  // The first component of type T in scene order (on an object active in the hierarchy unless
  // told otherwise). Remembered per type until the scene's structure or activation changes, so
  // per-frame code may ask every frame.
  template <class T>
  T* findFirst(bool activeOnly = true) {
    // A number per type instead of a table keyed by type_index, whose hash and comparison read
    // the type's name: several behaviours ask every frame.
    const size_t type = typeSlot<T>();
    if (type >= firstFound_.size()) firstFound_.resize(type + 1);
    FirstFound& slot = firstFound_[type][activeOnly ? 1 : 0];
    if (slot.version == version_ && slot.version != 0) return static_cast<T*>(slot.found);
    T* found = nullptr;
    for (Component* c : orderedComponents())
      if (!c->destroyed() && (!activeOnly || c->gameObject().activeInHierarchy()))
        if ((found = componentCast<T>(c))) break;
    slot = {version_, found};
    return found;
  }
  template <class T>
  std::vector<T*> findAll(bool activeOnly = true) {
    std::vector<T*> out;
    for (Component* c : orderedComponents())
      if (!c->destroyed() && (!activeOnly || c->gameObject().activeInHierarchy()))
        if (auto* t = componentCast<T>(c)) out.push_back(t);
    return out;
  }
  // The n-th (from 0) component of exactly this registered type in scene order, active or not.
  Component* findByType(const TypeInfo* type, size_t n = 0);

  // Engine only.
  void start();    // goes live: onCreate then onEnable for every active component, in scene order
  void unload();   // onDisable, onDestroy, then frees everything
  void collectGarbage();  // frees objects destroyed during the frame
  void markOrderDirty() {
    orderDirty_ = true;
    ++version_;
  }
  // Counts every change of the tree, of its components or of what is active in the hierarchy;
  // a lookup remembered at one value holds while the value stays.
  uint64_t version() const { return version_; }
  void noteActivationChanged() { ++version_; }
  // Counts every onEnable: while it stands still, no component has become due its first frame.
  uint64_t enables() const { return enables_; }
  // A number no other scene of this run has: tells a newly loaded scene from the one before,
  // even at the same address.
  uint64_t serial() const { return serial_; }
  void destroyObject(SceneObject* obj);

 private:
  friend class SceneObject;
  friend class SceneReader;
  friend class Component;
  void activateComponent(Component& c);
  void deactivateComponent(Component& c);
  void detach(SceneObject* obj, std::unique_ptr<SceneObject>& out);

  std::string name_;
  int buildIndex_;
  std::string file_;
  bool live_ = false;
  std::vector<std::unique_ptr<SceneObject>> roots_;
  std::vector<std::unique_ptr<SceneObject>> graveyard_;
  std::vector<Component*> order_;
  bool orderDirty_ = true;
  uint64_t orderBuilds_ = 0;  // how many times order_ was rebuilt
  struct WithCallback {
    uint64_t orderBuild = 0;  // the order_ this list was filtered from; 0: never
    std::vector<Component*> components;
  };
  std::array<WithCallback, kFrameCallbacks> withCallback_;
  uint64_t version_ = 1;
  uint64_t enables_ = 0;
  uint64_t serial_;
  struct FirstFound {
    uint64_t version = 0;
    void* found = nullptr;  // a T* of the slot's type
  };
  std::vector<std::array<FirstFound, 2>> firstFound_;  // by typeSlot
  static size_t nextTypeSlot() {
    static std::atomic<size_t> next{0};
    return next++;
  }
  template <class T>
  static size_t typeSlot() {
    static const size_t slot = nextTypeSlot();
    return slot;
  }
};

}  // namespace lapline
