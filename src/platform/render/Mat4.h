#pragma once
#include <cmath>

#include "platform/core/Quaternion.h"
#include "platform/core/Vector3.h"

namespace lapline {

// A 4×4 matrix, column-major as GL reads it: m[c * 4 + r]. Points are columns (M · p).
// World space is the scene's: +X right, +Y up, +Z forward (a left-handed frame); the view
// matrix keeps +Z forward and the projections map it to GL's clip space.
struct Mat4 {
  float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

  float& at(int r, int c) { return m[c * 4 + r]; }
  float at(int r, int c) const { return m[c * 4 + r]; }

  static Mat4 identity() { return {}; }

  Mat4 operator*(const Mat4& o) const {
    Mat4 out;
    for (int c = 0; c < 4; ++c)
      for (int r = 0; r < 4; ++r) {
        float s = 0;
        for (int k = 0; k < 4; ++k) s += at(r, k) * o.at(k, c);
        out.at(r, c) = s;
      }
    return out;
  }
  Vector3 point(const Vector3& p) const {
    return {at(0, 0) * p.x + at(0, 1) * p.y + at(0, 2) * p.z + at(0, 3),
            at(1, 0) * p.x + at(1, 1) * p.y + at(1, 2) * p.z + at(1, 3),
            at(2, 0) * p.x + at(2, 1) * p.y + at(2, 2) * p.z + at(2, 3)};
  }
  Vector3 direction(const Vector3& d) const {
    return {at(0, 0) * d.x + at(0, 1) * d.y + at(0, 2) * d.z, at(1, 0) * d.x + at(1, 1) * d.y + at(1, 2) * d.z,
            at(2, 0) * d.x + at(2, 1) * d.y + at(2, 2) * d.z};
  }

  // Translation · rotation · scale, as a transform composes its local pose.
  static Mat4 trs(const Vector3& t, const Quaternion& q, const Vector3& s) {
    Mat4 o;
    Vector3 cx = q * Vector3(s.x, 0, 0), cy = q * Vector3(0, s.y, 0), cz = q * Vector3(0, 0, s.z);
    o.at(0, 0) = cx.x; o.at(1, 0) = cx.y; o.at(2, 0) = cx.z;
    o.at(0, 1) = cy.x; o.at(1, 1) = cy.y; o.at(2, 1) = cy.z;
    o.at(0, 2) = cz.x; o.at(1, 2) = cz.y; o.at(2, 2) = cz.z;
    o.at(0, 3) = t.x; o.at(1, 3) = t.y; o.at(2, 3) = t.z;
    return o;
  }
  // The view matrix of an eye at `pos` turned by `rot`: camera space has +Z forward.
  static Mat4 view(const Vector3& pos, const Quaternion& rot) {
    Vector3 r = rot * Vector3::right(), u = rot * Vector3::up(), f = rot * Vector3::forward();
    Mat4 o;
    o.at(0, 0) = r.x; o.at(0, 1) = r.y; o.at(0, 2) = r.z; o.at(0, 3) = -Vector3::dot(r, pos);
    o.at(1, 0) = u.x; o.at(1, 1) = u.y; o.at(1, 2) = u.z; o.at(1, 3) = -Vector3::dot(u, pos);
    o.at(2, 0) = f.x; o.at(2, 1) = f.y; o.at(2, 2) = f.z; o.at(2, 3) = -Vector3::dot(f, pos);
    return o;
  }
  // Perspective for a +Z-forward camera space into GL clip space (depth −1 at near, 1 at far).
  static Mat4 perspective(float fovYDegrees, float aspect, float n, float f) {
    float t = 1.0f / std::tan(fovYDegrees * 3.14159265f / 360.0f);
    Mat4 o;
    o.at(0, 0) = t / aspect;
    o.at(1, 1) = t;
    o.at(2, 2) = (f + n) / (f - n);
    o.at(2, 3) = -2.0f * f * n / (f - n);
    o.at(3, 2) = 1.0f;
    o.at(3, 3) = 0.0f;
    return o;
  }
  // Orthographic box of half height `halfHeight` (a +Z-forward camera space).
  static Mat4 orthographic(float halfHeight, float aspect, float n, float f) {
    Mat4 o;
    o.at(0, 0) = 1.0f / (halfHeight * aspect);
    o.at(1, 1) = 1.0f / halfHeight;
    o.at(2, 2) = 2.0f / (f - n);
    o.at(2, 3) = -(f + n) / (f - n);
    return o;
  }
  // General inverse; a singular matrix gives the identity.
  Mat4 inverse() const;
};

inline Mat4 Mat4::inverse() const {
  const float* a = m;
  float inv[16];
  inv[0] = a[5] * a[10] * a[15] - a[5] * a[11] * a[14] - a[9] * a[6] * a[15] + a[9] * a[7] * a[14] + a[13] * a[6] * a[11] - a[13] * a[7] * a[10];
  inv[4] = -a[4] * a[10] * a[15] + a[4] * a[11] * a[14] + a[8] * a[6] * a[15] - a[8] * a[7] * a[14] - a[12] * a[6] * a[11] + a[12] * a[7] * a[10];
  inv[8] = a[4] * a[9] * a[15] - a[4] * a[11] * a[13] - a[8] * a[5] * a[15] + a[8] * a[7] * a[13] + a[12] * a[5] * a[11] - a[12] * a[7] * a[9];
  inv[12] = -a[4] * a[9] * a[14] + a[4] * a[10] * a[13] + a[8] * a[5] * a[14] - a[8] * a[6] * a[13] - a[12] * a[5] * a[10] + a[12] * a[6] * a[9];
  inv[1] = -a[1] * a[10] * a[15] + a[1] * a[11] * a[14] + a[9] * a[2] * a[15] - a[9] * a[3] * a[14] - a[13] * a[2] * a[11] + a[13] * a[3] * a[10];
  inv[5] = a[0] * a[10] * a[15] - a[0] * a[11] * a[14] - a[8] * a[2] * a[15] + a[8] * a[3] * a[14] + a[12] * a[2] * a[11] - a[12] * a[3] * a[10];
  inv[9] = -a[0] * a[9] * a[15] + a[0] * a[11] * a[13] + a[8] * a[1] * a[15] - a[8] * a[3] * a[13] - a[12] * a[1] * a[11] + a[12] * a[3] * a[9];
  inv[13] = a[0] * a[9] * a[14] - a[0] * a[10] * a[13] - a[8] * a[1] * a[14] + a[8] * a[2] * a[13] + a[12] * a[1] * a[10] - a[12] * a[2] * a[9];
  inv[2] = a[1] * a[6] * a[15] - a[1] * a[7] * a[14] - a[5] * a[2] * a[15] + a[5] * a[3] * a[14] + a[13] * a[2] * a[7] - a[13] * a[3] * a[6];
  inv[6] = -a[0] * a[6] * a[15] + a[0] * a[7] * a[14] + a[4] * a[2] * a[15] - a[4] * a[3] * a[14] - a[12] * a[2] * a[7] + a[12] * a[3] * a[6];
  inv[10] = a[0] * a[5] * a[15] - a[0] * a[7] * a[13] - a[4] * a[1] * a[15] + a[4] * a[3] * a[13] + a[12] * a[1] * a[7] - a[12] * a[3] * a[5];
  inv[14] = -a[0] * a[5] * a[14] + a[0] * a[6] * a[13] + a[4] * a[1] * a[14] - a[4] * a[2] * a[13] - a[12] * a[1] * a[6] + a[12] * a[2] * a[5];
  inv[3] = -a[1] * a[6] * a[11] + a[1] * a[7] * a[10] + a[5] * a[2] * a[11] - a[5] * a[3] * a[10] - a[9] * a[2] * a[7] + a[9] * a[3] * a[6];
  inv[7] = a[0] * a[6] * a[11] - a[0] * a[7] * a[10] - a[4] * a[2] * a[11] + a[4] * a[3] * a[10] + a[8] * a[2] * a[7] - a[8] * a[3] * a[6];
  inv[11] = -a[0] * a[5] * a[11] + a[0] * a[7] * a[9] + a[4] * a[1] * a[11] - a[4] * a[3] * a[9] - a[8] * a[1] * a[7] + a[8] * a[3] * a[5];
  inv[15] = a[0] * a[5] * a[10] - a[0] * a[6] * a[9] - a[4] * a[1] * a[10] + a[4] * a[2] * a[9] + a[8] * a[1] * a[6] - a[8] * a[2] * a[5];
  float det = a[0] * inv[0] + a[1] * inv[4] + a[2] * inv[8] + a[3] * inv[12];
  Mat4 o;
  if (std::fabs(det) < 1e-20f) return o;
  for (int i = 0; i < 16; ++i) o.m[i] = inv[i] / det;
  return o;
}

}  // namespace lapline
