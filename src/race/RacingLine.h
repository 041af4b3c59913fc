#pragma once
#include <cmath>
#include <vector>

#include "platform/core/Vector3.h"

namespace lapline {

// The closed line the cars follow round a circuit (the waypoint path, else the checkpoints),
// measured by arc length: a point of the track becomes a distance along the line, so progress
// and the gap to a checkpoint are measured the way the cars drive, not as the crow flies.
// Heights are ignored (a bridge over the road projects like the road under it).
class RacingLine {
 public:
  RacingLine() = default;
  // At least two distinct points, in driving order; the last joins back to the first.
  explicit RacingLine(std::vector<Vector3> points);

  bool valid() const { return length_ > 0; }
  float length() const { return length_; }  // m, once round
  // The distance along the line (0 ≤ s < length) of the line's point nearest `p`. With a
  // `near` hint (the car's last distance) only the stretch from 50 m behind to 150 m ahead
  // of it is searched, so a car on one of two close stretches of road stays on its own; when
  // nothing there is within 30 m, the whole line is searched (the car was put back elsewhere).
  float project(const Vector3& p) const;
  float project(const Vector3& p, float near) const;
  // The same answer as project(p, near) by testing every segment of the line against the
  // window: what the windowed search is held to.
  float projectScanningWholeLine(const Vector3& p, float near) const;
  // How far forward along the line from `from` to `to`, 0 ≤ result < length.
  float ahead(float from, float to) const;

 private:
  struct Hit {
    float s;
    float distance2;
  };
  // The nearest point of segment `i` to `p`, its parameter kept within [t0, t1].
  Hit nearestOn(size_t i, const Vector3& p, float t0 = 0, float t1 = 1) const;
  // The nearest point of the part of segment `i` within the window from `windowStart` on;
  // an infinite distance when none of it is.
  Hit nearestInWindow(size_t i, const Vector3& p, float windowStart) const;

  std::vector<Vector3> points_;
  // Each segment's middle and half its length: a circle round it, so the windowed search can
  // pass over a segment that cannot come near the best found so far.
  std::vector<Vector3> middle_;
  std::vector<float> halfLength_;
  std::vector<float> start_;  // distance along the line at each point
  float length_ = 0;
};

inline float RacingLine::ahead(float from, float to) const {
  if (!valid()) return 0;
  float d = to - from;
  // The same value as fmod gives (both steps are exact within two lengths), without its cost:
  // the windowed projection asks this for the points near the window, several times a step.
  if (d >= length_ && d < 2 * length_) d -= length_;
  else if (d <= -length_ && d > -2 * length_) d += length_;
  else if (!(d > -length_ && d < length_)) d = std::fmod(d, length_);
  if (d < 0) d += length_;
  return d >= length_ ? 0 : d;
}

}  // namespace lapline
