// The physics world's short cuts against the long way round: a mesh's grid against Bullet's
// tree for box queries, and a wheel's cached neighbourhood against the broadphase's walk.
// Each must give the same answer to the bit, in the same order, or the races' paths move.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <utility>
#include <string>
#include <vector>

#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsInternal.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody.h"
#include "platform/scene/Behaviour.h"
#include "platform/scene/TypeRegistry.h"
#include "platform/scene/Scene.h"
#include "support/TestWorld.h"

using namespace lapline;

namespace {

// An uneven sheet of 12 x 12 quads, 1.5 m each, with a few long triangles over it.
struct Sheet {
  std::vector<btScalar> vertices;
  std::vector<int> indices;
  Sheet() {
    auto height = [](int x, int z) { return 0.3f * std::sin(0.7f * x) + 0.2f * std::cos(1.3f * z) + 0.05f * x; };
    for (int z = 0; z <= 12; ++z)
      for (int x = 0; x <= 12; ++x) vertices.insert(vertices.end(), {x * 1.5f, height(x, z), z * 1.5f});
    for (int z = 0; z < 12; ++z)
      for (int x = 0; x < 12; ++x) {
        const int a = z * 13 + x, b = a + 1, c = a + 13, d = a + 14;
        indices.insert(indices.end(), {a, c, b, b, c, d});
      }
    const int base = static_cast<int>(vertices.size() / 3);
    vertices.insert(vertices.end(), {-1, 1, 2, 19, 1.2f, 3, 9, 0.8f, 17, 2, 2.5f, -1, 4, 2.5f, 19, 3, -0.5f, 9});
    indices.insert(indices.end(), {base, base + 1, base + 2, base + 3, base + 4, base + 5});
  }
};

struct Recorder : btTriangleCallback {
  bool filter = false;  // keep only triangles whose bounds meet the box, as contact tests do
  btVector3 lo, hi;
  std::vector<int> seen;
  void processTriangle(btVector3* t, int part, int index) override {
    EXPECT_EQ(part, 0);
    if (!filter || TestTriangleAgainstAabb2(t, lo, hi)) seen.push_back(index);
  }
};

}  // namespace

TEST(PhysicsFastPaths, MeshGridReportsWhatBulletsTreeReportsInItsOrder) {
  Sheet s;
  btTriangleIndexVertexArray arrays(static_cast<int>(s.indices.size() / 3), s.indices.data(), 3 * sizeof(int),
                                    static_cast<int>(s.vertices.size() / 3), s.vertices.data(), 3 * sizeof(btScalar));
  auto grid = MeshGrid::build(s.vertices, s.indices);
  ASSERT_TRUE(grid);
  GridMeshShape fast(&arrays, grid.get(), s.vertices, s.indices);
  ASSERT_FALSE(grid->leaves.empty());  // the tree was read, so the grid answers
  btBvhTriangleMeshShape slow(&arrays, true);
  struct Box {
    const char* what;
    btVector3 lo, hi;
  };
  const float inf = INFINITY;
  const Box boxes[] = {
      {"inside one quad", {4.6f, -1, 4.6f}, {5.4f, 1, 5.4f}},
      {"across cells, a car's body", {3, 0.1f, 2}, {5.2f, 1.6f, 7.1f}},
      {"faces on grid lines", {3, -1, 3}, {6, 2, 6}},
      {"touching a vertex", {4.5f, 0, 4.5f}, {4.5f, 2, 4.5f}},
      {"a flat slice at one height", {0, 0.2f, 0}, {18, 0.2f, 18}},
      {"above every triangle", {2, 3, 2}, {8, 4, 8}},
      {"below every triangle", {2, -3, 2}, {8, -1, 8}},
      {"over the edge", {16, -1, 16}, {21, 1, 21}},
      {"off the sheet", {30, -1, 30}, {32, 1, 32}},
      {"the whole sheet (past the cell limit)", {-5, -5, -5}, {25, 5, 25}},
      {"inverted", {6, 1, 6}, {5, -1, 5}},
      {"not finite", {inf, -1, 2}, {inf, 1, 3}},
  };
  for (const Box& b : boxes) {
    Recorder fromGrid, fromTree;
    fast.processAllTriangles(&fromGrid, b.lo, b.hi);
    fromTree.filter = true, fromTree.lo = b.lo, fromTree.hi = b.hi;
    slow.processAllTriangles(&fromTree, b.lo, b.hi);
    EXPECT_EQ(fromGrid.seen, fromTree.seen) << b.what;
    // The question a body's contact test is passed over by: "no" only where nothing is met.
    EXPECT_TRUE(fast.mayMeet(b.lo, b.hi) || fromTree.seen.empty()) << b.what;
    EXPECT_TRUE(fromTree.seen.empty() || fast.mayMeet(b.lo, b.hi)) << b.what;
  }
  EXPECT_FALSE(fast.mayMeet({4.6f, 3, 4.6f}, {5.4f, 4, 5.4f})) << "above every triangle";
  EXPECT_TRUE(fast.mayMeet({4.6f, -1, 4.6f}, {5.4f, 1, 5.4f})) << "over a quad";
  EXPECT_FALSE(fast.mayMeet({30, -1, 30}, {32, 1, 32})) << "off the sheet";
  EXPECT_TRUE(fast.mayMeet({-5, -5, -5}, {25, 5, 25})) << "past the cell limit the grid cannot tell";
  EXPECT_TRUE(fast.mayMeet({INFINITY, -1, 2}, {INFINITY, 1, 3})) << "nor for a box that is not finite";
}

namespace {

// Ground of quads (a mesh), kerb boxes along it, a second car standing on it and a car whose
// wheels cast.
std::string groundScene() {
  std::string v, t;
  for (int z = 0; z <= 10; ++z)
    for (int x = 0; x <= 10; ++x)
      v.append(v.empty() ? "[" : ",[").append(std::to_string(x * 4 - 20)).append(",")
          .append(std::to_string(0.1 * std::sin(x) + 0.05 * z)).append(",").append(std::to_string(z * 4 - 20)).append("]");
  for (int z = 0; z < 10; ++z)
    for (int x = 0; x < 10; ++x) {
      int a = z * 11 + x, b = a + 1, c = a + 11, d = a + 12;
      for (int i : {a, c, b, b, c, d}) t.append(t.empty() ? "" : ",").append(std::to_string(i));
    }
  return R"({"objects": [
    {"name": "Ground", "components": [{"type": "MeshCollider", "vertices": [)" + v + "], \"triangles\": [" + t + R"(]}]},
    {"name": "KerbA", "position": [-0.6, 0.2, 0], "components": [{"type": "BoxCollider", "size": [0.8, 0.4, 8]}]},
    {"name": "KerbB", "layer": 3, "position": [5, 0.3, 1], "rotation": [0, 30, 0], "components": [{"type": "BoxCollider", "size": [3, 0.6, 1]}]},
    {"name": "KerbC", "position": [12, 0.25, -1], "components": [{"type": "BoxCollider", "size": [1, 0.5, 1]}]},
    {"name": "Late", "active": false, "position": [0.6, 0.5, 0], "components": [{"type": "BoxCollider", "size": [0.6, 1, 2]}]},
    {"name": "Sensor", "position": [8, 0.5, 0], "components": [{"type": "BoxCollider", "isTrigger": true, "size": [4, 1, 4]}]},
    {"name": "Other", "position": [2, 0.8, 0.5], "components": [{"type": "RigidBody", "isKinematic": true}],
     "children": [{"name": "Hull", "components": [{"type": "BoxCollider", "size": [1.8, 0.8, 4]}]},
                  {"name": "Sense", "position": [0, 0.8, 0], "components": [{"type": "BoxCollider", "isTrigger": true, "size": [3, 0.6, 5]}]}]},
    {"name": "Car", "position": [0, 5, 0], "components": [{"type": "RigidBody", "isKinematic": true}],
     "children": [{"name": "Hull", "components": [{"type": "BoxCollider", "size": [1.8, 0.8, 4]}]}]}
  ]})";
}

}  // namespace

TEST(PhysicsFastPaths, WheelRaysFromTheNeighbourhoodMeetWhatTheBroadphaseMeets) {
  test::TestWorld w;
  Scene& scene = w.loadText(groundScene());
  w.frames(2);
  PhysicsWorld::Impl& world = PhysicsWorld::of(scene)->impl();
  const BodyState* car = world.bodies.find(scene.find("/Car")->getComponent<RigidBody>());
  ASSERT_TRUE(car);
  int hits = 0, cases = 0;
  // Rays down from 1 m above the ground along a line across the kerbs, the other car and the
  // trigger, 0.37 m apart so the car leaves its neighbourhood box now and then; a few slanted.
  auto sweep = [&](const char* when, float x0 = -18, float x1 = 18) {
    for (float x = x0; x <= x1; x += 0.37f)
      for (float dz : {-1.1f, 0.0f, 0.9f}) {
        const btVector3 from(x, 1.2f, 0.5f + dz), to = from + btVector3(dz * 0.2f, -1.5f, 0);
        PhysicsWorld::Impl::RayResult fast, slow;
        const bool f = world.castRay(from, to, car, fast);
        const bool s = world.castRay(from, to, car, slow, true);
        ++cases;
        ASSERT_EQ(f, s) << when << " at " << x << "," << dz;
        if (!f) continue;
        ++hits;
        EXPECT_EQ(fast.fraction, slow.fraction) << when << " at " << x;
        for (int i = 0; i < 3; ++i) EXPECT_EQ(fast.normal[i], slow.normal[i]) << when << " at " << x;
        EXPECT_EQ(fast.collider, slow.collider) << when << " at " << x;
      }
  };
  sweep("as loaded");
  EXPECT_GT(hits, cases / 2);
  // Each change is made while the car's cached box covers the place it happens: a kerb goes
  // and one comes, a kerb is moved into the box by code, the other car drives under the rays.
  sweep("before the changes", -1, 1);
  scene.find("/KerbA")->setActive(false);
  scene.find("/Late")->setActive(true);
  world.flush();
  sweep("after a kerb went and one came", -1, 1);
  sweep("after a kerb went and one came");
  sweep("before a kerb moved", -1, 1);
  scene.find("/KerbC")->transform().setPosition({-0.1f, 0.25f, 0.5f});
  w.frames(1);
  sweep("after a kerb moved", -1, 1);
  scene.find("/Other")->transform().setPosition({0.3f, 0.8f, 0});
  w.frames(1);
  sweep("after the other car moved", -1, 1);
  sweep("after the other car moved");
}

TEST(PhysicsFastPaths, ShortRaycastsFromTheWorldsBoxesMeetWhatTheBroadphaseMeets) {
  test::TestWorld w;
  Scene& scene = w.loadText(groundScene());
  w.frames(2);
  PhysicsWorld& world = *PhysicsWorld::of(scene);
  int hits = 0, cases = 0;
  // An off-road check's 100 m ray straight down, a chase camera's slanted line of sight, and a
  // ray too long for a box, each with and without triggers and through two layer masks.
  auto sweep = [&](const char* when, float x0 = -18, float x1 = 18) {
    for (float x = x0; x <= x1; x += 0.41f) {
      struct Ray {
        Vector3 origin, direction;
        float length;
      };
      const Ray rays[] = {{{x, 1.5f, 0.5f}, {0, -1, 0}, 100},
                          {{x - 3, 2.5f, 0.4f}, {1, -0.35f, 0.1f}, 7},
                          {{x, 120, 0.5f}, {0.01f, -1, 0}, 400}};
      for (const Ray& r : rays)
        for (bool triggers : {false, true})
          for (LayerMask mask : {LayerMask{}, LayerMask{1u}}) {
            RaycastHit fast, slow;
            world.setRaycastsThroughBroadphase(false);
            const bool f = world.raycast(r.origin, r.direction, r.length, mask, fast, triggers);
            world.setRaycastsThroughBroadphase(true);
            const bool s = world.raycast(r.origin, r.direction, r.length, mask, slow, triggers);
            ++cases;
            ASSERT_EQ(f, s) << when << " at " << x;
            if (!f) continue;
            ++hits;
            EXPECT_EQ(fast.distance, slow.distance) << when << " at " << x;
            EXPECT_EQ(fast.point, slow.point) << when << " at " << x;
            EXPECT_EQ(fast.normal, slow.normal) << when << " at " << x;
            EXPECT_EQ(fast.collider, slow.collider) << when << " at " << x;
          }
    }
  };
  world.setRaycastsThroughBroadphase(false);
  sweep("as loaded");
  EXPECT_GT(hits, cases / 2);
  // Changes while the boxes cover the place: a kerb goes and one comes, a kerb is moved by
  // code, the other car (with the trigger it carries) drives under the rays.
  sweep("before the changes", -1, 1);
  scene.find("/KerbA")->setActive(false);
  scene.find("/Late")->setActive(true);
  sweep("after a kerb went and one came", -1, 1);
  scene.find("/KerbC")->transform().setPosition({-0.1f, 0.25f, 0.5f});
  w.frames(1);
  sweep("after a kerb moved", -1, 1);
  scene.find("/Other")->transform().setPosition({0.3f, 0.8f, 0});
  w.frames(1);
  sweep("after the other car moved", -1, 1);
  sweep("after the other car moved");
}

namespace {

// Records trigger events on its object as "Name enter:Other" / "Name exit:Other", with the frame.
class GateLog : public Behaviour {
 public:
  static inline std::vector<std::string> events;
  static inline int frame = 0;
  void onTriggerEnter(Collider& other) override { note("enter", other); }
  void onTriggerExit(Collider& other) override { note("exit", other); }

 private:
  void note(const char* what, Collider& other) {
    events.push_back(std::to_string(frame) + " " + gameObject().name() + " " + what + ":" + other.gameObject().name());
  }
};
LAPLINE_REGISTER_TYPE(GateLog) {}

// Gates (triggers on a kinematic body, as a track's checkpoints are) over a ramp mesh and kerb
// boxes, a car sliding through them, and changes to the static colliders and the gates while
// they overlap.
std::vector<std::string> gateEvents(bool shortCuts) {
  GateLog::events.clear();
  test::TestWorld w;
  Scene& scene = w.loadText(R"({"objects": [
    {"name": "Ramp", "components": [{"type": "MeshCollider",
      "vertices": [[-20,-0.5,-5],[20,-0.5,-5],[-20,1.5,40],[20,1.5,40]], "triangles": [0, 2, 1, 1, 2, 3]}]},
    {"name": "KerbA", "position": [3, 0.4, 20], "components": [{"type": "BoxCollider", "size": [1, 0.4, 3]}]},
    {"name": "KerbC", "position": [12, 0.4, 30], "components": [{"type": "BoxCollider", "size": [1, 0.4, 1]}]},
    {"name": "Late", "active": false, "position": [-2, 0.5, 10], "components": [{"type": "BoxCollider", "size": [1, 1, 1]}]},
    {"name": "Gates", "components": [{"type": "RigidBody", "isKinematic": true}], "children": [
      {"name": "G0", "position": [0, 1, 10], "components": [{"type": "BoxCollider", "isTrigger": true, "size": [10, 2, 2]}, {"type": "GateLog"}]},
      {"name": "G1", "position": [0, 1, 20], "rotation": [0, 20, 0], "components": [{"type": "BoxCollider", "isTrigger": true, "size": [10, 2, 2]}, {"type": "GateLog"}]}]},
    {"name": "Car", "position": [0, 1.6, 0], "components": [{"type": "RigidBody", "useGravity": false}],
     "children": [{"name": "Hull", "components": [{"type": "BoxCollider", "size": [1.8, 0.6, 4]}]}]}
  ]})");
  PhysicsWorld::of(scene)->impl().triggerShortCuts = shortCuts;
  SceneObject* car = scene.find("/Car");
  for (GateLog::frame = 0; GateLog::frame < 140; ++GateLog::frame) {
    const int f = GateLog::frame;
    if (f == 1) car->getComponent<RigidBody>()->setVelocity({0, 0.2f, 12});
    if (f == 20) scene.find("/Late")->setActive(true);
    if (f == 40) scene.find("/KerbA")->setActive(false);
    if (f == 60) scene.find("/KerbC")->transform().setPosition({1, 1, 10});
    if (f == 80) scene.find("/Gates")->transform().setPosition({0, 3, 0});
    if (f == 100) scene.find("/Gates")->transform().setPosition({0, 0, 0});
    w.frames(1);
  }
  return GateLog::events;
}

}  // namespace

TEST(PhysicsFastPaths, TriggersKeepingTheirStaticNeighboursReportWhatTheBroadphaseFinds) {
  const std::vector<std::string> fast = gateEvents(true), slow = gateEvents(false);
  EXPECT_EQ(fast, slow);
  // The run meets what it is meant to: the ramp, kerbs coming and moving, the car passing.
  auto has = [&](const std::string& e) { return std::find(fast.begin(), fast.end(), e) != fast.end(); };
  for (const char* e : {"1 G0 enter:Ramp", "1 G1 enter:KerbA", "20 G0 enter:Late", "61 G0 enter:KerbC", "80 G0 exit:Ramp",
                        "80 G0 exit:KerbC", "100 G0 enter:Late", "100 G1 enter:Hull", "117 G1 exit:Hull"})
    EXPECT_TRUE(has(e)) << e;
  for (const std::string& e : fast) EXPECT_FALSE(e.ends_with("exit:KerbA")) << "a collider that goes leaves silently";
}

// A ray keeps the storage for a mesh's candidate triangles for the next one; a ray cast from
// inside another's result callback must neither disturb the outer ray nor be disturbed by it.
TEST(PhysicsFastPaths, ARayCastInsideAnothersCallbackMeetsWhatItMeetsAlone) {
  test::TestWorld w;
  Scene& scene = w.loadText(groundScene());
  w.frames(2);
  const btCollisionWorld& world = *PhysicsWorld::of(scene)->impl().world;
  // Down onto the mesh where no box stands, one slanted across several cells.
  const btVector3 outerFrom(-15, 3, -15), outerTo(-14, -3, -14.5f), innerFrom(14, 3, 15), innerTo(9, -1, 11);
  auto alone = [&](const btVector3& from, const btVector3& to) {
    btCollisionWorld::ClosestRayResultCallback r(from, to);
    castExactRay(world, from, to, r);
    return r;
  };
  struct Nesting : btCollisionWorld::ClosestRayResultCallback {
    using ClosestRayResultCallback::ClosestRayResultCallback;
    std::function<void()> inside;
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorld) override {
      if (inside) std::exchange(inside, {})();
      return ClosestRayResultCallback::addSingleResult(r, normalInWorld);
    }
  };
  const auto outerAlone = alone(outerFrom, outerTo), innerAlone = alone(innerFrom, innerTo);
  ASSERT_TRUE(outerAlone.hasHit());
  ASSERT_TRUE(innerAlone.hasHit());
  Nesting outer(outerFrom, outerTo);
  btCollisionWorld::ClosestRayResultCallback inner(innerFrom, innerTo);
  outer.inside = [&] { castExactRay(world, innerFrom, innerTo, inner); };
  castExactRay(world, outerFrom, outerTo, outer);
  using Result = btCollisionWorld::ClosestRayResultCallback;
  for (const auto& [nested, single] : {std::pair<const Result*, const Result*>{&outer, &outerAlone}, {&inner, &innerAlone}}) {
    EXPECT_EQ(nested->m_collisionObject, single->m_collisionObject);
    EXPECT_EQ(nested->m_closestHitFraction, single->m_closestHitFraction);
    EXPECT_EQ(nested->m_hitNormalWorld, single->m_hitNormalWorld);
  }
}

// A ray within one of the mesh's cells reads that cell's list in place: it must meet what the
// same ray meets with the list copied out as for a ray over several cells, to the bit. Short
// rays down all over the ground (on cell lines and shared diagonals, inside quads, on the kerbs
// and the cars) and slanted ones across a few cells.
TEST(PhysicsFastPaths, MeshRaysReadingOneCellInPlaceMeetWhatTheCopiedListMeets) {
  test::TestWorld w;
  Scene& scene = w.loadText(groundScene());
  w.frames(2);
  const btCollisionWorld& world = *PhysicsWorld::of(scene)->impl().world;
  int hits = 0;
  for (float x = -20.5f; x <= 20.5f; x += 0.5f)
    for (float z = -20.5f; z <= 20.5f; z += 1.25f)
      for (const float slant : {0.0f, 0.3f, 2.5f})
        for (const float top : {1.5f, 5.0f, -1.6f}) {  // through the ground, wholly above it, wholly below
          const btVector3 from(x, top, z), to(x + slant, top - 3, z - slant);
          btCollisionWorld::ClosestRayResultCallback inPlace(from, to), copied(from, to);
          castExactRay(world, from, to, inPlace);
          castExactRay(world, from, to, copied, true);
          ASSERT_EQ(inPlace.hasHit(), copied.hasHit()) << x << "," << z << " slant " << slant;
          if (!inPlace.hasHit()) continue;
          ++hits;
          EXPECT_EQ(inPlace.m_collisionObject, copied.m_collisionObject) << x << "," << z << " slant " << slant;
          EXPECT_EQ(inPlace.m_closestHitFraction, copied.m_closestHitFraction) << x << "," << z << " slant " << slant;
          for (int i = 0; i < 3; ++i)
            EXPECT_EQ(inPlace.m_hitNormalWorld[i], copied.m_hitNormalWorld[i]) << x << "," << z << " slant " << slant;
          }
  EXPECT_GT(hits, 1000) << "the rays meet the ground";
}

// A body's contact test against a mesh is passed over while no triangle comes near it and it
// touches nothing: crates dropped onto the ground, one thrown across it and one that lands on
// a kerb, stepped with the short cut and with Bullet's own test every time, end where they end
// to the bit.
TEST(PhysicsFastPaths, BodiesOverAMeshMoveAsWithBulletsOwnContactTestEveryStep) {
  auto run = [](bool shortCut) {
    test::TestWorld w;
    std::string text = groundScene();
    const std::string crates = R"(,
      {"name": "Drop", "position": [3, 2.5, 3], "rotation": [10, 20, 5], "components": [{"type": "RigidBody", "mass": 800}],
       "children": [{"name": "Hull", "components": [{"type": "BoxCollider", "size": [1.8, 0.8, 4]}]},
                    {"name": "Top", "components": [{"type": "BoxCollider", "center": [0, 0.6, -0.5], "size": [1.4, 0.5, 1.8]}]}]},
      {"name": "Throw", "position": [-12, 1.5, -10], "components": [{"type": "RigidBody", "mass": 300}],
       "children": [{"name": "Hull", "components": [{"type": "BoxCollider", "size": [1, 1, 1]}]}]},
      {"name": "OnKerb", "position": [-0.6, 3, 2], "components": [{"type": "RigidBody", "mass": 100}],
       "children": [{"name": "Hull", "components": [{"type": "BoxCollider", "size": [0.5, 0.5, 0.5]}]}]}
    ]})";
    text.replace(text.rfind("\n  ]}"), std::string::npos, crates);
    Scene& scene = w.loadText(text);
    PhysicsWorld::Impl& world = PhysicsWorld::of(scene)->impl();
    if (!shortCut) world.dispatcher->setNearCallback(&btCollisionDispatcher::defaultNearCallback);
    w.frames(1);
    scene.find("/Throw")->getComponent<RigidBody>()->setVelocity({6, 2, 5});
    w.frames(240);
    std::vector<float> poses;
    for (const char* name : {"/Drop", "/Throw", "/OnKerb"}) {
      const Transform& t = scene.find(name)->transform();
      for (float f : {t.position().x, t.position().y, t.position().z, t.rotation().x, t.rotation().y, t.rotation().z,
                      t.rotation().w})
        poses.push_back(f);
    }
    return poses;
  };
  const std::vector<float> fast = run(true), slow = run(false);
  ASSERT_EQ(fast.size(), slow.size());
  for (size_t i = 0; i < fast.size(); ++i) EXPECT_EQ(fast[i], slow[i]) << "value " << i;
  EXPECT_LT(fast[1], 1.5f) << "the dropped crate came down onto the ground";
}
