#include "platform/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "platform/core/Log.h"
#include "platform/physics/Collider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsInternal.h"
#include "platform/physics/PhysicsModule.h"
#include "platform/physics/RigidBody.h"
#include "platform/physics/Wheel.h"
#include "platform/physics/WheelSolver.h"
#include "platform/scene/Engine.h"
#include "platform/scene/Scene.h"

namespace lapline {

namespace {

// Sub-steps of one 0.02 s step: the suspension springs and tyre forces need 100 Hz.
constexpr int kSubSteps = 2;
// Triggers take part in no collision of the simulation; they are queried after the step.
constexpr int kTriggerGroup = 1 << 6;

bool finite(const btVector3& v) { return std::isfinite(v.x()) && std::isfinite(v.y()) && std::isfinite(v.z()); }

bool finiteMotion(const btRigidBody& body) {
  const btTransform& t = body.getWorldTransform();
  const btQuaternion q = t.getRotation();
  return finite(t.getOrigin()) && std::isfinite(q.x()) && std::isfinite(q.y()) && std::isfinite(q.z()) &&
         std::isfinite(q.w()) && finite(body.getLinearVelocity()) && finite(body.getAngularVelocity());
}

btVector3 axisFactors(RigidbodyConstraints c, RigidbodyConstraints x, RigidbodyConstraints y, RigidbodyConstraints z) {
  return {hasAny(c, x) ? 0.0f : 1.0f, hasAny(c, y) ? 0.0f : 1.0f, hasAny(c, z) ? 0.0f : 1.0f};
}

// How far past a body's broadphase bounds (m) the track's meshes are looked at before its
// contact test with one of them is passed over: wider than any margin Bullet adds to the box it
// queries the mesh with (the shapes' margins, 0.04 m each).
constexpr btScalar kMeshPairSlack = 0.1f;

// Whether Bullet's contact test of a body against a static grid mesh would do nothing this
// sub-step: the pair's algorithm exists with a contact manifold for every child of the body's
// compound (the compound's and each child's algorithm live as long as the pair, so nothing is
// made or freed, and the order of the manifolds stays as it was), none holds a contact, and no
// triangle of the mesh comes near the body. Bullet's test would then clear empty manifolds and
// report no triangle, so passing over it changes nothing to the bit.
bool idleMeshPair(const btBroadphasePair& pair) {
  if (!pair.m_algorithm) return false;
  auto* a = static_cast<const btCollisionObject*>(pair.m_pProxy0->m_clientObject);
  auto* b = static_cast<const btCollisionObject*>(pair.m_pProxy1->m_clientObject);
  if (a->getCollisionShape()->getShapeType() != TRIANGLE_MESH_SHAPE_PROXYTYPE) std::swap(a, b);
  const btCollisionShape* bodyShape = b->getCollisionShape();
  if (a->getCollisionShape()->getShapeType() != TRIANGLE_MESH_SHAPE_PROXYTYPE || !ObjectOwner::collider(a) ||
      !ObjectOwner::body(b) || bodyShape->getShapeType() != COMPOUND_SHAPE_PROXYTYPE)
    return false;
  // Every mesh the world builds is a GridMeshShape (PhysicsShapes.cpp).
  const auto* mesh = static_cast<const GridMeshShape*>(a->getCollisionShape());
  const btBroadphaseProxy* proxy = b->getBroadphaseHandle();
  const btVector3 slack(kMeshPairSlack, kMeshPairSlack, kMeshPairSlack);
  btVector3 lo, hi;
  btTransformAabb(proxy->m_aabbMin - slack, proxy->m_aabbMax + slack, 0, a->getWorldTransform().inverse(), lo, hi);
  if (mesh->mayMeet(lo, hi)) return false;
  thread_local btManifoldArray manifolds;
  manifolds.resize(0);
  pair.m_algorithm->getAllContactManifolds(manifolds);
  if (manifolds.size() != static_cast<const btCompoundShape*>(bodyShape)->getNumChildShapes()) return false;
  for (int i = 0; i < manifolds.size(); ++i)
    if (manifolds[i]->getNumContacts() != 0) return false;
  return true;
}

void nearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher, const btDispatcherInfo& info) {
  if (idleMeshPair(pair)) return;
  btCollisionDispatcher::defaultNearCallback(pair, dispatcher, info);
}

}  // namespace

// --- PhysicsWorld -------------------------------------------------------------------------

PhysicsWorld::PhysicsWorld(Scene& scene) : impl_(std::make_unique<Impl>(scene)) {}
PhysicsWorld::~PhysicsWorld() = default;

PhysicsWorld* PhysicsWorld::of(Scene& scene) {
  Engine* e = Engine::instance();
  PhysicsModule* m = e ? e->module<PhysicsModule>() : nullptr;
  return m ? &m->world(scene) : nullptr;
}

void PhysicsWorld::add(RigidBody& b) {
  auto& st = impl_->bodies[&b];
  if (!st) st = std::make_unique<BodyState>();
  st->rb = &b;
  b.state_ = st.get();
  impl_->dirty = true;
}

void PhysicsWorld::remove(RigidBody& b) {
  BodyState* st = impl_->bodies.find(&b);
  if (!st) return;
  if (st->body) impl_->world->removeRigidBody(st->body.get());
  // Its colliders become static (or leave with their own objects) at the next flush.
  for (auto& [c, e] : impl_->colliders) {
    if (e->body != st) continue;
    e->body = nullptr;
    e->inCompound = false;
    impl_->shapeDirty.insert(c);
  }
  b.state_ = nullptr;
  impl_->bodies.erase(&b);
  impl_->dirty = true;
}

void PhysicsWorld::add(Collider& c) {
  // The entry exists from now on, so a collider switched off before the next step is forgotten
  // cleanly.
  auto& e = impl_->colliders[&c];
  if (!e) e = std::make_unique<ColliderEntry>();
  e->collider = &c;
  impl_->shapeDirty.insert(&c);
  impl_->dirty = true;
}

void PhysicsWorld::remove(Collider& c) { impl_->forget(c); }

void PhysicsWorld::add(Wheel& w) {
  if (std::find(impl_->wheels.begin(), impl_->wheels.end(), &w) == impl_->wheels.end()) impl_->wheels.push_back(&w);
  impl_->dirty = true;
}

void PhysicsWorld::remove(Wheel& w) {
  std::erase(impl_->wheels, &w);
  impl_->dirty = true;
}

void PhysicsWorld::shapeChanged(Collider& c) {
  if (!impl_->colliders.contains(&c)) return;
  impl_->shapeDirty.insert(&c);
  impl_->dirty = true;
}

void PhysicsWorld::flush() { impl_->flush(); }

void PhysicsWorld::step(float seconds) {
  Impl& w = *impl_;
  w.flush();
  w.preStep();
  const float h = seconds / kSubSteps;
  // The wheels are not solved here but inside each sub-step: Bullet calls WheelSolver::preTick
  // (the world's internal tick callback, set in Impl's constructor) at the start of every
  // sub-step, before gravity and the integration, so each sub-step has its own suspension and
  // tyre forces.
  for (int i = 0; i < kSubSteps; ++i) w.world->stepSimulation(h, 0, h);
  w.postStep();
  w.updateTriggers();
}

// --- Impl: set-up ------------------------------------------------------------------------------

PhysicsWorld::Impl::Impl(Scene& s) : scene(s) {
  // Bullet's pools hold 4096 contact manifolds and as many pair algorithms by default, about
  // 4 MB written through at start; a race has a few dozen touching pairs, and past the pool
  // Bullet takes each from the heap.
  btDefaultCollisionConstructionInfo pools;
  pools.m_defaultMaxPersistentManifoldPoolSize = 256;
  pools.m_defaultMaxCollisionAlgorithmPoolSize = 256;
  config = std::make_unique<btDefaultCollisionConfiguration>(pools);
  dispatcher = std::make_unique<btCollisionDispatcher>(config.get());
  // A car on its springs rides clear of most of the track's meshes most of the time.
  dispatcher->setNearCallback(&nearCallback);
  broadphase = std::make_unique<btDbvtBroadphase>();
  solver = std::make_unique<btSequentialImpulseConstraintSolver>();
  world = std::make_unique<btDiscreteDynamicsWorld>(dispatcher.get(), broadphase.get(), solver.get(), config.get());
  world->setGravity(btVector3(0, -Physics::kGravity, 0));
  world->setForceUpdateAllAabbs(false);
  wheelSolver = std::make_unique<WheelSolver>(*this);
  world->setInternalTickCallback(&WheelSolver::preTick, wheelSolver.get(), true);
}

PhysicsWorld::Impl::~Impl() {
  world->setInternalTickCallback(nullptr, nullptr, true);
  for (auto& [c, e] : colliders) {
    if (e->object) world->removeCollisionObject(e->object.get());
    c->world_ = nullptr;
  }
  for (auto& [rb, b] : bodies) {
    if (b->body) world->removeRigidBody(b->body.get());
    rb->state_ = nullptr;
    rb->world_ = nullptr;
  }
  for (Wheel* wh : wheels) wh->world_ = nullptr;
}

void PhysicsWorld::Impl::forget(Collider& c) {
  ColliderEntry* e = colliders.find(&c);
  if (!e) return;
  dropColliderObject(*e);
  if (e->inCompound && e->body) e->body->dirty = true;
  colliders.erase(&c);
  shapeDirty.erase(&c);
  // Leaving silently: a collider that goes away sends no exit event.
  occupiedTriggers.erase(&c);
  for (Collider* t : occupiedTriggers)
    if (ColliderEntry* te = colliders.find(t)) std::erase(te->inside, &c);
  for (Wheel* w : wheels)
    if (w->hit_.collider == &c) w->hit_.collider = nullptr;
  dirty = true;
}

void PhysicsWorld::Impl::dropColliderObject(ColliderEntry& e) {
  if (e.object) world->removeCollisionObject(e.object.get()), ++staticVersion;
  e.object.reset();
  e.shape.reset();
  e.meshArrays.reset();
}

// Applies registrations, moves between bodies and shape changes; cheap when nothing changed.
void PhysicsWorld::Impl::flush() {
  if (!dirty) return;
  dirty = false;
  for (auto& [c, e] : colliders) {
    if (!e) e = std::make_unique<ColliderEntry>();
    e->collider = c;
    syncCollider(*c);
  }
  shapeDirty.clear();
  for (auto& [rb, b] : bodies)
    if (b->dirty) rebuildBody(*b);
  assignWheels();
}

void PhysicsWorld::Impl::syncCollider(Collider& c) {
  ColliderEntry& e = *colliders[&c];
  RigidBody* rb = c.attachedRigidbody();
  BodyState* body = rb && rb->state_ && bodies.contains(rb) ? rb->state_ : nullptr;
  bool compound = body && !c.isTrigger && !dynamic_cast<MeshCollider*>(&c);
  bool changed = shapeDirty.count(&c) || e.body != body || e.inCompound != compound;
  if (!changed) return;
  if (e.inCompound && e.body) e.body->dirty = true;
  dropColliderObject(e);
  e.body = body;
  e.inCompound = compound;
  if (compound) body->dirty = true;
  else buildStandalone(e);
}

void PhysicsWorld::Impl::buildStandalone(ColliderEntry& e) {
  Collider& c = *e.collider;
  e.shape = buildShape(c, &e);
  if (!e.shape) return;
  e.object = std::make_unique<btCollisionObject>();
  e.object->setCollisionShape(e.shape.get());
  ObjectOwner::set(*e.object, e);
  e.object->setFriction(c.friction);
  colliderPose(c, e.lastPosition, e.lastRotation);
  e.object->setWorldTransform(poseOf(e.lastPosition, e.lastRotation));
  if (c.isTrigger) {
    e.object->setCollisionFlags(e.object->getCollisionFlags() | btCollisionObject::CF_NO_CONTACT_RESPONSE);
    // Its bounds are kept as a static object's are (below): set where it is made and where code
    // moves it, not worked out again every sub-step.
    e.object->setActivationState(ISLAND_SLEEPING);
    world->addCollisionObject(e.object.get(), kTriggerGroup, 0);
  } else {
    e.object->setCollisionFlags(e.object->getCollisionFlags() | btCollisionObject::CF_STATIC_OBJECT);
    // As Bullet does for its own static bodies: a sleeping static object keeps its bounds between
    // steps instead of having them recomputed every sub-step (one moved by code is updated in
    // preStep). It still meets every moving body.
    e.object->setActivationState(ISLAND_SLEEPING);
    world->addCollisionObject(e.object.get(), btBroadphaseProxy::StaticFilter,
                              btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
  }
  ++staticVersion;  // a ray's or a trigger's static neighbours may include it
}

void PhysicsWorld::Impl::rebuildBody(BodyState& b) {
  RigidBody& rb = *b.rb;
  btVector3 lin(0, 0, 0), ang(0, 0, 0);
  bool wasAsleep = false;
  if (b.body) {
    lin = b.body->getLinearVelocity();
    ang = b.body->getAngularVelocity();
    wasAsleep = b.body->getActivationState() == ISLAND_SLEEPING;
    world->removeRigidBody(b.body.get());
  }
  const Transform& t = rb.gameObject().transform();
  const Vector3 pos = t.position();
  const Quaternion rot = t.rotation();
  const Quaternion inv = rot.inverse();
  b.com = rb.centerOfMass;
  b.compound = std::make_unique<btCompoundShape>();
  b.childShapes.clear();
  b.children.clear();
  for (auto& [c, e] : colliders) {
    if (e->body != &b || !e->inCompound) continue;
    auto shape = buildShape(*c, nullptr);
    if (!shape) continue;
    Vector3 cp;
    Quaternion cr;
    colliderPose(*c, cp, cr);
    Vector3 local = inv * (cp - pos) - b.com;
    b.compound->addChildShape(poseOf(local, inv * cr), shape.get());
    b.childShapes.push_back(std::move(shape));
    b.children.push_back(c);
  }
  float mass = rb.isKinematic ? 0.0f : std::max(rb.mass, 1e-4f);
  btVector3 inertia(0, 0, 0);
  if (!rb.isKinematic) {
    if (b.children.empty()) inertia = btVector3(mass * 0.1f, mass * 0.1f, mass * 0.1f);
    else b.compound->calculateLocalInertia(mass, inertia);
  }
  btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, b.compound.get(), inertia);
  info.m_friction = b.children.empty() ? 0.8f : b.children.front()->friction;
  b.body = std::make_unique<btRigidBody>(info);
  ObjectOwner::set(*b.body, b);
  b.body->setWorldTransform(poseOf(pos + rot * b.com, rot));
  b.body->setInterpolationWorldTransform(b.body->getWorldTransform());
  b.body->setFlags(b.body->getFlags() | BT_DISABLE_WORLD_GRAVITY);
  if (rb.isKinematic) {
    b.body->setCollisionFlags(b.body->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
    b.body->setActivationState(DISABLE_DEACTIVATION);
  }
  if (b.children.empty())
    b.body->setCollisionFlags(b.body->getCollisionFlags() | btCollisionObject::CF_NO_CONTACT_RESPONSE);
  world->addRigidBody(b.body.get());
  b.body->setLinearVelocity(lin);
  b.body->setAngularVelocity(ang);
  b.builtMass = rb.mass;
  b.builtKinematic = rb.isKinematic;
  b.builtConstraints = RigidbodyConstraints::None;
  applyBodySettings(b);
  b.builtConstraints = rb.constraints;
  if (wasAsleep) b.body->setActivationState(ISLAND_SLEEPING);
  b.lastPosition = pos;
  b.lastRotation = rot;
  b.dirty = false;
}

void PhysicsWorld::Impl::applyBodySettings(BodyState& b) {
  RigidBody& rb = *b.rb;
  btRigidBody& body = *b.body;
  using RC = RigidbodyConstraints;
  btVector3 lf = axisFactors(rb.constraints, RC::FreezePositionX, RC::FreezePositionY, RC::FreezePositionZ);
  btVector3 af = axisFactors(rb.constraints, RC::FreezeRotationX, RC::FreezeRotationY, RC::FreezeRotationZ);
  body.setLinearFactor(lf);
  body.setAngularFactor(af);
  body.setLinearVelocity(body.getLinearVelocity() * lf);
  body.setAngularVelocity(body.getAngularVelocity() * af);
  body.setGravity(rb.useGravity && !rb.isKinematic ? btVector3(0, -Physics::kGravity, 0) : btVector3(0, 0, 0));
  // Bullet's damping d keeps (1 - d)^t of the velocity after t seconds; drag is a rate per second.
  body.setDamping(1.0f - std::exp(-std::max(rb.drag, 0.0f)), 1.0f - std::exp(-std::max(rb.angularDrag, 0.0f)));
  if (rb.constraints != b.builtConstraints && !rb.isKinematic) body.activate(true);
}

void PhysicsWorld::Impl::assignWheels() {
  for (auto& [rb, b] : bodies) b->wheels.clear();
  for (Wheel* w : wheels) {
    RigidBody* rb = w->attachedRigidbody();
    if (BodyState* b = rb ? bodies.find(rb) : nullptr) b->wheels.push_back(w);
  }
  for (auto& [rb, b] : bodies) b->wheelMounts.assign(b->wheels.size(), btVector3(0, 0, 0));
}

Collider* PhysicsWorld::Impl::colliderOf(const btCollisionObject* o, int childIndex) const {
  if (!o) return nullptr;
  if (const ColliderEntry* e = ObjectOwner::collider(o)) return e->collider;
  if (const BodyState* b = ObjectOwner::body(o)) {
    if (childIndex >= 0 && static_cast<size_t>(childIndex) < b->children.size()) return b->children[childIndex];
    return b->children.empty() ? nullptr : b->children.front();
  }
  return nullptr;
}

// --- Impl: the step ----------------------------------------------------------------------------

// Fields and transforms in: settings that changed, bodies moved by code, moved static shapes.
void PhysicsWorld::Impl::preStep() {
  for (auto& [rbp, bp] : bodies) {
    BodyState& b = *bp;
    RigidBody& rb = *b.rb;
    if (!b.body) continue;
    if (rb.mass != b.builtMass || rb.isKinematic != b.builtKinematic || !(rb.centerOfMass == b.com)) {
      rebuildBody(b);
      continue;
    }
    applyBodySettings(b);
    b.builtConstraints = rb.constraints;
    const Transform& t = rb.gameObject().transform();
    Vector3 pos = t.position();
    Quaternion rot = t.rotation();
    if (!(pos == b.lastPosition) || !(rot == b.lastRotation)) {
      btTransform tr = poseOf(pos + rot * b.com, rot);
      b.body->setWorldTransform(tr);
      b.body->setInterpolationWorldTransform(tr);
      if (!rb.isKinematic) b.body->activate(true);
      b.lastPosition = pos;
      b.lastRotation = rot;
    }
    const Quaternion inv = rot.inverse();
    const Vector3 comWorld = pos + rot * b.com;
    for (size_t i = 0; i < b.wheels.size(); ++i)
      b.wheelMounts[i] = toBt(inv * (b.wheels[i]->gameObject().transform().position() - comWorld));
  }
  for (auto& [c, e] : colliders) {
    if (!e->object || e->body) continue;
    // The pose is a function of these alone: while they stand, so does the pose.
    const Transform& t = c->gameObject().transform();
    const Vector3 rawPosition = t.position(), rawScale = t.lossyScale();
    const Quaternion rawRotation = t.rotation();
    if (e->rawKnown && rawPosition == e->rawPosition && rawRotation == e->rawRotation && rawScale == e->rawScale &&
        c->center == e->rawCenter)
      continue;
    e->rawKnown = true;
    e->rawPosition = rawPosition, e->rawRotation = rawRotation, e->rawScale = rawScale, e->rawCenter = c->center;
    Vector3 p;
    Quaternion q;
    colliderPose(*c, e->shape->getShapeType() == TRIANGLE_MESH_SHAPE_PROXYTYPE, p, q);
    if (p == e->lastPosition && q == e->lastRotation) continue;
    e->object->setWorldTransform(poseOf(p, q));
    world->updateSingleAabb(e->object.get());
    e->lastPosition = p;
    e->lastRotation = q;
    ++staticVersion;
  }
}

// Transforms out: each moving body's object takes the body's pose.
void PhysicsWorld::Impl::postStep() {
  for (auto& [rbp, bp] : bodies) {
    BodyState& b = *bp;
    if (!b.body || b.rb->isKinematic) continue;
    const btTransform& tr = b.body->getWorldTransform();
    if (!finiteMotion(*b.body)) {
      // Forces its mass cannot carry (a near-zero mass, runaway settings) have blown the body
      // up; a non-finite pose would spread to its objects, cameras and the ray casts. It goes
      // back to where it last was, at rest.
      if (!b.reportedBlowUp)
        Log::error("RigidBody on " + b.rb->gameObject().path() + ": its motion is no longer finite (mass " +
                   std::to_string(b.rb->mass) + " kg); it is put back at its last position and stopped");
      b.reportedBlowUp = true;
      b.body->setWorldTransform(poseOf(b.lastPosition + b.lastRotation * b.com, b.lastRotation));
      b.body->setInterpolationWorldTransform(b.body->getWorldTransform());
      b.body->setLinearVelocity(btVector3(0, 0, 0));
      b.body->setAngularVelocity(btVector3(0, 0, 0));
      b.body->clearForces();
      // Bullet takes a body whose bounds overflowed out of the simulation for good; put it
      // back in, with bounds at the restored pose, so it drives on from there.
      b.body->forceActivationState(ACTIVE_TAG);
      b.body->activate(true);
      world->updateSingleAabb(b.body.get());
      for (Wheel* wh : b.wheels) {
        wh->rpm_ = 0;  // the body is at rest
        if (!std::isfinite(wh->spinDegrees_)) wh->spinDegrees_ = 0;
        if (!std::isfinite(wh->length_)) wh->length_ = 0;
      }
      continue;
    }
    Quaternion rot = fromBt(tr.getRotation());
    Vector3 pos = fromBt(tr.getOrigin()) - rot * b.com;
    Transform& t = b.rb->gameObject().transform();
    t.setPosition(pos);
    t.setRotation(rot);
    b.lastPosition = t.position();
    b.lastRotation = t.rotation();
  }
}

// --- queries -----------------------------------------------------------------------------------

namespace {

struct NearestRay : btCollisionWorld::RayResultCallback {
  const PhysicsWorld::Impl& w;
  LayerMask mask;
  bool hitTriggers;
  const BodyState* ignore = nullptr;
  btVector3 normal;
  Collider* collider = nullptr;
  NearestRay(const PhysicsWorld::Impl& world, LayerMask m, bool triggers) : w(world), mask(m), hitTriggers(triggers) {
    // Boxes and spheres are answered exactly; for the other convex shapes (capsules) the
    // default sub-simplex cast is off by centimetres, the GJK cast is not.
    m_flags |= btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
  }

  bool needsCollision(btBroadphaseProxy* proxy) const override {
    auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    if (const BodyState* b = ObjectOwner::body(o)) return b != ignore;
    const ColliderEntry* e = ObjectOwner::collider(o);
    if (!e) return false;
    if (e->collider->isTrigger && !hitTriggers) return false;
    if (ignore && e->body == ignore) return false;
    return mask.contains(e->collider->gameObject().layer());  // layers may change at run time
  }
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
    // A ray that starts inside a shape does not hit it.
    if (r.m_hitFraction <= 1e-6f) return m_closestHitFraction;
    int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
    Collider* c = w.colliderOf(r.m_collisionObject, child);
    if (!c) return m_closestHitFraction;
    if (ObjectOwner::body(r.m_collisionObject) && !mask.contains(c->gameObject().layer()))
      return m_closestHitFraction;
    if (r.m_hitFraction >= m_closestHitFraction) return m_closestHitFraction;
    m_closestHitFraction = r.m_hitFraction;
    m_collisionObject = r.m_collisionObject;
    normal = normalInWorldSpace ? r.m_hitNormalLocal : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    collider = c;
    return r.m_hitFraction;
  }
};

}  // namespace

namespace {

// The objects of colliders that belong to no body whose broadphase bounds meet a box.
struct StaticsInBox : btBroadphaseAabbCallback {
  std::vector<const btCollisionObject*>& out;
  explicit StaticsInBox(std::vector<const btCollisionObject*>& o) : out(o) {}
  bool process(const btBroadphaseProxy* proxy) override {
    auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    if (const ColliderEntry* e = ObjectOwner::collider(o); e && !e->body) out.push_back(o);
    return true;
  }
};

// How far a neighbourhood box reaches past the ray that filled it, in metres on every side: at
// 60 m/s a car's wheels leave theirs about every seventh sub-step.
constexpr btScalar kNeighbourhoodMargin = 4;
// In metres: a ray through raycast() whose bounds are longer than this on any axis walks the
// broadphase.
constexpr btScalar kLongestBoxedRay = 150;

bool finiteBox(const btVector3& lo, const btVector3& hi) {
  return std::isfinite(lo.x()) && std::isfinite(lo.y()) && std::isfinite(lo.z()) && std::isfinite(hi.x()) &&
         std::isfinite(hi.y()) && std::isfinite(hi.z());
}

}  // namespace

void PhysicsWorld::Impl::fillNeighbourhood(RayNeighbourhood& n, const btVector3& lo, const btVector3& hi) const {
  const btVector3 margin(kNeighbourhoodMargin, kNeighbourhoodMargin, kNeighbourhoodMargin);
  n.lo = lo - margin;
  n.hi = hi + margin;
  n.version = staticVersion;
  n.statics.clear();
  StaticsInBox found(n.statics);
  broadphase->aabbTest(n.lo, n.hi, found);
  std::sort(n.statics.begin(), n.statics.end(), [](const btCollisionObject* a, const btCollisionObject* b) {
    return a->getBroadphaseHandle()->getUid() < b->getBroadphaseHandle()->getUid();
  });
}

void PhysicsWorld::Impl::castAmong(const btVector3& from, const btVector3& to, RayNeighbourhood& n,
                                   const BodyState* ignore, bool triggers, btCollisionWorld::RayResultCallback& cb) const {
  btVector3 lo = from, hi = from;
  lo.setMin(to);
  hi.setMax(to);
  if (n.version != staticVersion || !n.holds(lo, hi)) fillNeighbourhood(n, lo, hi);
  // The bodies move every sub-step, and the triggers on them with them: all of them, each
  // against its own bounds.
  movingScratch.clear();
  for (const auto& [rb, b] : bodies)
    if (b->body && b.get() != ignore) movingScratch.push_back(b->body.get());
  const auto& onBodies = objectsOnBodies(triggers);
  movingScratch.insert(movingScratch.end(), onBodies.begin(), onBodies.end());
  castExactRayAmong(from, to, movingScratch, n.statics, cb);
}

const std::vector<const btCollisionObject*>& PhysicsWorld::Impl::objectsOnBodies(bool triggers) const {
  if (onBodiesVersion != staticVersion) {
    onBodies.clear();
    solidOnBodies.clear();
    for (const auto& [c, e] : colliders) {
      if (!e || !e->object || !e->body) continue;
      onBodies.push_back(e->object.get());
      if (!(e->object->getBroadphaseHandle()->m_collisionFilterGroup & kTriggerGroup)) solidOnBodies.push_back(e->object.get());
    }
    onBodiesVersion = staticVersion;
  }
  return triggers ? onBodies : solidOnBodies;
}

RayNeighbourhood* PhysicsWorld::Impl::rayBoxFor(const btVector3& lo, const btVector3& hi) const {
  if (!finiteBox(lo, hi)) return nullptr;
  const btVector3 size = hi - lo;
  if (size.x() > kLongestBoxedRay || size.y() > kLongestBoxedRay || size.z() > kLongestBoxedRay) return nullptr;
  RayNeighbourhood* pick = &rayBoxes[0];
  for (RayNeighbourhood& n : rayBoxes) {
    if (n.version == staticVersion && n.holds(lo, hi)) {
      pick = &n;
      break;
    }
    if (n.lastUse < pick->lastUse) pick = &n;
  }
  pick->lastUse = ++rayBoxUses;
  return pick;
}

bool PhysicsWorld::Impl::castRay(const btVector3& from, const btVector3& to, const BodyState* ignore, RayResult& out,
                                 bool throughBroadphase) const {
  NearestRay cb(*this, LayerMask{}, false);
  cb.ignore = ignore;
  btVector3 lo = from, hi = from;
  lo.setMin(to);
  hi.setMax(to);
  if (ignore && !throughBroadphase && finiteBox(lo, hi)) castAmong(from, to, ignore->rayNeighbourhood, ignore, false, cb);
  else castExactRay(*world, from, to, cb);
  if (!cb.collider) return false;
  out.fraction = cb.m_closestHitFraction;
  out.normal = cb.normal.safeNormalize();
  out.collider = cb.collider;
  return true;
}

bool PhysicsWorld::raycast(const Vector3& origin, const Vector3& direction, float maxDistance, LayerMask mask,
                           RaycastHit& hit, bool hitTriggers) {
  impl_->flush();
  float len = direction.magnitude();
  if (len <= 0 || !(maxDistance > 0) || !std::isfinite(len)) return false;
  if (!std::isfinite(maxDistance) || maxDistance > 1e6f) maxDistance = 1e6f;
  Vector3 dir = direction / len;
  btVector3 from = toBt(origin), to = toBt(origin + dir * maxDistance);
  NearestRay cb(*impl_, mask, hitTriggers);
  btVector3 lo = from, hi = from;
  lo.setMin(to);
  hi.setMax(to);
  if (RayNeighbourhood* n = throughBroadphase_ ? nullptr : impl_->rayBoxFor(lo, hi)) impl_->castAmong(from, to, *n, nullptr, hitTriggers, cb);
  else castExactRay(*impl_->world, from, to, cb);
  if (!cb.collider) return false;
  hit.distance = cb.m_closestHitFraction * maxDistance;
  hit.point = origin + dir * hit.distance;
  hit.normal = fromBt(cb.normal.safeNormalize());
  hit.collider = cb.collider;
  return true;
}

}  // namespace lapline
