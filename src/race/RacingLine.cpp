#include "race/RacingLine.h"

#include <algorithm>
#include <cmath>

namespace lapline {
namespace {

constexpr float kBehind = 50.0f, kAhead = 150.0f;  // m searched around the hint
constexpr float kLostDistance = 30.0f;             // m off the line before a whole search
constexpr float kMargin = 0.05f;                   // m; see the windowed search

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
    const Vector3& a = points_[i];
    const Vector3& b = points_[(i + 1) % points_.size()];
    s += (b - a).magnitude();
    middle_.push_back((a + b) * 0.5f);
    halfLength_.push_back(0.5f * (b - a).magnitude());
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

RacingLine::Hit RacingLine::nearestInWindow(size_t i, const Vector3& p, float windowStart) const {
  constexpr float kWindow = kBehind + kAhead;
  const float len = (i + 1 < points_.size() ? start_[i + 1] : length_) - start_[i];
  if (len <= 0) return {0, INFINITY};
  // The segment in the window's own measure, where the window is [0, kWindow].
  float from = ahead(windowStart, start_[i]);
  if (from + len > length_) from -= length_;  // it starts before the window and runs into it
  const float lo = std::max(from, 0.0f), hi = std::min(from + len, kWindow);
  if (lo > hi) return {0, INFINITY};
  return nearestOn(i, p, (lo - from) / len, (hi - from) / len);
}

float RacingLine::project(const Vector3& p, float near) const {
  constexpr float kWindow = kBehind + kAhead;
  if (!valid()) return 0;
  if (length_ <= kWindow) return project(p);
  const float windowStart = near - kBehind;
  const size_t n = points_.size();
  // Only the segments that can meet the window: from two before the one holding its start
  // (rounding can put the start a hair either side of a point) on while they start within
  // it, and one more. They are visited in ascending index order, as a scan of the whole line
  // visits them, so a tie between two segments goes the same way; every other segment lies
  // wholly outside the window.
  const float w = ahead(0, windowStart);
  const size_t holding = static_cast<size_t>(std::upper_bound(start_.begin(), start_.end(), w) - start_.begin()) - 1;
  const size_t first = (holding + n - 2) % n;
  size_t count = 0;
  while (count < n) {
    const size_t j = (first + count++) % n;
    if (count > 3 && ahead(windowStart, start_[j]) > kWindow) break;
  }
  Hit best{0, INFINITY};
  // A segment whose circle lies further from the point than the best so far by a wide margin
  // (5 cm and 0.1 %, far above the rounding of metre coordinates in floats) cannot be nearer
  // by the exact test either, and is passed over: the answer stays that of testing them all.
  const Vector3 fp = flat(p);
  float reach = INFINITY;  // m: the best's distance and the margin
  auto visit = [&](size_t from, size_t to) {
    for (size_t i = from; i < to; ++i) {
      if (reach != INFINITY) {
        const float r = halfLength_[i] + reach;
        if ((fp - middle_[i]).sqrMagnitude() > r * r * 1.001f) continue;
      }
      if (Hit h = nearestInWindow(i, p, windowStart); h.distance2 < best.distance2) {
        best = h;
        reach = kMargin + std::sqrt(best.distance2 * 1.001f);
      }
    }
  };
  if (first + count <= n) {
    visit(first, first + count);
  } else {
    visit(0, first + count - n);
    visit(first, n);
  }
  if (best.distance2 > kLostDistance * kLostDistance) return project(p);
  return best.s;
}

float RacingLine::projectScanningWholeLine(const Vector3& p, float near) const {
  constexpr float kWindow = kBehind + kAhead;
  if (!valid()) return 0;
  if (length_ <= kWindow) return project(p);
  Hit best{0, INFINITY};
  for (size_t i = 0; i < points_.size(); ++i)
    if (Hit h = nearestInWindow(i, p, near - kBehind); h.distance2 < best.distance2) best = h;
  if (best.distance2 > kLostDistance * kLostDistance) return project(p);
  return best.s;
}

}  // namespace lapline
