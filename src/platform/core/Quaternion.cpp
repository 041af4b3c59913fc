/*
 * Builds, combines, interpolates and decomposes rotations. The euler builder multiplies three
 * axis-angle turns, and eulerAngles undoes that same order through rotation matrix entries, so the
 * two must change together. The interpolations, lookRotation and fromToRotation normalise what
 * they compute; products do not, so long chains of them can drift from unit length.
 */
#include "platform/core/Quaternion.h"

#include <cmath>

#include "platform/core/Mathf.h"

namespace lapline {

// The quaternion stores half the angle: 90° about +Y gives h = 45° and (0, 0.707, 0, 0.707).
Quaternion Quaternion::angleAxis(float degrees, const Vector3& axis) {
  Vector3 n = axis.normalized();
  float h = degrees * Mathf::Deg2Rad * 0.5f;
  float s = std::sin(h);
  return {n.x * s, n.y * s, n.z * s, std::cos(h)};
}

Quaternion Quaternion::euler(float pitchX, float yawY, float rollZ) {
  return angleAxis(yawY, Vector3::up()) * angleAxis(pitchX, Vector3::right()) * angleAxis(rollZ, Vector3::forward());
}

// Order matters: (a * b) turns a vector by b first, then by a.
Quaternion Quaternion::operator*(const Quaternion& o) const {
  return {w * o.x + x * o.w + y * o.z - z * o.y,
          w * o.y - x * o.z + y * o.w + z * o.x,
          w * o.z + x * o.y - y * o.x + z * o.w,
          w * o.w - x * o.x - y * o.y - z * o.z};
}

// Holds for unit quaternions only; t is the shared term 2(q×v), which saves building a matrix.
Vector3 Quaternion::operator*(const Vector3& v) const {
  // v' = v + 2w(q×v) + 2q×(q×v)
  Vector3 q{x, y, z};
  Vector3 t = Vector3::cross(q, v) * 2.0f;
  return v + t * w + Vector3::cross(q, t);
}

Quaternion Quaternion::normalized() const {
  float m = std::sqrt(x * x + y * y + z * z + w * w);
  if (m < 1e-12f) return identity();
  return {x / m, y / m, z / m, w / m};
}

Vector3 Quaternion::eulerAngles() const {
  // Rotation matrix entries of R = Ry·Rx·Rz that decide the three angles.
  float m02 = 2 * (x * z + w * y);
  float m12 = 2 * (y * z - w * x);
  float m22 = 1 - 2 * (x * x + y * y);
  float m10 = 2 * (x * y + w * z);
  float m11 = 1 - 2 * (x * x + z * z);
  float m00 = 1 - 2 * (y * y + z * z);
  float m20 = 2 * (x * z - w * y);
  // -m12 is the sine of the pitch; rounding can push it just past ±1, where asin would return NaN.
  float sx = Mathf::clamp(-m12, -1.0f, 1.0f);
  float ex = std::asin(sx);
  float ey, ez;
  // Away from ±90° pitch, its cosine scales both arguments of each atan2 and cancels out. Within
  // about 0.26° of ±90° yaw and roll turn about the same axis, so roll is set to 0 and yaw carries
  // the whole turn.
  if (std::fabs(sx) < 0.99999f) {
    ey = std::atan2(m02, m22);
    ez = std::atan2(m10, m11);
  } else {
    ey = std::atan2(-m20, m00);
    ez = 0;
  }
  auto wrap = [](float rad) {
    float d = Mathf::repeat(rad * Mathf::Rad2Deg, 360.0f);
    return d >= 360.0f ? 0.0f : d;
  };
  return {wrap(ex), wrap(ey), wrap(ez)};
}

Quaternion Quaternion::lookRotation(const Vector3& forward, const Vector3& up) {
  Vector3 f = forward.normalized();
  if (f.sqrMagnitude() < 1e-12f) return identity();
  Vector3 r = Vector3::cross(up, f);
  if (r.sqrMagnitude() < 1e-12f) {
    // Looking straight along `up`: any right axis will do.
    r = Vector3::cross(std::fabs(f.y) < 0.9f ? Vector3::up() : Vector3::forward(), f);
  }
  r = r.normalized();
  // f and r are perpendicular unit vectors, so u is already unit length.
  Vector3 u = Vector3::cross(f, r);
  // Columns r, u, f form the rotation matrix.
  float m00 = r.x, m01 = u.x, m02 = f.x;
  float m10 = r.y, m11 = u.y, m12 = f.y;
  float m20 = r.z, m21 = u.z, m22 = f.z;
  float trace = m00 + m11 + m22;
  Quaternion q;
  // Each branch divides by s, four times the component it takes from the diagonal, and picks one
  // that is well away from zero. Looking along -Z gives trace -1 and m11 = 1, so s = 4 and y = 1.
  if (trace > 0) {
    float s = std::sqrt(trace + 1.0f) * 2;
    q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
  } else if (m00 > m11 && m00 > m22) {
    float s = std::sqrt(1.0f + m00 - m11 - m22) * 2;
    q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
  } else if (m11 > m22) {
    float s = std::sqrt(1.0f + m11 - m00 - m22) * 2;
    q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
  } else {
    float s = std::sqrt(1.0f + m22 - m00 - m11) * 2;
    q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
  }
  return q.normalized();
}

Quaternion Quaternion::nlerp(const Quaternion& a, const Quaternion& b, float t) {
  t = Mathf::clamp01(t);
  // q and -q are the same rotation; flipping b when the dot is negative takes the shorter arc.
  float sgn = dot(a, b) < 0 ? -1.0f : 1.0f;
  Quaternion r{a.x + (sgn * b.x - a.x) * t, a.y + (sgn * b.y - a.y) * t, a.z + (sgn * b.z - a.z) * t,
               a.w + (sgn * b.w - a.w) * t};
  return r.normalized();
}

Quaternion Quaternion::slerp(const Quaternion& a, const Quaternion& b0, float t) {
  t = Mathf::clamp01(t);
  Quaternion b = b0;
  float d = dot(a, b);
  if (d < 0) {
    d = -d;
    b = {-b.x, -b.y, -b.z, -b.w};
  }
  // sin(theta) nears zero for rotations under about 3.6° apart, so the division below would lose
  // precision.
  if (d > 0.9995f) return nlerp(a, b, t);
  float theta = std::acos(d);
  float s = std::sin(theta);
  float wa = std::sin((1 - t) * theta) / s;
  float wb = std::sin(t * theta) / s;
  return Quaternion{a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb}.normalized();
}

// The dot is the cosine of half the angle, hence the doubling: 0.7071 gives 45°, then 90°. The
// absolute value makes q and -q count as equal.
float Quaternion::angle(const Quaternion& a, const Quaternion& b) {
  float d = std::fabs(dot(a, b));
  return d > 0.999999f ? 0.0f : std::acos(std::min(d, 1.0f)) * 2.0f * Mathf::Rad2Deg;
}

Quaternion Quaternion::fromToRotation(const Vector3& from, const Vector3& to) {
  Vector3 f = from.normalized(), t = to.normalized();
  float d = Vector3::dot(f, t);
  if (d > 0.999999f) return identity();
  // Opposite directions have no usable cross product, so a perpendicular axis is chosen, with up
  // standing in when f lies along X.
  if (d < -0.999999f) {
    Vector3 axis = Vector3::cross(Vector3::right(), f);
    if (axis.sqrMagnitude() < 1e-6f) axis = Vector3::cross(Vector3::up(), f);
    return angleAxis(180.0f, axis);
  }
  Vector3 c = Vector3::cross(f, t);
  // Adding 1 to the cosine halves the angle without trigonometry: +X to +Y gives (0, 0, 1, 1),
  // normalised to 90° about Z.
  return Quaternion{c.x, c.y, c.z, 1.0f + d}.normalized();
}

}  // namespace lapline
