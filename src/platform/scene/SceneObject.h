#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/scene/Component.h"
#include "platform/scene/ComponentCast.h"
#include "platform/scene/Object.h"
#include "platform/scene/Transform.h"

namespace lapline {

class Scene;
struct TypeInfo;

// A node of the scene tree: name, tag, layer, own active flag, transform, ordered children and
// ordered components. Children and components are owned here; the scene owns the roots.
class SceneObject : public Object {
 public:
  explicit SceneObject(std::string name = "Object");
  ~SceneObject() override;

  const std::string& name() const { return name_; }
  void setName(std::string n) { name_ = std::move(n); }
  const std::string& tag() const { return tag_; }
  void setTag(std::string t) { tag_ = std::move(t); }
  bool compareTag(std::string_view t) const { return tag_ == t; }
  int layer() const { return layer_; }
  void setLayer(int l) { layer_ = l; }

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  // Sets the object's own flag; components below that become active or inactive get their
  // onCreate / onEnable / onDisable at once, inside this call.
  void setActive(bool on);

  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }
  Scene* scene() const { return scene_; }
  SceneObject* parent() const { return parent_; }
  size_t childCount() const { return children_.size(); }
  SceneObject* child(size_t i) const { return i < children_.size() ? children_[i].get() : nullptr; }
  // First child with this name, or null.
  SceneObject* findChild(std::string_view name) const;
  // Depth-first pre-order of everything below this object (not including it).
  std::vector<SceneObject*> descendants() const;
  // Moves this object under `newParent` (null: the scene's root), as the last child.
  // With worldPositionStays the world pose is kept, else the local pose.
  void setParent(SceneObject* newParent, bool worldPositionStays = true);
  // Moves this object after its siblings, so that it comes last in scene order among them:
  // its widgets are drawn over theirs and take the pointer first.
  void setAsLastSibling();
  // Absolute path of names from the scene root, e.g. "/Canvas/Menu".
  std::string path() const;

  // Adds a component; on a live, active object it gets onCreate and onEnable at once.
  template <class T>
  T* addComponent() {
    auto c = Component::make<T>();
    T* raw = c.get();
    attach(std::move(c));
    return raw;
  }
  Component* addComponent(std::unique_ptr<Component> c) { return attach(std::move(c)); }

  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
  template <class T>
  T* getComponent() const {
    for (auto& c : components_)
      if (!c->destroyed())
        if (auto* t = componentCast<T>(c.get())) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> getComponents() const {
    std::vector<T*> out;
    for (auto& c : components_)
      if (!c->destroyed())
        if (auto* t = componentCast<T>(c.get())) out.push_back(t);
    return out;
  }
  // First component of T on this object or below, depth-first; inactive objects are skipped
  // unless includeInactive.
  template <class T>
  T* getComponentInChildren(bool includeInactive = false) const {
    if (auto* t = getComponent<T>(); t && (includeInactive || activeInHierarchy_)) return t;
    for (auto& ch : children_)
      if (auto* t = ch->getComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
  }
  template <class T>
  T* getComponentInParent() const {
    for (const SceneObject* o = this; o; o = o->parent_)
      if (auto* t = o->getComponent<T>()) return t;
    return nullptr;
  }
  Component* getComponentOfType(const TypeInfo* type) const;

  // Destroys this object and everything below it: onDisable now, handles read empty now,
  // the memory goes at the end of the frame.
  void destroy();
  bool destroyed() const { return destroyed_; }

 private:
  friend class Scene;
  friend class SceneReader;
  Component* attach(std::unique_ptr<Component> c);
  void refreshHierarchy();
  void setSceneRecursive(Scene* s);

  std::string name_;
  std::string tag_ = "Untagged";
  int layer_ = 0;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = true;
  bool destroyed_ = false;
  Transform transform_;
  Scene* scene_ = nullptr;
  SceneObject* parent_ = nullptr;
  std::vector<std::unique_ptr<SceneObject>> children_;
  std::vector<std::unique_ptr<Component>> components_;
};

template <class T>
T* Component::getComponent() const {
  return owner_ ? owner_->getComponent<T>() : nullptr;
}

}  // namespace lapline
