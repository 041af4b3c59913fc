#pragma once
#include <vector>

#include "platform/core/Vector3.h"

namespace lapline::gl {

// A point or spot light as the lit program takes it.
struct PointLight {
  Vector3 pos;
  float range;    // metres: it lights nothing farther than this
  Vector3 color;  // linear radiance
  // A spot's direction (unit, where it shines) and the cosine of its cone's half angle; a
  // point light shines all round (a zero direction and a cosine of -2).
  Vector3 dir{0, 0, 0};
  float cosHalfAngle = -2.0f;
  bool spot() const { return cosHalfAngle > -1.5f; }
};

// The few local lights (street lamps, headlights) that a pass lights with, chosen on the CPU
// from all the scene has: a software GL pays for every light on every pixel it shades, so only
// a small fixed number reach the program, and a draw that none of them reaches takes the
// program without the lights.
class LocalLights {
 public:
  static constexpr int kMax = 8;  // the lit program's arrays

  // The lights, at most `max`, that matter most to a camera at `eye` looking along `forward`:
  // those whose reach comes closest to the stretch just ahead of the camera (where the road
  // it follows lies), nearest first.
  void choose(const std::vector<PointLight>& all, const Vector3& eye, const Vector3& forward, int max = kMax);

  const std::vector<PointLight>& chosen() const { return chosen_; }
  // How many of the chosen lights, counted from the first, a draw with these world bounds
  // needs: one past the last whose reach touches the box; 0 when none does.
  int reaching(const Vector3& bmin, const Vector3& bmax) const;

 private:
  std::vector<PointLight> chosen_;
};

}  // namespace lapline::gl
