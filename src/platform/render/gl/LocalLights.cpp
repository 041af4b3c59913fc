#include "platform/render/gl/LocalLights.h"

#include <algorithm>
#include <cmath>

namespace lapline::gl {
namespace {

// Metres ahead of the camera that the choice centres on: a chase camera sits a few metres
// behind its car, whose road runs on ahead.
constexpr float kAhead = 15.0f;

// A spot's reach as a sphere: the half of its range along its direction, where the cone's
// light falls.
void reachOf(const PointLight& l, Vector3& centre, float& radius) {
  if (l.spot()) {
    centre = l.pos + l.dir * (l.range * 0.5f);
    radius = l.range * 0.5f;
  } else {
    centre = l.pos;
    radius = l.range;
  }
}

}  // namespace

void LocalLights::choose(const std::vector<PointLight>& all, const Vector3& eye, const Vector3& forward, int max) {
  chosen_.clear();
  max = std::clamp(max, 0, kMax);
  if (max == 0 || all.empty()) return;
  const Vector3 focus = eye + forward * kAhead;
  struct Scored {
    float gap;  // metres from the focus to the light's reach (0 inside it)
    float dist;
    const PointLight* light;
  };
  std::vector<Scored> scored;
  scored.reserve(all.size());
  for (const PointLight& l : all) {
    Vector3 c;
    float r;
    reachOf(l, c, r);
    const float d = (c - focus).magnitude();
    scored.push_back({std::max(d - r, 0.0f), d, &l});
  }
  const size_t n = std::min(scored.size(), static_cast<size_t>(max));
  std::partial_sort(scored.begin(), scored.begin() + static_cast<std::ptrdiff_t>(n), scored.end(),
                    [](const Scored& a, const Scored& b) { return a.gap != b.gap ? a.gap < b.gap : a.dist < b.dist; });
  for (size_t i = 0; i < n; ++i) chosen_.push_back(*scored[i].light);
}

int LocalLights::reaching(const Vector3& bmin, const Vector3& bmax) const {
  int count = 0;
  for (size_t i = 0; i < chosen_.size(); ++i) {
    Vector3 c;
    float r;
    reachOf(chosen_[i], c, r);
    const float dx = std::max({bmin.x - c.x, c.x - bmax.x, 0.0f});
    const float dy = std::max({bmin.y - c.y, c.y - bmax.y, 0.0f});
    const float dz = std::max({bmin.z - c.z, c.z - bmax.z, 0.0f});
    if (dx * dx + dy * dy + dz * dz <= r * r) count = static_cast<int>(i) + 1;
  }
  return count;
}

}  // namespace lapline::gl
