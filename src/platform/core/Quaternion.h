#pragma once
#include "platform/core/Vector3.h"

namespace lapline {

// Unit quaternion. Its numbers go to and from Bullet unchanged.
// Euler angles are degrees applied roll (Z), then pitch (X), then yaw (Y): q = qY · qX · qZ.
// A positive yaw turns +Z toward +X; a positive pitch turns +Z toward −Y (looks down).
struct Quaternion {
  float x = 0, y = 0, z = 0, w = 1;

  constexpr Quaternion() = default;
  constexpr Quaternion(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
  static constexpr Quaternion identity() { return {0, 0, 0, 1}; }

  static Quaternion euler(float pitchX, float yawY, float rollZ);
  static Quaternion euler(const Vector3& degrees) { return euler(degrees.x, degrees.y, degrees.z); }
  static Quaternion angleAxis(float degrees, const Vector3& axis);
  // Rotation whose +Z looks along `forward` and whose +Y is as close to `up` as it can be.
  static Quaternion lookRotation(const Vector3& forward, const Vector3& up = Vector3::up());
  // Normalised linear interpolation along the shorter arc, t clamped.
  static Quaternion nlerp(const Quaternion& a, const Quaternion& b, float t);
  // Spherical interpolation along the shorter arc, t clamped.
  static Quaternion slerp(const Quaternion& a, const Quaternion& b, float t);
  static float dot(const Quaternion& a, const Quaternion& b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
  // Angle between two rotations, degrees in [0, 180].
  static float angle(const Quaternion& a, const Quaternion& b);
  static Quaternion fromToRotation(const Vector3& from, const Vector3& to);

  // Euler angles in degrees, each in [0, 360).
  Vector3 eulerAngles() const;
  Quaternion inverse() const { return {-x, -y, -z, w}; }
  Quaternion normalized() const;

  Quaternion operator*(const Quaternion& o) const;
  Vector3 operator*(const Vector3& v) const;
  bool operator==(const Quaternion& o) const { return x == o.x && y == o.y && z == o.z && w == o.w; }
};

}  // namespace lapline
