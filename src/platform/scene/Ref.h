#pragma once
#include <string>
#include <string_view>

#include "platform/core/GameError.h"
#include "platform/scene/Object.h"
#include "platform/scene/SceneObject.h"

namespace lapline {

class Scene;

// A designer-set reference to a scene object by path of names. "/A/B" is absolute in the
// scene; "A/B" is relative to `base` (a template instance's root). Resolved when the tree is
// created; one that resolves to nothing then is tried again each time it is read, so a scene
// can refer to an object created later (e.g. "/PlayerCar").
class RefBase {
 public:
  RefBase() = default;
  const std::string& path() const { return path_; }
  const std::string& fieldName() const { return field_; }
  bool isSet() const { return !path_.empty() || explicit_; }
  // Set by the reader.
  void setPath(std::string path, SceneObject* base, std::string field) {
    path_ = std::move(path);
    base_.set(base);
    field_ = std::move(field);
    cached_.reset();
    explicit_ = false;
  }
  void clear() {
    path_.clear();
    cached_.reset();
    explicit_ = false;
  }
  // The object the path names now, or null. `scene` null means the active scene.
  SceneObject* resolveObject(Scene* scene = nullptr) const;
  // For the reader, which resolves a whole tree's references at once: the object the path
  // names (null: tried again when read), and the object a relative path starts from.
  void resolvedTo(SceneObject* o) const { cached_.set(o); }
  SceneObject* base() const { return base_.get(); }

 protected:
  void setObject(SceneObject* o) {
    cached_.set(o);
    explicit_ = o != nullptr;
    if (!o) path_.clear();
  }
  SceneObject* cachedObject() const { return cached_.get(); }
  [[noreturn]] void throwMissing(const char* what) const;

  std::string path_;
  std::string field_;
  Handle<SceneObject> base_;
  mutable Handle<SceneObject> cached_;
  bool explicit_ = false;  // set by code, not by path: never re-resolved
};

// Reference to a scene object (T = SceneObject) or to the first component of T on the named
// object. get() throws MissingReference when there is nothing; tryGet() returns null.
template <class T>
class Ref : public RefBase {
 public:
  Ref() = default;
  Ref(T* p) { set(p); }  // NOLINT
  void set(T* p) {
    if constexpr (std::is_same_v<T, SceneObject>) setObject(p);
    else setObject(p ? &p->gameObject() : nullptr);
  }
  T* tryGet(Scene* scene = nullptr) const {
    SceneObject* o = cachedObject();
    if (!o && !explicit_ && !path_.empty()) o = resolveObject(scene);
    if (!o) return nullptr;
    if constexpr (std::is_same_v<T, SceneObject>) return o;
    else return o->getComponent<T>();
  }
  T* get() const {
    if (T* p = tryGet()) return p;
    throwMissing(std::is_same_v<T, SceneObject> ? "object" : "component");
  }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return tryGet() != nullptr; }
};

}  // namespace lapline
