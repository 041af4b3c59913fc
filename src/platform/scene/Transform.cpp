/*
 * Computes world poses from local ones on demand. Reading a world value refreshes a stale cache,
 * which first asks the parent for its own and so may climb to the root. The setters store local
 * values only, converting a world pose through the parent's inverse, and then mark the subtree
 * stale.
 */
#include "platform/scene/Transform.h"

#include "platform/scene/SceneObject.h"

namespace lapline {

Transform* Transform::parent() const {
  SceneObject* p = owner_->parent();
  return p ? &p->transform() : nullptr;
}

void Transform::refresh() const {
  // The same operations in the same order as walking the chain each time, so cached values
  // are bit-for-bit the ones computed afresh.
  if (const Transform* p = parent()) {
    const World& pw = p->world();
    // A parent at x = 10 with scale 2 and no rotation puts a child at local x = 3 at 10 + 2 * 3 =
    // 16.
    world_.position = pw.position + pw.rotation * Vector3::scale(pw.scale, localPosition_);
    world_.rotation = pw.rotation * localRotation_;
    world_.scale = Vector3::scale(pw.scale, localScale_);
  } else {
    world_ = {localPosition_, localRotation_, localScale_};
  }
  stale_ = false;
}

void Transform::markWorldStale() {
  if (stale_) return;
  stale_ = true;
  for (size_t i = 0, n = owner_->childCount(); i < n; ++i) owner_->child(i)->transform().markWorldStale();
}

void Transform::setPosition(const Vector3& p) {
  const Transform* par = parent();
  localPosition_ = par ? par->inverseTransformPoint(p) : p;
  markWorldStale();
}

void Transform::setRotation(const Quaternion& r) {
  const Transform* par = parent();
  localRotation_ = (par ? par->rotation().inverse() * r : r).normalized();
  markWorldStale();
}

Vector3 Transform::transformPoint(const Vector3& local) const {
  Vector3 p = rotation() * Vector3::scale(lossyScale(), local);
  return position() + p;
}

Vector3 Transform::inverseTransformPoint(const Vector3& world) const {
  Vector3 d = rotation().inverse() * (world - position());
  Vector3 s = lossyScale();
  // An axis scaled to zero cannot be undone; dividing by 1 instead avoids a division by zero.
  auto safe = [](float v) { return v != 0.0f ? v : 1.0f; };
  return {d.x / safe(s.x), d.y / safe(s.y), d.z / safe(s.z)};
}

void Transform::lookAt(const Vector3& target, const Vector3& up) {
  Vector3 d = target - position();
  // Closer than about 1e-6 there is no usable direction, so the rotation is kept.
  if (d.sqrMagnitude() > 1e-12f) setRotation(Quaternion::lookRotation(d, up));
}

void Transform::rotate(const Vector3& eulerDegrees) {
  localRotation_ = (localRotation_ * Quaternion::euler(eulerDegrees)).normalized();
  markWorldStale();
}

}  // namespace lapline
