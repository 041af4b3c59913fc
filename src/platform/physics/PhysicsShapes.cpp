#include <algorithm>
#include <cmath>

#include "platform/core/Log.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/PhysicsInternal.h"
#include "platform/physics/SphereCollider.h"
#include "platform/scene/SceneObject.h"

namespace lapline {

namespace {

Vector3 absScale(const Collider& c) {
  Vector3 s = c.gameObject().transform().lossyScale();
  return {std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)};
}

std::unique_ptr<btCollisionShape> meshShape(MeshCollider& m, ColliderEntry* owner) {
  const std::string where = "MeshCollider on " + m.gameObject().path() + ": ";
  if (!owner) {
    Log::error(where + "a mesh cannot be part of a moving body; it is left out of the body");
    return nullptr;
  }
  if (m.triangles.size() < 3 || m.triangles.size() % 3 != 0) {
    Log::error(where + "needs whole triangles (3 indices each), has " + std::to_string(m.triangles.size()) + " indices");
    return nullptr;
  }
  for (int i : m.triangles)
    if (i < 0 || static_cast<size_t>(i) >= m.vertices.size()) {
      Log::error(where + "triangle index " + std::to_string(i) + " is outside the " +
                 std::to_string(m.vertices.size()) + " vertices");
      return nullptr;
    }
  Vector3 s = m.gameObject().transform().lossyScale();
  owner->meshVertices.clear();
  owner->meshVertices.reserve(m.vertices.size() * 3);
  for (const Vector3& v : m.vertices) {
    owner->meshVertices.push_back(v.x * s.x + m.center.x);
    owner->meshVertices.push_back(v.y * s.y + m.center.y);
    owner->meshVertices.push_back(v.z * s.z + m.center.z);
  }
  owner->meshIndices = m.triangles;
  owner->meshArrays = std::make_unique<btTriangleIndexVertexArray>(
      static_cast<int>(owner->meshIndices.size() / 3), owner->meshIndices.data(), 3 * static_cast<int>(sizeof(int)),
      static_cast<int>(m.vertices.size()), owner->meshVertices.data(), 3 * static_cast<int>(sizeof(btScalar)));
  owner->meshGrid = MeshGrid::build(owner->meshVertices, owner->meshIndices);
  return std::make_unique<btBvhTriangleMeshShape>(owner->meshArrays.get(), true);
}

}  // namespace

std::unique_ptr<MeshGrid> MeshGrid::build(const std::vector<btScalar>& v, const std::vector<int>& idx) {
  const size_t n = idx.size() / 3;
  if (n == 0) return nullptr;
  // A mesh with a point at infinity or NaN is left to Bullet's own tree.
  for (btScalar x : v)
    if (!std::isfinite(x)) return nullptr;
  struct Bounds {
    float ax, az, bx, bz;
  };
  std::vector<Bounds> bounds(n);
  float x0 = INFINITY, z0 = INFINITY, x1 = -INFINITY, z1 = -INFINITY;
  double mean = 0;
  for (size_t t = 0; t < n; ++t) {
    Bounds b{INFINITY, INFINITY, -INFINITY, -INFINITY};
    for (int k = 0; k < 3; ++k) {
      const size_t i = static_cast<size_t>(idx[3 * t + k]);
      b.ax = std::min(b.ax, v[3 * i]), b.bx = std::max(b.bx, v[3 * i]);
      b.az = std::min(b.az, v[3 * i + 2]), b.bz = std::max(b.bz, v[3 * i + 2]);
    }
    bounds[t] = b;
    x0 = std::min(x0, b.ax), x1 = std::max(x1, b.bx), z0 = std::min(z0, b.az), z1 = std::max(z1, b.bz);
    mean += std::max(b.bx - b.ax, b.bz - b.az);
  }
  if (!std::isfinite(x0) || !std::isfinite(x1) || !std::isfinite(z0) || !std::isfinite(z1)) return nullptr;
  mean /= static_cast<double>(n);
  auto g = std::make_unique<MeshGrid>();
  // Half a triangle's width a cell, never so small that the grid outgrows a million cells.
  const float w = std::max(x1 - x0, 1e-3f), d = std::max(z1 - z0, 1e-3f);
  if (!std::isfinite(w * d) || !std::isfinite(mean)) return nullptr;
  g->cell = std::max({static_cast<float>(mean) * 0.5f, std::sqrt(w * d / 1e6f), 0.25f});
  g->minX = x0, g->minZ = z0;
  g->nx = std::min(1000, static_cast<int>(w / g->cell) + 1);
  g->nz = std::min(1000, static_cast<int>(d / g->cell) + 1);
  auto cellOf = [&](float x, int count, float lo) {
    return static_cast<int>(std::clamp((x - lo) / g->cell, 0.0f, static_cast<float>(count - 1)));
  };
  auto each = [&](size_t t, auto&& f) {
    const Bounds& b = bounds[t];
    for (int cz = cellOf(b.az, g->nz, z0); cz <= cellOf(b.bz, g->nz, z0); ++cz)
      for (int cx = cellOf(b.ax, g->nx, x0); cx <= cellOf(b.bx, g->nx, x0); ++cx) f(static_cast<size_t>(cz) * g->nx + cx);
  };
  std::vector<uint32_t> counts(static_cast<size_t>(g->nx) * g->nz + 1, 0);
  for (size_t t = 0; t < n; ++t) each(t, [&](size_t c) { ++counts[c + 1]; });
  for (size_t c = 1; c < counts.size(); ++c) counts[c] += counts[c - 1];
  g->cellStart = counts;
  g->triangles.resize(counts.back());
  for (size_t t = 0; t < n; ++t) each(t, [&](size_t c) { g->triangles[counts[c]++] = static_cast<uint32_t>(t); });
  return g;
}

std::unique_ptr<btCollisionShape> buildShape(Collider& c, ColliderEntry* meshOwner) {
  Vector3 s = absScale(c);
  if (auto* box = dynamic_cast<BoxCollider*>(&c)) {
    Vector3 h{std::fabs(box->size.x) * s.x * 0.5f, std::fabs(box->size.y) * s.y * 0.5f, std::fabs(box->size.z) * s.z * 0.5f};
    auto shape = std::make_unique<btBoxShape>(btVector3(std::max(h.x, 1e-3f), std::max(h.y, 1e-3f), std::max(h.z, 1e-3f)));
    // Bullet keeps the margin inside the box; a thin box gets a thin margin.
    shape->setMargin(std::min(0.04f, std::max(1e-3f, std::min({h.x, h.y, h.z}) * 0.5f)));
    return shape;
  }
  if (auto* sphere = dynamic_cast<SphereCollider*>(&c))
    return std::make_unique<btSphereShape>(std::max(1e-3f, std::fabs(sphere->radius) * std::max({s.x, s.y, s.z})));
  if (auto* cap = dynamic_cast<CapsuleCollider*>(&c)) {
    int axis = std::clamp(cap->direction, 0, 2);
    float along = axis == 0 ? s.x : axis == 1 ? s.y : s.z;
    float across = axis == 0 ? std::max(s.y, s.z) : axis == 1 ? std::max(s.x, s.z) : std::max(s.x, s.y);
    float r = std::max(1e-3f, std::fabs(cap->radius) * across);
    float cyl = std::max(0.0f, std::fabs(cap->height) * along - 2 * r);
    if (axis == 0) return std::make_unique<btCapsuleShapeX>(r, cyl);
    if (axis == 2) return std::make_unique<btCapsuleShapeZ>(r, cyl);
    return std::make_unique<btCapsuleShape>(r, cyl);
  }
  if (auto* mesh = dynamic_cast<MeshCollider*>(&c)) return meshShape(*mesh, meshOwner);
  Log::error("Collider on " + c.gameObject().path() + ": unknown collider kind");
  return nullptr;
}

void colliderPose(const Collider& c, Vector3& position, Quaternion& rotation) {
  colliderPose(c, dynamic_cast<const MeshCollider*>(&c) != nullptr, position, rotation);
}

void colliderPose(const Collider& c, bool mesh, Vector3& position, Quaternion& rotation) {
  const Transform& t = c.gameObject().transform();
  rotation = t.rotation();
  position = t.position();
  // A mesh has its centre and scale baked into its vertices.
  if (!mesh) position += rotation * Vector3::scale(c.center, t.lossyScale());
}

}  // namespace lapline
