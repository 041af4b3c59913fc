// Triggers: after each step, what every trigger holds, and the enter and exit callbacks for
// what came and went, in the scene's order.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsInternal.h"
#include "platform/physics/RigidBody.h"
#include "platform/scene/CallbackGuard.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"

namespace lapline {

namespace {

// Collects the colliders overlapping one trigger.
struct OverlapCallback : btCollisionWorld::ContactResultCallback {
  const PhysicsWorld::Impl& w;
  const btCollisionObject* self;
  const ColliderEntry& trigger;
  std::vector<Collider*> found;
  OverlapCallback(const PhysicsWorld::Impl& world, const ColliderEntry& t)
      : w(world), self(t.object.get()), trigger(t) {}

  bool needsCollision(btBroadphaseProxy* proxy) const override {
    auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    if (o == self) return false;
    if (const BodyState* b = ObjectOwner::body(o)) return b != trigger.body;
    const ColliderEntry* e = ObjectOwner::collider(o);
    if (!e) return false;
    // Two shapes that belong to no body never meet, as two static shapes do not; a body's
    // trigger does not report the body's own shapes.
    if (!trigger.body) return e->body != nullptr;
    return e->body != trigger.body;
  }
  btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* a, int, int indexA,
                           const btCollisionObjectWrapper* b, int, int indexB) override {
    if (cp.getDistance() > 0) return 0;
    bool aIsSelf = a->getCollisionObject() == self;
    const btCollisionObject* other = aIsSelf ? b->getCollisionObject() : a->getCollisionObject();
    int index = aIsSelf ? indexB : indexA;
    if (Collider* c = w.colliderOf(other, index))
      if (std::find(found.begin(), found.end(), c) == found.end()) found.push_back(c);
    return 0;
  }
};

// Whether two boxes (half extents `ha`, `hb`, poses `ta`, `tb`) overlap or touch: the
// separating-axis test over the 15 axes of two oriented boxes.
bool boxesOverlap(const btVector3& ha, const btTransform& ta, const btVector3& hb, const btTransform& tb) {
  const btMatrix3x3& A = ta.getBasis();
  const btMatrix3x3& B = tb.getBasis();
  const btVector3 d = tb.getOrigin() - ta.getOrigin();
  btScalar R[3][3], AbsR[3][3], t[3];
  for (int i = 0; i < 3; ++i) {
    const btVector3 ai = A.getColumn(i);
    t[i] = d.dot(ai);
    for (int j = 0; j < 3; ++j) {
      R[i][j] = ai.dot(B.getColumn(j));
      AbsR[i][j] = std::fabs(R[i][j]) + 1e-6f;  // parallel edges give a zero cross axis
    }
  }
  for (int i = 0; i < 3; ++i)
    if (std::fabs(t[i]) > ha[i] + hb[0] * AbsR[i][0] + hb[1] * AbsR[i][1] + hb[2] * AbsR[i][2]) return false;
  for (int j = 0; j < 3; ++j)
    if (std::fabs(t[0] * R[0][j] + t[1] * R[1][j] + t[2] * R[2][j]) >
        ha[0] * AbsR[0][j] + ha[1] * AbsR[1][j] + ha[2] * AbsR[2][j] + hb[j])
      return false;
  for (int i = 0; i < 3; ++i) {
    const int i1 = (i + 1) % 3, i2 = (i + 2) % 3;
    for (int j = 0; j < 3; ++j) {
      const int j1 = (j + 1) % 3, j2 = (j + 2) % 3;
      btScalar ra = ha[i1] * AbsR[i2][j] + ha[i2] * AbsR[i1][j];
      btScalar rb = hb[j1] * AbsR[i][j2] + hb[j2] * AbsR[i][j1];
      if (std::fabs(t[i2] * R[i1][j] - t[i1] * R[i2][j]) > ra + rb) return false;
    }
  }
  return true;
}

// Whether a triangle (corners `v` in the box's own frame) meets the box of half extents `h`
// centred at the origin, touching included: the separating-axis test over the box's three axes,
// the triangle's normal and the nine edge cross axes.
bool boxMeetsTriangle(const btVector3& h, const btVector3 v[3]) {
  for (int i = 0; i < 3; ++i) {
    const btScalar lo = std::min({v[0][i], v[1][i], v[2][i]}), hi = std::max({v[0][i], v[1][i], v[2][i]});
    if (lo > h[i] || hi < -h[i]) return false;
  }
  const btVector3 edges[3] = {v[1] - v[0], v[2] - v[1], v[0] - v[2]};
  auto separates = [&](const btVector3& axis) {
    const btScalar r = h[0] * std::fabs(axis[0]) + h[1] * std::fabs(axis[1]) + h[2] * std::fabs(axis[2]);
    const btScalar p0 = axis.dot(v[0]), p1 = axis.dot(v[1]), p2 = axis.dot(v[2]);
    // A little slack so rounding on a degenerate axis never splits a touching pair.
    const btScalar slack = 1e-5f * (r + 1);
    return std::min({p0, p1, p2}) > r + slack || std::max({p0, p1, p2}) < -r - slack;
  };
  if (separates(edges[0].cross(edges[1]))) return false;
  for (int i = 0; i < 3; ++i) {
    btVector3 e(0, 0, 0);
    e[i] = 1;
    for (const btVector3& f : edges)
      if (separates(e.cross(f))) return false;
  }
  return true;
}

// Whether a box meets any triangle of a static mesh; `rel` is the box's pose in the mesh's frame.
// Far cheaper than Bullet's convex-against-concave contact test, which runs GJK and EPA on
// every triangle under the box, and the answer is the same yes or no.
struct BoxMeetsMesh : btTriangleCallback {
  btVector3 h;
  btTransform toBox;
  bool hit = false;
  BoxMeetsMesh(const btVector3& half, const btTransform& rel) : h(half), toBox(rel.inverse()) {}
  void processTriangle(btVector3* triangle, int, int) override {
    if (hit) return;
    const btVector3 v[3] = {toBox(triangle[0]), toBox(triangle[1]), toBox(triangle[2])};
    hit = boxMeetsTriangle(h, v);
  }
};

bool boxMeetsMesh(const btVector3& h, const btTransform& boxPose, const btBvhTriangleMeshShape& mesh,
                  const btTransform& meshPose) {
  const btTransform rel = meshPose.inverse() * boxPose;
  const btMatrix3x3& b = rel.getBasis();
  btVector3 extent;
  for (int i = 0; i < 3; ++i)
    extent[i] = std::fabs(b[i][0]) * h[0] + std::fabs(b[i][1]) * h[1] + std::fabs(b[i][2]) * h[2] + 1e-4f;
  BoxMeetsMesh cb(h, rel);
  mesh.processAllTriangles(&cb, rel.getOrigin() - extent, rel.getOrigin() + extent);
  return cb.hit;
}

// The objects whose bounds meet a trigger's: only these are tested shape against shape.
struct BoundsCandidates : btBroadphaseAabbCallback {
  const OverlapCallback& filter;
  std::vector<const btCollisionObject*> found;
  explicit BoundsCandidates(const OverlapCallback& f) : filter(f) {}
  bool process(const btBroadphaseProxy* proxy) override {
    if (filter.needsCollision(const_cast<btBroadphaseProxy*>(proxy)))
      found.push_back(static_cast<const btCollisionObject*>(proxy->m_clientObject));
    return true;
  }
};

// Whether an object belongs to no body: it moves only when code moves it, which counts in
// the world's staticVersion.
bool isStatic(const btCollisionObject* o) {
  const ColliderEntry* e = ObjectOwner::collider(o);
  return e && !e->body;
}

// The shape-against-shape test of one candidate; what it meets joins cb.found. A box trigger
// against boxes (standalone or a body's children) or a static mesh is answered exactly here;
// any other pair of shapes goes to Bullet's contact test for that pair alone.
void testTriggerAgainst(PhysicsWorld::Impl& w, btCollisionObject* self, bool boxTrigger, const btVector3& th,
                        const btCollisionObject* o, OverlapCallback& cb) {
  const btCollisionShape* shape = o->getCollisionShape();
  auto add = [&](int index) {
    if (Collider* c = w.colliderOf(o, index))
      if (std::find(cb.found.begin(), cb.found.end(), c) == cb.found.end()) cb.found.push_back(c);
  };
  if (boxTrigger && shape->getShapeType() == BOX_SHAPE_PROXYTYPE) {
    if (boxesOverlap(th, self->getWorldTransform(), static_cast<const btBoxShape*>(shape)->getHalfExtentsWithMargin(),
                     o->getWorldTransform()))
      add(-1);
    return;
  }
  if (boxTrigger && shape->getShapeType() == TRIANGLE_MESH_SHAPE_PROXYTYPE) {
    if (boxMeetsMesh(th, self->getWorldTransform(), *static_cast<const btBvhTriangleMeshShape*>(shape),
                     o->getWorldTransform()))
      add(-1);
    return;
  }
  if (boxTrigger && shape->getShapeType() == COMPOUND_SHAPE_PROXYTYPE) {
    auto* compound = static_cast<const btCompoundShape*>(shape);
    bool allBoxes = true;
    for (int i = 0; i < compound->getNumChildShapes() && allBoxes; ++i)
      allBoxes = compound->getChildShape(i)->getShapeType() == BOX_SHAPE_PROXYTYPE;
    if (allBoxes) {
      for (int i = 0; i < compound->getNumChildShapes(); ++i)
        if (boxesOverlap(th, self->getWorldTransform(),
                         static_cast<const btBoxShape*>(compound->getChildShape(i))->getHalfExtentsWithMargin(),
                         o->getWorldTransform() * compound->getChildTransform(i)))
          add(i);
      return;
    }
  }
  w.world->contactPairTest(self, const_cast<btCollisionObject*>(o), cb);
}

// A trigger that stands where it stood, among static objects that stand where they stood, meets
// the same of them as before: those are taken from the last step, and only the moving objects
// (the bodies and what is on them) are tested, each when its broadphase bounds meet the
// trigger's as the broadphase's own query decides. The order of cb.found differs from the
// broadphase's, which the events' ordering does not depend on.
void findOverlaps(PhysicsWorld::Impl& w, ColliderEntry& trigger, OverlapCallback& cb) {
  btCollisionObject* self = trigger.object.get();
  btVector3 lo, hi;
  self->getCollisionShape()->getAabb(self->getWorldTransform(), lo, hi);
  const btCollisionShape* tshape = self->getCollisionShape();
  const bool boxTrigger = tshape->getShapeType() == BOX_SHAPE_PROXYTYPE;
  const btVector3 th = boxTrigger ? static_cast<const btBoxShape*>(tshape)->getHalfExtentsWithMargin() : btVector3();
  const btTransform& pose = self->getWorldTransform();
  const bool reuse = w.triggerShortCuts && trigger.staticFoundVersion == w.staticVersion &&
                     trigger.staticFoundPose.getOrigin() == pose.getOrigin() &&
                     trigger.staticFoundPose.getBasis() == pose.getBasis();
  if (reuse) {
    cb.found = trigger.staticFound;
    const btDbvtVolume box = btDbvtVolume::FromMM(lo, hi);
    auto consider = [&](const btCollisionObject* o) {
      auto* proxy = static_cast<btDbvtProxy*>(const_cast<btCollisionObject*>(o)->getBroadphaseHandle());
      if (proxy && proxy->leaf && Intersect(proxy->leaf->volume, box) && cb.needsCollision(proxy))
        testTriggerAgainst(w, self, boxTrigger, th, o, cb);
    };
    for (const auto& [rb, b] : w.bodies)
      if (b->body) consider(b->body.get());
    for (const btCollisionObject* o : w.objectsOnBodies()) consider(o);
    return;
  }
  BoundsCandidates near(cb);
  w.broadphase->aabbTest(lo, hi, near);
  trigger.staticFound.clear();
  for (const btCollisionObject* o : near.found) {
    const size_t before = cb.found.size();
    testTriggerAgainst(w, self, boxTrigger, th, o, cb);
    if (isStatic(o)) trigger.staticFound.insert(trigger.staticFound.end(), cb.found.begin() + before, cb.found.end());
  }
  trigger.staticFoundVersion = w.staticVersion;
  trigger.staticFoundPose = pose;
}

// Holds the trigger's collider, not its registry entry: a callback that switches a trigger off
// unregisters it and frees the entry while later events of the same step are still queued.
struct TriggerEvent {
  Collider* trigger;
  Collider* other;
  bool enter;
};

}  // namespace

void PhysicsWorld::Impl::updateTriggers() {
  std::vector<TriggerEvent> events;
  for (auto& [c, e] : colliders) {
    if (!e->object || !c->isTrigger) continue;
    if (e->body) {
      Vector3 p;
      Quaternion q;
      colliderPose(*c, p, q);
      e->object->setWorldTransform(poseOf(p, q));
      world->updateSingleAabb(e->object.get());
    }
    OverlapCallback cb(*this, *e);
    findOverlaps(*this, *e, cb);
    for (Collider* was : e->inside)
      if (std::find(cb.found.begin(), cb.found.end(), was) == cb.found.end()) events.push_back({c, was, false});
    for (Collider* now : cb.found)
      if (std::find(e->inside.begin(), e->inside.end(), now) == e->inside.end()) events.push_back({c, now, true});
    e->inside = std::move(cb.found);
    if (e->inside.empty()) occupiedTriggers.erase(c);
    else occupiedTriggers.insert(c);
  }
  if (events.empty()) return;
  // Scene order of the triggers; for one trigger exits first, then enters, each in scene order of
  // the other collider.
  // Ranks for the few components the events name only, in one pass over the scene's order
  // (not a table of every component in the scene, built each step a car crosses a trigger).
  std::vector<std::pair<const Component*, size_t>> order;
  for (const TriggerEvent& ev : events)
    for (const Component* c : {static_cast<const Component*>(ev.trigger), static_cast<const Component*>(ev.other)})
      if (std::find_if(order.begin(), order.end(), [c](const auto& o) { return o.first == c; }) == order.end())
        order.emplace_back(c, SIZE_MAX);
  std::sort(order.begin(), order.end());
  const auto& ordered = scene.orderedComponents();
  for (size_t i = 0; i < ordered.size(); ++i) {
    auto it = std::lower_bound(order.begin(), order.end(), std::make_pair(static_cast<const Component*>(ordered[i]), size_t{0}));
    if (it != order.end() && it->first == ordered[i]) it->second = i;
  }
  auto rank = [&](const Component* c) {
    auto it = std::lower_bound(order.begin(), order.end(), std::make_pair(c, size_t{0}));
    return it != order.end() && it->first == c ? it->second : SIZE_MAX;
  };
  std::stable_sort(events.begin(), events.end(), [&](const TriggerEvent& x, const TriggerEvent& y) {
    if (x.trigger != y.trigger) return rank(x.trigger) < rank(y.trigger);
    if (x.enter != y.enter) return !x.enter;
    return rank(x.other) < rank(y.other);
  });
  for (const TriggerEvent& ev : events) {
    Collider* trig = ev.trigger;
    // A callback may have switched either side off: its later events are dropped.
    if (!trig->world_ || !ev.other->world_) continue;
    std::vector<SceneObject*> targets{&trig->gameObject()};
    if (RigidBody* rb = trig->attachedRigidbody(); rb && &rb->gameObject() != targets[0]) targets.push_back(&rb->gameObject());
    for (SceneObject* o : targets) {
      std::vector<Component*> comps;
      for (auto& comp : o->components()) comps.push_back(comp.get());
      for (Component* comp : comps) {
        if (comp->destroyed() || !comp->isActiveAndEnabled()) continue;
        Collider& other = *ev.other;
        if (ev.enter) guardedCall(*comp, "onTriggerEnter", [&] { comp->onTriggerEnter(other); });
        else guardedCall(*comp, "onTriggerExit", [&] { comp->onTriggerExit(other); });
      }
    }
  }
}

}  // namespace lapline
