/*
 * Measures the road on both sides of a waypoint by downward rays and turns it into sideways limits
 * for a car. `reset` must first size the cache to the point count; each point's result then stays
 * until the next reset.
 */
#include "platform/vehicle/RoadRoom.h"

#include <algorithm>

#include "platform/core/LayerTable.h"
#include "platform/physics/Physics.h"

namespace lapline {
namespace {
constexpr float kStep = 0.5f;  // m between probes across the line
Vector3 flat(const Vector3& v) { return {v.x, 0, v.z}; }
}  // namespace

const RoadRoom::Side& RoadRoom::at(const std::vector<Handle<SceneObject>>& points, int i, float widest) {
  static const Side unknown;
  const int n = static_cast<int>(points.size());
  if (n == 0 || room_.size() != points.size()) return unknown;
  auto wrap = [n](int k) { return ((k % n) + n) % n; };
  Side& r = room_[wrap(i)];
  if (r.probed) return r;
  // Set before the early returns, so a failed probe is remembered too and not tried again.
  r.probed = true;
  const int roadLayer = LayerTable::nameToLayer("Road");
  SceneObject *prev = points[wrap(i - 1)].get(), *here = points[wrap(i)].get(), *next = points[wrap(i + 1)].get();
  if (roadLayer < 0 || !prev || !here || !next) return r;
  const Vector3 along = flat(next->transform().position() - prev->transform().position());
  if (along.sqrMagnitude() < 1e-4f) return r;
  const Vector3 d = along.normalized();
  // Heading along +z, (0, 0, 1), gives (1, 0, 0), the right-hand side.
  const Vector3 right{d.z, 0, -d.x};
  const Vector3 p = here->transform().position();
  const LayerMask road{1u << roadLayer};
  auto isRoad = [&](float side) {
    RaycastHit hit;
    return Physics::raycast(p + right * side + Vector3(0, 4.0f, 0), Vector3(0, -1, 0), 10.0f, road, hit);
  };
  if (!isRoad(0)) return r;
  r.known = true;
  for (float s = kStep; s <= widest + 1e-3f && isRoad(s); s += kStep) r.right = s;
  for (float s = kStep; s <= widest + 1e-3f && isRoad(-s); s += kStep) r.left = s;
  return r;
}

void RoadRoom::range(const std::vector<Handle<SceneObject>>& points, int i, float widest, float halfWidth, float& lo,
                     float& hi) {
  lo = -1e9f, hi = 1e9f;
  for (int k : {i, i + 1}) {
    const Side& r = at(points, k, widest);
    if (!r.known) continue;
    // With 3 m of road on the left and a half width of 1.1, `lo` is -1.9; with only 0.5 m it is
    // held at 0, so staying on the line remains allowed.
    lo = std::max(lo, std::min(0.0f, halfWidth - r.left));
    hi = std::min(hi, std::max(0.0f, r.right - halfWidth));
  }
}

}  // namespace lapline
