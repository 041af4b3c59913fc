#include "platform/scene/Transform.h"

#include "platform/scene/SceneObject.h"

namespace lapline {

Transform* Transform::parent() const {
  SceneObject* p = owner_->parent();
  return p ? &p->transform() : nullptr;
}

Vector3 Transform::position() const {
  const Transform* p = parent();
  return p ? p->transformPoint(localPosition_) : localPosition_;
}

Quaternion Transform::rotation() const {
  const Transform* p = parent();
  return p ? p->rotation() * localRotation_ : localRotation_;
}

Vector3 Transform::lossyScale() const {
  const Transform* p = parent();
  return p ? Vector3::scale(p->lossyScale(), localScale_) : localScale_;
}

void Transform::setPosition(const Vector3& p) {
  const Transform* par = parent();
  localPosition_ = par ? par->inverseTransformPoint(p) : p;
}

void Transform::setRotation(const Quaternion& r) {
  const Transform* par = parent();
  localRotation_ = (par ? par->rotation().inverse() * r : r).normalized();
}

Vector3 Transform::transformPoint(const Vector3& local) const {
  Vector3 p = rotation() * Vector3::scale(lossyScale(), local);
  return position() + p;
}

Vector3 Transform::inverseTransformPoint(const Vector3& world) const {
  Vector3 d = rotation().inverse() * (world - position());
  Vector3 s = lossyScale();
  auto safe = [](float v) { return v != 0.0f ? v : 1.0f; };
  return {d.x / safe(s.x), d.y / safe(s.y), d.z / safe(s.z)};
}

void Transform::lookAt(const Vector3& target, const Vector3& up) {
  Vector3 d = target - position();
  if (d.sqrMagnitude() > 1e-12f) setRotation(Quaternion::lookRotation(d, up));
}

void Transform::rotate(const Vector3& eulerDegrees) {
  localRotation_ = (localRotation_ * Quaternion::euler(eulerDegrees)).normalized();
}

}  // namespace lapline
