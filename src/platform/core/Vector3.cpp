/*
 * Holds the vector helpers that clamp their input or guard against near-zero lengths.
 */
#include "platform/core/Vector3.h"

#include "platform/core/Mathf.h"

namespace lapline {

Vector3 Vector3::lerp(const Vector3& a, const Vector3& b, float t) { return lerpUnclamped(a, b, Mathf::clamp01(t)); }

float Vector3::angle(const Vector3& a, const Vector3& b) {
  float denom = std::sqrt(a.sqrMagnitude() * b.sqrMagnitude());
  if (denom < 1e-15f) return 0.0f;
  // Rounding can carry the cosine past ±1, where acos returns NaN.
  return std::acos(Mathf::clamp(dot(a, b) / denom, -1.0f, 1.0f)) * Mathf::Rad2Deg;
}

Vector3 Vector3::projectOnPlane(const Vector3& v, const Vector3& normal) {
  float n2 = normal.sqrMagnitude();
  if (n2 < 1e-12f) return v;
  // Dividing by n2 allows a normal of any length: (1, 2, 3) against (0, 2, 0) gives (1, 0, 3).
  return v - normal * (dot(v, normal) / n2);
}

Vector3 Vector3::moveTowards(const Vector3& current, const Vector3& target, float maxDelta) {
  Vector3 d = target - current;
  float m = d.magnitude();
  if (m <= maxDelta || m == 0.0f) return target;
  return current + d / m * maxDelta;
}

}  // namespace lapline
