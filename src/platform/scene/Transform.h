#pragma once
#include "platform/core/Quaternion.h"
#include "platform/core/Vector3.h"

namespace lapline {

class SceneObject;

// Position, rotation and scale of a scene object relative to its parent. World values are
// computed from the parent chain when first asked for and kept until this transform or an
// ancestor changes (or the object moves to another parent), which marks the whole subtree.
// Invariant: a transform whose world values are stale has stale descendants only, so marking
// stops at the first one already marked.
class Transform {
 public:
  explicit Transform(SceneObject& owner) : owner_(&owner) {}

  SceneObject& gameObject() const { return *owner_; }
  Transform* parent() const;

  const Vector3& localPosition() const { return localPosition_; }
  const Quaternion& localRotation() const { return localRotation_; }
  const Vector3& localScale() const { return localScale_; }
  void setLocalPosition(const Vector3& p) {
    localPosition_ = p;
    markWorldStale();
  }
  void setLocalRotation(const Quaternion& r) {
    localRotation_ = r.normalized();
    markWorldStale();
  }
  void setLocalScale(const Vector3& s) {
    localScale_ = s;
    markWorldStale();
  }
  Vector3 localEulerAngles() const { return localRotation_.eulerAngles(); }
  void setLocalEulerAngles(const Vector3& e) {
    localRotation_ = Quaternion::euler(e);
    markWorldStale();
  }

  Vector3 position() const { return world().position; }
  Quaternion rotation() const { return world().rotation; }
  void setPosition(const Vector3& p);
  void setRotation(const Quaternion& r);
  Vector3 eulerAngles() const { return rotation().eulerAngles(); }
  void setEulerAngles(const Vector3& e) { setRotation(Quaternion::euler(e)); }
  // The product of the scales up the chain (ignores rotation skew, as scenes never need it).
  Vector3 lossyScale() const { return world().scale; }

  Vector3 forward() const { return rotation() * Vector3::forward(); }
  Vector3 right() const { return rotation() * Vector3::right(); }
  Vector3 up() const { return rotation() * Vector3::up(); }

  Vector3 transformPoint(const Vector3& local) const;
  Vector3 inverseTransformPoint(const Vector3& world) const;
  Vector3 transformDirection(const Vector3& local) const { return rotation() * local; }
  Vector3 inverseTransformDirection(const Vector3& world) const { return rotation().inverse() * world; }

  // Turns so that +Z points at `target`.
  void lookAt(const Vector3& target, const Vector3& up = Vector3::up());
  // Rotates by Euler degrees about the object's own axes.
  void rotate(const Vector3& eulerDegrees);

  // The world values of this transform and its descendants must be computed again (the
  // object moved to another parent).
  void markWorldStale();

 private:
  struct World {
    Vector3 position;
    Quaternion rotation;
    Vector3 scale = Vector3::one();
  };
  const World& world() const {
    if (stale_) refresh();
    return world_;
  }
  void refresh() const;

  SceneObject* owner_;
  Vector3 localPosition_;
  Quaternion localRotation_;
  Vector3 localScale_ = Vector3::one();
  mutable World world_;
  mutable bool stale_ = true;
};

}  // namespace lapline
