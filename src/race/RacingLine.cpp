#include "race/RacingLine.h"

#include <algorithm>
#include <cmath>

namespace lapline {
namespace {

constexpr float kBehind = 50.0f, kAhead = 150.0f;  // m searched around the hint
constexpr float kLostDistance = 30.0f;             // m off the line before a whole search

Vector3 flat(const Vector3& v) { return {v.x, 0, v.z}; }

}  // namespace

RacingLine::RacingLine(std::vector<Vector3> points) {
  for (const Vector3& p : points)
    if (points_.empty() || (flat(p) - flat(points_.back())).sqrMagnitude() > 1e-6f) points_.push_back(flat(p));
  if (points_.size() > 1 && (points_.front() - points_.back()).sqrMagnitude() < 1e-6f) points_.pop_back();
  if (points_.size() < 2) {
    points_.clear();
    return;
  }
  float s = 0;
  for (size_t i = 0; i < points_.size(); ++i) {
    start_.push_back(s);
    s += (points_[(i + 1) % points_.size()] - points_[i]).magnitude();
  }
  length_ = s;
}

RacingLine::Hit RacingLine::nearestOn(size_t i, const Vector3& p, float t0, float t1) const {
  const Vector3& a = points_[i];
  const Vector3 ab = points_[(i + 1) % points_.size()] - a;
  const float len2 = ab.sqrMagnitude();
  const float t = len2 > 0 ? std::clamp(Vector3::dot(flat(p) - a, ab) / len2, t0, t1) : 0.0f;
  const Vector3 q = a + ab * t;
  float s = start_[i] + t * std::sqrt(len2);
  if (s >= length_) s -= length_;
  return {s, (flat(p) - q).sqrMagnitude()};
}

float RacingLine::project(const Vector3& p) const {
  if (!valid()) return 0;
  Hit best{0, INFINITY};
  for (size_t i = 0; i < points_.size(); ++i)
    if (Hit h = nearestOn(i, p); h.distance2 < best.distance2) best = h;
  return best.s;
}

float RacingLine::project(const Vector3& p, float near) const {
  constexpr float kWindow = kBehind + kAhead;
  if (!valid()) return 0;
  if (length_ <= kWindow) return project(p);
  Hit best{0, INFINITY};
  const float windowStart = near - kBehind;
  for (size_t i = 0; i < points_.size(); ++i) {
    const float len = (i + 1 < points_.size() ? start_[i + 1] : length_) - start_[i];
    if (len <= 0) continue;
    // The segment in the window's own measure, where the window is [0, kWindow].
    float from = ahead(windowStart, start_[i]);
    if (from + len > length_) from -= length_;  // it starts before the window and runs into it
    const float lo = std::max(from, 0.0f), hi = std::min(from + len, kWindow);
    if (lo > hi) continue;
    if (Hit h = nearestOn(i, p, (lo - from) / len, (hi - from) / len); h.distance2 < best.distance2) best = h;
  }
  if (best.distance2 > kLostDistance * kLostDistance) return project(p);
  return best.s;
}

float RacingLine::ahead(float from, float to) const {
  if (!valid()) return 0;
  float d = to - from;
  // The same value as fmod gives (both steps are exact within two lengths), without its cost:
  // the windowed projection asks this for every point of the line, several times a step.
  if (d >= length_ && d < 2 * length_) d -= length_;
  else if (d <= -length_ && d > -2 * length_) d += length_;
  else if (!(d > -length_ && d < length_)) d = std::fmod(d, length_);
  if (d < 0) d += length_;
  return d >= length_ ? 0 : d;
}

}  // namespace lapline
