// The world's ray cast: Bullet's broadphase finds the objects whose bounds the ray crosses;
// boxes and spheres (on their own or as children of a body's compound) are then answered
// exactly here, and every other shape (meshes, capsules) by Bullet's own per-shape ray test.
// Boxes are most of what a wheel's ray meets (road and ground slabs, other cars), and Bullet's
// convex cast against them is both slow and rounded by the collision margin at the edges.
#include <cmath>
#include <limits>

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

struct ExactRay : btBroadphaseRayCallback {
  btVector3 from, to;
  btCollisionWorld::RayResultCallback& out;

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
    ChildResult relay(out, child);
    btCollisionWorld::rayTestSingle(btTransform(btQuaternion::getIdentity(), from),
                                    btTransform(btQuaternion::getIdentity(), to), const_cast<btCollisionObject*>(o), shape, t, relay);
  }
};

}  // namespace

void castExactRay(const btCollisionWorld& world, const btVector3& from, const btVector3& to,
                  btCollisionWorld::RayResultCallback& result) {
  if ((to - from).length2() == 0) return;
  ExactRay ray(from, to, result);
  const_cast<btCollisionWorld&>(world).getBroadphase()->rayTest(from, to, ray);
}

}  // namespace lapline
