// The world's ray cast: Bullet's broadphase finds the objects whose bounds the ray crosses;
// boxes and spheres (on their own or as children of a body's compound) are then answered
// exactly here, and every other shape (meshes, capsules) by Bullet's own per-shape ray test.
// Boxes are most of what a wheel's ray meets (road and ground slabs, other cars), and Bullet's
// convex cast against them is both slow and rounded by the collision margin at the edges.
#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>
#include <vector>

#include "platform/physics/PhysicsInternal.h"

namespace lapline {

namespace {

constexpr btScalar kFar = std::numeric_limits<btScalar>::max();

// Entry fraction of the segment a→b (object space) into the box of half extents h, with the
// outward normal of the face entered; false when the segment misses or starts inside.
bool rayBox(const btVector3& a, const btVector3& b, const btVector3& h, btScalar& fraction, btVector3& normal) {
  const btVector3 d = b - a;
  btScalar enter = -kFar, exit = kFar;
  int axis = -1;
  for (int i = 0; i < 3; ++i) {
    if (d[i] == 0) {
      if (a[i] < -h[i] || a[i] > h[i]) return false;
      continue;
    }
    btScalar t1 = (-h[i] - a[i]) / d[i], t2 = (h[i] - a[i]) / d[i];
    if (t1 > t2) std::swap(t1, t2);
    if (t1 > enter) enter = t1, axis = i;
    exit = std::min(exit, t2);
    if (enter > exit) return false;
  }
  if (axis < 0 || enter <= 0 || enter > 1) return false;
  normal = btVector3(0, 0, 0);
  normal[axis] = d[axis] > 0 ? -1 : 1;
  fraction = enter;
  return true;
}

// Entry fraction of the segment a→b (object space) into the sphere of radius r at the origin.
bool raySphere(const btVector3& a, const btVector3& b, btScalar r, btScalar& fraction, btVector3& normal) {
  const btVector3 d = b - a;
  const btScalar dd = d.dot(d);
  const btScalar c = a.dot(a) - r * r;
  if (dd <= 0 || c <= 0) return false;  // no length, or starts inside
  const btScalar half = a.dot(d);
  const btScalar disc = half * half - dd * c;
  if (half >= 0 || disc < 0) return false;
  const btScalar t = (-half - std::sqrt(disc)) / dd;
  if (t <= 0 || t > 1) return false;
  normal = (a + d * t) / r;
  fraction = t;
  return true;
}

// Hands Bullet's per-shape results to the caller's callback, naming the compound child tested.
struct ChildResult : btCollisionWorld::RayResultCallback {
  btCollisionWorld::RayResultCallback& out;
  int child;
  ChildResult(btCollisionWorld::RayResultCallback& o, int c) : out(o), child(c) {
    m_flags = o.m_flags;
    m_closestHitFraction = o.m_closestHitFraction;
  }
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
    btCollisionWorld::LocalShapeInfo info{-1, child};
    if (child >= 0) r.m_localShapeInfo = &info;
    btScalar f = out.addSingleResult(r, normalInWorldSpace);
    m_closestHitFraction = out.m_closestHitFraction;
    return f;
  }
};

// Bullet's own ray-against-triangle test, reporting to the caller's callback as Bullet does
// when it casts against a whole mesh.
struct MeshRay : btTriangleRaycastCallback {
  btCollisionWorld::RayResultCallback& out;
  const btCollisionObject* object;
  const btTransform& pose;
  MeshRay(const btVector3& a, const btVector3& b, btCollisionWorld::RayResultCallback& o, const btCollisionObject* obj,
          const btTransform& t)
      : btTriangleRaycastCallback(a, b, o.m_flags), out(o), object(obj), pose(t) {
    m_hitFraction = o.m_closestHitFraction;
  }
  btScalar reportHit(const btVector3& normal, btScalar fraction, int part, int triangle) override {
    btCollisionWorld::LocalShapeInfo info{part, triangle};
    btCollisionWorld::LocalRayResult r(object, &info, pose.getBasis() * normal, fraction);
    return out.addSingleResult(r, true);
  }
};

struct ExactRay : btBroadphaseRayCallback {
  btVector3 from, to;
  btCollisionWorld::RayResultCallback& out;
  // The triangles of the cells the ray crosses. Every wheel casts several rays a step, so the
  // storage is borrowed from the thread's last ray and handed back at the end (a ray cast from
  // inside a result callback borrows nothing and makes its own).
  std::vector<uint32_t> candidates = std::exchange(spareCandidates(), {});
  bool gatherCells = false;  // a single cell's list copied too, as a ray over several cells does

  static std::vector<uint32_t>& spareCandidates() {
    thread_local std::vector<uint32_t> spare;
    return spare;
  }
  ~ExactRay() override {
    candidates.clear();
    if (candidates.capacity() > spareCandidates().capacity()) spareCandidates() = std::move(candidates);
  }
  ExactRay(const ExactRay&) = delete;
  ExactRay& operator=(const ExactRay&) = delete;

  ExactRay(const btVector3& f, const btVector3& t, btCollisionWorld::RayResultCallback& o) : from(f), to(t), out(o) {
    btVector3 dir = (to - from).normalized();
    for (int i = 0; i < 3; ++i) {
      m_rayDirectionInverse[i] = dir[i] == 0 ? btScalar(BT_LARGE_FLOAT) : 1 / dir[i];
      m_signs[i] = m_rayDirectionInverse[i] < 0;
    }
    m_lambda_max = dir.dot(to - from);
  }

  bool process(const btBroadphaseProxy* proxy) override {
    if (out.m_closestHitFraction == 0) return false;
    auto* o = static_cast<btCollisionObject*>(proxy->m_clientObject);
    if (out.needsCollision(o->getBroadphaseHandle()))
      testShape(o, o->getCollisionShape(), o->getWorldTransform(), -1);
    return true;
  }

  static void rayTriangle(MeshRay& ray, const ColliderEntry& e, uint32_t i) {
    btVector3 tri[3];
    for (int k = 0; k < 3; ++k) {
      const btScalar* p = &e.meshVertices[3 * static_cast<size_t>(e.meshIndices[3 * i + k])];
      tri[k] = btVector3(p[0], p[1], p[2]);
    }
    ray.processTriangle(tri, 0, static_cast<int>(i));
  }

  // Casts against the triangles of the cells the ray crosses, in ascending index order; false
  // (nothing done) when the ray crosses too many cells to be worth it.
  bool rayMeshGrid(const btCollisionObject* o, const ColliderEntry& e, const btTransform& t) {
    const MeshGrid& g = *e.meshGrid;
    const btTransform toLocal = t.inverse();
    const btVector3 a = toLocal * from, b = toLocal * to;
    const float cx0 = (std::min(a.x(), b.x()) - g.minX) / g.cell, cx1 = (std::max(a.x(), b.x()) - g.minX) / g.cell;
    const float cz0 = (std::min(a.z(), b.z()) - g.minZ) / g.cell, cz1 = (std::max(a.z(), b.z()) - g.minZ) / g.cell;
    if (!std::isfinite(cx0 + cx1 + cz0 + cz1)) return false;
    if (cx1 < 0 || cz1 < 0 || cx0 >= g.nx || cz0 >= g.nz) return true;  // wholly off the mesh
    if (cx1 - cx0 > 3 || cz1 - cz0 > 3) return false;
    // Clamped as floats first: a cast of a float outside int's range is undefined.
    auto cellIndex = [](float c, int count) { return static_cast<int>(std::clamp(c, 0.0f, static_cast<float>(count - 1))); };
    const int x0 = cellIndex(cx0, g.nx), x1 = cellIndex(cx1, g.nx);
    const int z0 = cellIndex(cz0, g.nz), z1 = cellIndex(cz1, g.nz);
    if ((x1 - x0 + 1) * (z1 - z0 + 1) > 9) return false;
    // Bullet's test takes points a hair outside a triangle's edges; the slack keeps every such
    // triangle in, while the bounds check skips the cell's triangles the ray passes far from.
    const btScalar slack = 0.01f + 0.001f * g.cell;
    btVector3 lo = a, hi = a;
    lo.setMin(b);
    hi.setMax(b);
    lo -= btVector3(slack, slack, slack);
    hi += btVector3(slack, slack, slack);
    // One cell (most wheel rays): its own list, already in ascending order, is read in place,
    // with the bounds kept beside it.
    if (x1 == x0 && z1 == z0 && !gatherCells) {
      const size_t c = static_cast<size_t>(z0) * g.nx + x0;
      if (g.cellLowY[c] > hi.y() || g.cellHighY[c] < lo.y()) return true;  // above or below all of it
      MeshRay ray(a, b, out, o, t);
      for (uint32_t k = g.cellStart[c]; k < g.cellStart[c + 1]; ++k) {
        const float* tb = &g.cellBounds[6 * static_cast<size_t>(k)];
        if (tb[0] > hi.x() || tb[1] > hi.y() || tb[2] > hi.z() || tb[3] < lo.x() || tb[4] < lo.y() || tb[5] < lo.z())
          continue;
        rayTriangle(ray, e, g.triangles[k]);
      }
      return true;
    }
    candidates.clear();
    for (int z = z0; z <= z1; ++z)
      for (int x = x0; x <= x1; ++x) {
        const size_t c = static_cast<size_t>(z) * g.nx + x;
        candidates.insert(candidates.end(), g.triangles.begin() + g.cellStart[c], g.triangles.begin() + g.cellStart[c + 1]);
      }
    if (x1 > x0 || z1 > z0) {
      std::sort(candidates.begin(), candidates.end());
      candidates.erase(std::unique(candidates.begin(), candidates.end()), candidates.end());
    }
    MeshRay ray(a, b, out, o, t);
    for (const uint32_t i : candidates) {
      const float* tb = &g.bounds[6 * static_cast<size_t>(i)];
      if (tb[0] > hi.x() || tb[1] > hi.y() || tb[2] > hi.z() || tb[3] < lo.x() || tb[4] < lo.y() || tb[5] < lo.z())
        continue;
      rayTriangle(ray, e, i);
    }
    return true;
  }

  void testShape(const btCollisionObject* o, const btCollisionShape* shape, const btTransform& t, int child) {
    const int type = shape->getShapeType();
    if (type == COMPOUND_SHAPE_PROXYTYPE) {
      auto* compound = static_cast<const btCompoundShape*>(shape);
      for (int i = 0; i < compound->getNumChildShapes(); ++i)
        testShape(o, compound->getChildShape(i), t * compound->getChildTransform(i), i);
      return;
    }
    if (type == BOX_SHAPE_PROXYTYPE || type == SPHERE_SHAPE_PROXYTYPE) {
      const btVector3 a = t.invXform(from), b = t.invXform(to);
      btScalar fraction;
      btVector3 normal;
      bool hit = type == BOX_SHAPE_PROXYTYPE
                     ? rayBox(a, b, static_cast<const btBoxShape*>(shape)->getHalfExtentsWithMargin(), fraction, normal)
                     : raySphere(a, b, static_cast<const btSphereShape*>(shape)->getRadius(), fraction, normal);
      if (!hit || fraction >= out.m_closestHitFraction) return;
      btCollisionWorld::LocalShapeInfo info{-1, child};
      btCollisionWorld::LocalRayResult r(o, child >= 0 ? &info : nullptr, t.getBasis() * normal, fraction);
      out.addSingleResult(r, true);
      return;
    }
    if (type == TRIANGLE_MESH_SHAPE_PROXYTYPE)
      if (const ColliderEntry* e = ObjectOwner::collider(o); e && e->meshGrid)
        if (rayMeshGrid(o, *e, t)) return;
    ChildResult relay(out, child);
    btCollisionWorld::rayTestSingle(btTransform(btQuaternion::getIdentity(), from),
                                    btTransform(btQuaternion::getIdentity(), to), const_cast<btCollisionObject*>(o), shape, t, relay);
  }
};

}  // namespace

void castExactRay(const btCollisionWorld& world, const btVector3& from, const btVector3& to,
                  btCollisionWorld::RayResultCallback& result, bool gatherCells) {
  if ((to - from).length2() == 0) return;
  ExactRay ray(from, to, result);
  ray.gatherCells = gatherCells;
  const_cast<btCollisionWorld&>(world).getBroadphase()->rayTest(from, to, ray);
}

void castExactRayAmong(const btVector3& from, const btVector3& to, const std::vector<const btCollisionObject*>& first,
                       const std::vector<const btCollisionObject*>& second, btCollisionWorld::RayResultCallback& result) {
  if ((to - from).length2() == 0) return;
  ExactRay ray(from, to, result);
  for (const auto* list : {&first, &second})
    for (const btCollisionObject* o : *list) {
      const auto* proxy = static_cast<const btDbvtProxy*>(o->getBroadphaseHandle());
      if (!proxy || !proxy->leaf) continue;
      // The broadphase's own test of a leaf (its walk reaches every leaf whose box the ray meets).
      const btVector3 bounds[2] = {proxy->leaf->volume.Mins(), proxy->leaf->volume.Maxs()};
      btScalar tmin = 1;
      if (btRayAabb2(from, ray.m_rayDirectionInverse, ray.m_signs, bounds, tmin, 0, ray.m_lambda_max))
        ray.process(proxy);
    }
}

}  // namespace lapline
