#pragma once
#include <algorithm>
#include <cmath>

namespace lapline::Mathf {

inline constexpr float PI = 3.14159265358979323846f;
inline constexpr float Deg2Rad = PI / 180.0f;
inline constexpr float Rad2Deg = 180.0f / PI;

inline float clamp(float v, float lo, float hi) { return std::min(std::max(v, lo), hi); }
inline int clamp(int v, int lo, int hi) { return std::min(std::max(v, lo), hi); }
inline float clamp01(float v) { return clamp(v, 0.0f, 1.0f); }
// Clamped linear interpolation.
inline float lerp(float a, float b, float t) { return a + (b - a) * clamp01(t); }
inline float lerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
inline float inverseLerp(float a, float b, float v) { return a != b ? clamp01((v - a) / (b - a)) : 0.0f; }
inline float moveTowards(float current, float target, float maxDelta) {
  if (std::fabs(target - current) <= maxDelta) return target;
  return current + (target > current ? maxDelta : -maxDelta);
}
inline float sign(float v) { return v >= 0 ? 1.0f : -1.0f; }
inline float atan2(float y, float x) { return std::atan2(y, x); }
inline bool approximately(float a, float b) {
  return std::fabs(b - a) < std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)), 1e-6f);
}

// t wrapped into [0, length).
float repeat(float t, float length);
// to × s + from × (1 − s), t clamped to [0, 1], s = 3t² − 2t³.
float smoothStep(float from, float to, float t);
// Shortest signed difference from current to target, degrees in (−180, 180].
float deltaAngle(float current, float target);
float lerpAngle(float a, float b, float t);
// Critically damped spring toward the target angle (degrees), taken along the shortest way.
// ω = 2 / smoothTime, x = ω·dt, e = 1 / (1 + x + 0.48x² + 0.235x³); no speed limit.
// `velocity` (degrees per second) is carried between calls by the caller. Like every such
// spring it does not overshoot: a step that would pass the target stops on it.
float smoothDampAngle(float current, float target, float& velocity, float smoothTime, float deltaTime);
float smoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime);

}  // namespace lapline::Mathf
