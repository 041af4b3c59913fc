#pragma once
#include <algorithm>

#include "platform/render/Mat4.h"

namespace lapline::gl {

// The six planes of a view-projection's clip volume, for testing world boxes against it.
struct Frustum {
  float p[6][4];
  explicit Frustum(const Mat4& vp) {
    for (int i = 0; i < 3; ++i)
      for (int s = 0; s < 2; ++s) {
        float sign = s ? -1.0f : 1.0f;
        float* q = p[i * 2 + s];
        for (int c = 0; c < 4; ++c) q[c] = vp.at(3, c) + sign * vp.at(i, c);
      }
  }
  bool overlaps(const Vector3& mn, const Vector3& mx) const {
    for (const auto& q : p) {
      Vector3 v{q[0] >= 0 ? mx.x : mn.x, q[1] >= 0 ? mx.y : mn.y, q[2] >= 0 ? mx.z : mn.z};
      if (q[0] * v.x + q[1] * v.y + q[2] * v.z + q[3] < 0) return false;
    }
    return true;
  }
};

inline bool overlapsBox(const Vector3& amn, const Vector3& amx, const Vector3& bmn, const Vector3& bmx) {
  return amn.x <= bmx.x && bmn.x <= amx.x && amn.y <= bmx.y && bmn.y <= amx.y && amn.z <= bmx.z && bmn.z <= amx.z;
}

// The mesh's own bounds as a box in the world: a unit cube under this matrix stands in for a
// detailed mesh where its outline is all that shows (the minimap, the shadow of a wheel).
inline Mat4 boundsBox(const Mat4& world, const Vector3& mn, const Vector3& mx) {
  Vector3 size = mx - mn;
  return world * Mat4::trs((mn + mx) * 0.5f, Quaternion::identity(),
                           {std::max(size.x, 0.01f), std::max(size.y, 0.01f), std::max(size.z, 0.01f)});
}

inline constexpr int kProxyTriangles = 64;  // meshes above this may be drawn as their bounds box
inline constexpr float kSmallPart = 1.3f;   // metres: a part this small casts its box's shadow

}  // namespace lapline::gl
