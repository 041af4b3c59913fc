#pragma once
// The world's private records; included only by the physics folder's .cpp files.
#include <array>
#include <cstdint>
#include <memory>
#include <set>
#include <vector>

#include "platform/physics/BulletConvert.h"
#include "platform/physics/MeshGrid.h"
#include "platform/physics/PhysicsRegistry.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidbodyConstraints.h"

namespace lapline {

class Collider;
class RigidBody;
class Wheel;
class Scene;

struct BodyState;
struct ColliderEntry;

// The world's record behind a Bullet object, kept in the object's user index (which kind) and
// user pointer (the record): a body's BodyState, or the ColliderEntry of a collider with an
// object of its own. Set and read only through here, so a kind and its pointer cannot part.
class ObjectOwner {
 public:
  static void set(btCollisionObject& o, BodyState& b) {
    o.setUserPointer(&b);
    o.setUserIndex(kBody);
  }
  static void set(btCollisionObject& o, ColliderEntry& e) {
    o.setUserPointer(&e);
    o.setUserIndex(kCollider);
  }
  // Null when `o` is not a body's object (a collider's, or one the world did not make).
  static BodyState* body(const btCollisionObject* o) {
    return o->getUserIndex() == kBody ? static_cast<BodyState*>(o->getUserPointer()) : nullptr;
  }
  // Null when `o` is not a collider's own object.
  static ColliderEntry* collider(const btCollisionObject* o) {
    return o->getUserIndex() == kCollider ? static_cast<ColliderEntry*>(o->getUserPointer()) : nullptr;
  }

 private:
  // Bullet's own default index is -1.
  enum Kind { kBody = 1, kCollider = 2 };
};

// A collider as the world holds it: either one child of its body's compound shape, or an
// object of its own (static colliders, triggers, meshes).
struct ColliderEntry {
  Collider* collider = nullptr;
  BodyState* body = nullptr;  // the registered body it belongs to, if any
  bool inCompound = false;
  std::unique_ptr<btCollisionShape> shape;
  std::unique_ptr<btCollisionObject> object;
  std::unique_ptr<btTriangleIndexVertexArray> meshArrays;
  std::vector<btScalar> meshVertices;
  std::vector<int> meshIndices;
  std::unique_ptr<MeshGrid> meshGrid;
  Vector3 lastPosition;
  Quaternion lastRotation;
  // Static colliders: the transform's world values and centre the pose was last worked out from.
  bool rawKnown = false;
  Vector3 rawPosition, rawScale, rawCenter;
  Quaternion rawRotation;
  std::vector<Collider*> inside;  // triggers: colliders overlapping after the latest step
  // Triggers: the static colliders (of no body) among `inside`, the world's staticVersion and
  // the trigger's pose they were found at (0: not found yet).
  std::vector<Collider*> staticFound;
  uint64_t staticFoundVersion = 0;
  btTransform staticFoundPose = btTransform::getIdentity();
};

// The objects that belong to no body (static colliders and static triggers) whose bounds meet a
// box, for the ray casts made inside it again and again (a car's wheels, the chase camera's
// line of sight, the off-road check): refilled when a ray leaves the box or any such object
// came, went or moved.
struct RayNeighbourhood {
  btVector3 lo{1, 1, 1}, hi{0, 0, 0};  // empty until first filled
  uint64_t version = 0;
  uint64_t lastUse = 0;  // for the world's own boxes: the least recently used is refilled
  std::vector<const btCollisionObject*> statics;  // in the order the world added them
  bool holds(const btVector3& a, const btVector3& b) const {
    return a.x() >= lo.x() && a.y() >= lo.y() && a.z() >= lo.z() && b.x() <= hi.x() && b.y() <= hi.y() && b.z() <= hi.z();
  }
};

struct BodyState {
  RigidBody* rb = nullptr;
  std::unique_ptr<btCompoundShape> compound;
  std::vector<std::unique_ptr<btCollisionShape>> childShapes;
  std::vector<Collider*> children;  // compound child index -> collider
  std::unique_ptr<btRigidBody> body;
  std::vector<Wheel*> wheels;
  std::vector<btVector3> wheelMounts;  // wheel mounts in the body's centre-of-mass frame
  Vector3 com;                         // centre of mass used by the current shape (object frame)
  Vector3 lastPosition;                // object pose as the world last wrote or saw it
  Quaternion lastRotation;
  float builtMass = -1;
  bool builtKinematic = false;
  RigidbodyConstraints builtConstraints = RigidbodyConstraints::None;
  bool dirty = true;
  bool reportedBlowUp = false;  // the non-finite-motion error is logged once per body
  mutable RayNeighbourhood rayNeighbourhood;
};

class WheelSolver;

struct PhysicsWorld::Impl {
  explicit Impl(Scene& s);
  ~Impl();

  Scene& scene;
  std::unique_ptr<btDefaultCollisionConfiguration> config;
  std::unique_ptr<btCollisionDispatcher> dispatcher;
  std::unique_ptr<btDbvtBroadphase> broadphase;
  std::unique_ptr<btSequentialImpulseConstraintSolver> solver;
  std::unique_ptr<btDiscreteDynamicsWorld> world;
  std::unique_ptr<WheelSolver> wheelSolver;

  Registry<RigidBody, BodyState> bodies;
  Registry<Collider, ColliderEntry> colliders;
  std::vector<Wheel*> wheels;  // in the order they were added
  std::set<Collider*> shapeDirty;
  // Triggers with something inside after the latest step: what a leaving collider is taken
  // out of, without walking every collider.
  std::set<Collider*> occupiedTriggers;
  bool dirty = false;
  // Counts every object added, removed or moved by code (not by the simulation): what a
  // RayNeighbourhood was filled at, and the objects of colliders on bodies were listed at.
  uint64_t staticVersion = 1;
  mutable std::vector<const btCollisionObject*> movingScratch;
  mutable std::vector<const btCollisionObject*> onBodies;  // objects of colliders that belong to a body
  mutable std::vector<const btCollisionObject*> solidOnBodies;  // the same without the triggers
  mutable uint64_t onBodiesVersion = 0;
  mutable std::array<RayNeighbourhood, 4> rayBoxes;  // for short ray casts through raycast()
  mutable uint64_t rayBoxUses = 0;

  void flush();
  void syncCollider(Collider& c);
  void dropColliderObject(ColliderEntry& e);
  void buildStandalone(ColliderEntry& e);
  void rebuildBody(BodyState& b);
  void assignWheels();
  void applyBodySettings(BodyState& b);
  void preStep();
  void postStep();
  // Finds what each trigger holds after a step and calls the enter and exit callbacks
  // (PhysicsTriggers.cpp).
  void updateTriggers();
  void forget(Collider& c);

  struct RayResult {
    btScalar fraction = 1;
    btVector3 normal{0, 1, 0};
    Collider* collider = nullptr;
  };
  // Nearest non-trigger hit on any layer, leaving out the shapes of `ignore`. With `ignore`
  // (a body's wheel) the candidates come from the body's RayNeighbourhood and the world's
  // bodies instead of the broadphase's walk (`throughBroadphase` asks for the walk: the answer
  // is the same, bar the order two objects hit at exactly one distance are met in).
  bool castRay(const btVector3& from, const btVector3& to, const BodyState* ignore, RayResult& out,
               bool throughBroadphase = false) const;
  // The hits of from→to among the objects of `n` (filled again if the ray leaves it) and every
  // moving object: the bodies, and the colliders that belong to them (their triggers only for a
  // ray that can hit triggers).
  void castAmong(const btVector3& from, const btVector3& to, RayNeighbourhood& n, const BodyState* ignore, bool triggers,
                 btCollisionWorld::RayResultCallback& cb) const;
  void fillNeighbourhood(RayNeighbourhood& n, const btVector3& lo, const btVector3& hi) const;
  // The one of `rayBoxes` for a ray whose bounds are lo–hi: one that holds them, else the least
  // recently used (left for castAmong to fill); null for a ray too long to be worth a box.
  RayNeighbourhood* rayBoxFor(const btVector3& lo, const btVector3& hi) const;
  // The objects of colliders that belong to a body (its triggers, a mesh on it); without the
  // objects built as triggers unless `triggers`.
  const std::vector<const btCollisionObject*>& objectsOnBodies(bool triggers = true) const;
  // Triggers keep what static colliders they meet while nothing moves (off: every step asks
  // the broadphase, for tests that hold the short cut to it).
  bool triggerShortCuts = true;

  // The collider behind a ray or contact result (a compound's child by index).
  Collider* colliderOf(const btCollisionObject* o, int childIndex) const;
};

// Builds the Bullet shape of a collider with its object's scale baked in; null (and an error
// in the log) for a shape that cannot be built (an empty or malformed mesh).
std::unique_ptr<btCollisionShape> buildShape(Collider& c, ColliderEntry* meshOwner);
// The nearest hits of the segment from→to go to `result` (its needsCollision filters the
// objects): boxes and spheres exact, other shapes through Bullet's own ray test. `gatherCells`:
// a ray within one cell of a mesh's grid copies that cell's list as a ray over several does,
// rather than reading it in place (what the short cut is held to).
void castExactRay(const btCollisionWorld& world, const btVector3& from, const btVector3& to,
                  btCollisionWorld::RayResultCallback& result, bool gatherCells = false);
// The same hits among the given objects only, in the order given: each is tested when the
// ray meets its broadphase bounds, exactly as the broadphase's own walk decides it.
void castExactRayAmong(const btVector3& from, const btVector3& to, const std::vector<const btCollisionObject*>& first,
                       const std::vector<const btCollisionObject*>& second, btCollisionWorld::RayResultCallback& result);
// World pose of a collider's shape centre.
void colliderPose(const Collider& c, Vector3& position, Quaternion& rotation);
// The same, told whether `c` is a mesh (its built shape says so without a type test).
void colliderPose(const Collider& c, bool mesh, Vector3& position, Quaternion& rotation);

}  // namespace lapline
