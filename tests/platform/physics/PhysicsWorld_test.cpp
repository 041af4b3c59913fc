/*
 * Drives the physics layer through small JSON scenes and checks what a game would see: body
 * motion, trigger callbacks, ray hits and logged errors. A test loads a scene into the fixture's
 * world, runs frames of 1/60 s or one frame of a chosen length, then compares positions, rays or
 * the shared event log with expected values. Trigger callbacks land in one static list, in the
 * order they are delivered, so the tests can check order across objects as well as content.
 * Physics steps are 0.02 s long, more than one frame, so a test that needs a step to have happened
 * runs at least two frames or one 0.02 s frame.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/core/Time.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/RigidBody.h"
#include "platform/scene/Behaviour.h"
#include "platform/scene/TypeRegistry.h"
#include "support/TestWorld.h"

using namespace lapline;

namespace {

// Records the trigger events its object receives, as "enter:Name" / "exit:Name".
class TriggerLog : public Behaviour {
 public:
  // One list for all instances, so events sent to different objects keep their relative order.
  // Being static it also outlives the world of a test, and must be emptied before the next.
  static inline std::vector<std::string> events;
  // The first name is the object that receives the call, the second the object holding the other
  // collider. A body's child collider is therefore logged under the child's name, "Hull", not
  // "Mover".
  void onTriggerEnter(Collider& other) override { events.push_back(gameObject().name() + " enter:" + other.gameObject().name()); }
  void onTriggerExit(Collider& other) override { events.push_back(gameObject().name() + " exit:" + other.gameObject().name()); }
};
// Lets the scene JSON create the component by its type name; the body is empty because it has no
// fields to load.
LAPLINE_REGISTER_TYPE(TriggerLog) {}

// A ground slab, a trigger gate at z = 10 and a box body that slides through it along +z.
const char* kGate = R"({"objects": [
  {"name": "Ground", "position": [0, -0.5, 0], "components": [{"type": "BoxCollider", "size": [100, 1, 100]}]},
  {"name": "Gate", "position": [0, 1, 10], "components": [
    {"type": "BoxCollider", "isTrigger": true, "size": [10, 2, 1]}, {"type": "TriggerLog"}]},
  {"name": "Mover", "position": [0, 0.5, 0], "components": [
    {"type": "RigidBody", "mass": 10, "useGravity": false},
    {"type": "TriggerLog"}],
   "children": [{"name": "Hull", "components": [{"type": "BoxCollider", "size": [1, 0.9, 1]}]}]}
]})";

// GoogleTest builds a new fixture for each test, so bodies and colliders don't carry over from one
// test to the next.
class PhysicsWorldTest : public ::testing::Test {
 protected:
  void SetUp() override { TriggerLog::events.clear(); }
  test::TestWorld w;
};

}  // namespace

// The slab is 1 m thick and centred at y = -0.5, which puts its top at y = 0. The crate starts 3 m
// up and has to be falling after 10 frames and at rest 3 s later.
TEST_F(PhysicsWorldTest, BodyFallsAndRestsOnStaticGround) {
  w.loadText(R"({"objects": [
    {"name": "Ground", "position": [0, -0.5, 0], "components": [{"type": "BoxCollider", "size": [20, 1, 20]}]},
    {"name": "Crate", "position": [0, 3, 0], "components": [{"type": "RigidBody", "mass": 5}, {"type": "BoxCollider"}]}
  ]})");
  SceneObject* crate = w.scene().find("/Crate");
  w.frames(10);
  EXPECT_LT(crate->transform().position().y, 3.0f);
  EXPECT_LT(crate->getComponent<RigidBody>()->velocity().y, 0.0f);
  w.frames(180);
  // A box collider without a size is 1 m wide, so a crate resting on y = 0 has its centre at 0.5;
  // the 5 cm leaves room for the solver's contact error.
  EXPECT_NEAR(crate->transform().position().y, 0.5f, 0.05f);
}

// The gate spans z = 9.5 to 10.5 and the hull reaches 0.5 m either side of the mover, so they
// overlap while the mover is between z = 9 and z = 11. The hull is 0.9 m high and centred at y =
// 0.5, which keeps it 5 cm clear of the ground.
TEST_F(PhysicsWorldTest, TriggerReportsEnterAndExitToTriggerAndBody) {
  w.loadText(kGate);
  auto* rb = w.scene().find("/Mover")->getComponent<RigidBody>();
  w.frames(1);
  rb->setVelocity({0, 0, 10});
  w.frames(120);  // 2 s at 10 m/s: through the gate and out
  std::vector<std::string> want = {"Gate enter:Hull", "Gate exit:Hull"};
  // Comparing the whole list also rules out repeated enters during the overlap and any entry from
  // the mover's own log: with a plain collider on the body, the trigger's object alone hears of
  // it.
  EXPECT_EQ(TriggerLog::events, want);
}

// Events sent simply in scene order would report Comer's enter first, so this layout tells the two
// orders apart.
TEST_F(PhysicsWorldTest, OneTriggerDeliversItsExitsBeforeItsEntersWithinAStep) {
  // Early in scene order the collider that enters, late the one that leaves.
  w.loadText(R"({"objects": [
    {"name": "Gate", "position": [0, 1, 10], "components": [
      {"type": "BoxCollider", "isTrigger": true, "size": [10, 2, 1]}, {"type": "TriggerLog"}]},
    {"name": "Comer", "position": [0, 1, 0], "components": [{"type": "RigidBody", "useGravity": false}, {"type": "BoxCollider"}]},
    {"name": "Goer", "position": [0, 1, 10], "components": [{"type": "RigidBody", "useGravity": false}, {"type": "BoxCollider"}]}
  ]})");
  // A frame of exactly one step; an ordinary 1/60 s frame is shorter than a step and might run
  // none.
  w.engine().runFrame(0.02);
  ASSERT_EQ(TriggerLog::events, std::vector<std::string>{"Gate enter:Goer"});
  TriggerLog::events.clear();
  // Both bodies are moved before the same step, so the gate gains one collider and loses the other
  // within it.
  w.scene().find("/Comer")->transform().setPosition({0, 1, 10});
  w.scene().find("/Goer")->transform().setPosition({0, 1, 30});
  w.engine().runFrame(0.02);  // one physics step
  EXPECT_EQ(TriggerLog::events, (std::vector<std::string>{"Gate exit:Goer", "Gate enter:Comer"}));
}

// Here the trigger belongs to the body, through a child. The event goes to the sensor's object
// first and then to the object that holds the RigidBody, both naming the post.
TEST_F(PhysicsWorldTest, TriggerOnCompoundBodyAlsoReportsToBodyObject) {
  w.loadText(R"({"objects": [
    {"name": "Post", "position": [0, 0, 5], "components": [{"type": "BoxCollider", "size": [1, 1, 1]}, {"type": "RigidBody", "isKinematic": true}]},
    {"name": "Car", "components": [{"type": "RigidBody", "useGravity": false}, {"type": "TriggerLog"}],
     "children": [{"name": "Sensor", "components": [{"type": "BoxCollider", "isTrigger": true}, {"type": "TriggerLog"}]}]}
  ]})");
  w.frames(1);
  w.scene().find("/Car")->getComponent<RigidBody>()->setVelocity({0, 0, 10});
  w.frames(40);
  // Only the first two events are compared because the exit may already have followed: at 10 m/s
  // the sensor meets the post at z = 4 and leaves it at z = 6, after about 36 of the 40 frames.
  std::vector<std::string> want = {"Sensor enter:Post", "Car enter:Post"};
  ASSERT_GE(TriggerLog::events.size(), 2u);
  EXPECT_EQ(std::vector<std::string>(TriggerLog::events.begin(), TriggerLog::events.begin() + 2), want);
}

TEST_F(PhysicsWorldTest, NoTriggerEventsWhileTimeStandsStill) {
  w.loadText(kGate);
  SceneObject* mover = w.scene().find("/Mover");
  w.frames(1);
  // The scale is static state, so it has to be set back to 1 below. The check in between is an
  // EXPECT, which lets the test go on to that line even when it fails.
  Time::setTimeScale(0);
  mover->transform().setPosition({0, 0.5f, 10});  // teleported into the gate while paused
  w.frames(30);
  EXPECT_TRUE(TriggerLog::events.empty());
  Time::setTimeScale(1);
  // The overlap made during the pause is found by the first step after it, and is reported once.
  w.frames(2);
  EXPECT_EQ(TriggerLog::events, std::vector<std::string>{"Gate enter:Hull"});
}

// Switching a body off inside a trigger drops the overlap silently. Nothing remembers it either,
// so switching the body on again in the same place counts as a fresh enter.
TEST_F(PhysicsWorldTest, DeactivatingInsideSendsNoExitAndReactivatingEntersAgain) {
  w.loadText(kGate);
  SceneObject* mover = w.scene().find("/Mover");
  mover->transform().setPosition({0, 0.5f, 10});
  w.frames(2);
  ASSERT_EQ(TriggerLog::events, std::vector<std::string>{"Gate enter:Hull"});
  mover->setActive(false);
  w.frames(3);
  EXPECT_EQ(TriggerLog::events.size(), 1u);
  mover->setActive(true);
  w.frames(2);
  EXPECT_EQ(TriggerLog::events, (std::vector<std::string>{"Gate enter:Hull", "Gate enter:Hull"}));
}

// Gravity is on by default, so only the constraints hold the crate up during the first second.
TEST_F(PhysicsWorldTest, FrozenBodyStaysUntilConstraintsAreCleared) {
  w.loadText(R"({"objects": [
    {"name": "Crate", "position": [0, 3, 0], "components": [
      {"type": "RigidBody", "constraints": "FreezeAll"}, {"type": "BoxCollider"}]}]})");
  SceneObject* crate = w.scene().find("/Crate");
  auto* rb = crate->getComponent<RigidBody>();
  w.frames(60);
  EXPECT_FLOAT_EQ(crate->transform().position().y, 3.0f);
  ReadContext ctx;
  // Writes the field at run time by name, the way a tool would, and the live body has to follow
  // the change, not just the stored value.
  TypeRegistry::writeField(*rb, "constraints", "None", ctx);
  EXPECT_EQ(TypeRegistry::readField(*rb, "constraints"), "None");
  w.frames(30);
  // Falling more than 1 m from rest in 0.5 s takes over 8 m/s², so the body must start to fall
  // almost at once.
  EXPECT_LT(crate->transform().position().y, 2.0f);
}

// Reading accepts a name, a list of names or a number. Writing prefers a group's name when the
// whole group is set, so three separate position axes come back as "FreezePosition", while a
// partial set comes back as a list.
TEST_F(PhysicsWorldTest, ConstraintsReadAndWriteByName) {
  struct Case { Json in; Json out; };
  const Case cases[] = {
      {"FreezeAll", "FreezeAll"},
      {Json::array({"FreezePositionX", "FreezeRotationY"}), Json::array({"FreezePositionX", "FreezeRotationY"})},
      {Json::array({"FreezePositionX", "FreezePositionY", "FreezePositionZ"}), "FreezePosition"},
      {126, "FreezeAll"},
      {0, "None"},
  };
  for (const Case& c : cases) {
    // Starts from zero for each case, so flags from the case before can't hide a missing one.
    RigidbodyConstraints v{};
    ReadContext ctx;
    FieldCodec<RigidbodyConstraints>::read(v, c.in, ctx);
    EXPECT_EQ(FieldCodec<RigidbodyConstraints>::write(v), c.out) << c.in;
  }
  // An unknown name, a number with a bit outside the known flags and a boolean are all refused.
  // 126 is even, so the lowest bit, which 1 sets, is not part of FreezeAll.
  for (Json bad : {Json("Frozen"), Json(1), Json(true)}) {
    RigidbodyConstraints v{};
    ReadContext ctx;
    EXPECT_THROW(FieldCodec<RigidbodyConstraints>::read(v, bad, ctx), FieldError) << bad;
  }
}

// No frame is run before the rays: colliders can be hit as soon as the scene is loaded.
TEST_F(PhysicsWorldTest, RaycastFindsNearestHitInMask) {
  w.loadText(R"({"objects": [
    {"name": "Near", "layer": 8, "position": [0, 0, 5], "components": [{"type": "BoxCollider"}]},
    {"name": "Far", "position": [0, 0, 10], "components": [{"type": "BoxCollider"}]},
    {"name": "Ghost", "position": [0, 0, 2], "components": [{"type": "BoxCollider", "isTrigger": true}]},
    {"name": "Hidden", "layer": 2, "position": [0, 0, 3], "components": [{"type": "BoxCollider"}]}
  ]})");
  struct Case { LayerMask mask; float length; const char* hit; float distance; };
  // The boxes are 1 m deep, so a hit lies 0.5 m before the centre: 5 - 0.5 = 4.5 for Near, 10 -
  // 0.5 = 9.5 for Far.
  const Case cases[] = {
      {Physics::kDefaultRaycastLayers, 100, "Near", 4.5f},  // triggers and "Ignore Raycast" are passed over
      {LayerMask{1u << 0}, 100, "Far", 9.5f},               // layer 8 left out of the mask
      {LayerMask{1u << 0}, 9.0f, nullptr, 0},               // too short for the far box
      {LayerMask{0}, 100, nullptr, 0},                      // empty mask hits nothing
      {LayerMask{1u << 2}, 100, "Hidden", 2.5f},            // asked for explicitly
  };
  for (const Case& c : cases) {
    RaycastHit hit;
    // The direction has length 2 on purpose. Length and distance are still in metres, so the ray
    // must be normalised first; otherwise Near would not come out at 4.5.
    bool got = Physics::raycast({0, 0, 0}, {0, 0, 2}, c.length, c.mask, hit);
    ASSERT_EQ(got, c.hit != nullptr) << c.mask.bits;
    if (!got) continue;
    EXPECT_EQ(hit.object()->name(), c.hit);
    EXPECT_NEAR(hit.distance, c.distance, 1e-3f);
    // The ray starts at z = 0 and runs along +z, so the hit's z equals its distance.
    EXPECT_NEAR(hit.point.z, c.distance, 1e-3f);
    EXPECT_NEAR(hit.normal.z, -1.0f, 1e-3f);
  }
  RaycastHit hit;
  // The last argument lets triggers be hit, and Ghost is the nearest box. LayerMask{} is not the
  // empty mask: it reaches Ghost's layer, whereas LayerMask{0} above hits nothing.
  EXPECT_TRUE(Physics::raycast({0, 0, 0}, {0, 0, 1}, 100, LayerMask{}, hit, true));
  EXPECT_EQ(hit.object()->name(), "Ghost");
  // From the centre of Near, 0.3 m doesn't reach its far face at 0.5 m, so a hit could only come
  // from the ray starting inside the box.
  EXPECT_FALSE(Physics::raycast({0, 0, 5}, {0, 0, 1}, 0.3f, LayerMask{}, hit)) << "starts inside Near";
}

// A hit names the child whose collider was struck, not the car that carries the body. Front is
// centred at z = 5 - 1 = 4, which puts its near face at 3.5.
TEST_F(PhysicsWorldTest, RaycastHitsChildColliderOfCompoundBody) {
  w.loadText(R"({"objects": [
    {"name": "Car", "position": [0, 0, 5], "components": [{"type": "RigidBody", "useGravity": false}],
     "children": [{"name": "Front", "position": [0, 0, -1], "components": [{"type": "BoxCollider"}]},
                  {"name": "Roof", "position": [0, 2, 0], "components": [{"type": "BoxCollider"}]}]}
  ]})");
  RaycastHit hit;
  ASSERT_TRUE(Physics::raycast({0, 2, 0}, {0, 0, 1}, 20, hit));
  EXPECT_EQ(hit.object()->name(), "Roof");
  ASSERT_TRUE(Physics::raycast({0, 0, 0}, {0, 0, 1}, 20, hit));
  EXPECT_EQ(hit.object()->name(), "Front");
  EXPECT_NEAR(hit.distance, 3.5f, 1e-3f);
}

// A mesh that can't be built is logged with its reason, and the scene goes on loading and running;
// each of the four colliders fails in its own way.
TEST_F(PhysicsWorldTest, BadMeshIsAnErrorNotACrash) {
  w.loadText(R"({"objects": [
    {"name": "Road", "components": [{"type": "MeshCollider", "vertices": [[0,0,0],[1,0,0],[0,0,1]], "triangles": [0, 1, 7]}]},
    {"name": "Terrain", "components": [{"type": "MeshCollider", "meshFile": "physics/missing.mesh.json"}]},
    {"name": "Up", "components": [{"type": "MeshCollider", "meshFile": "../fixtures/physics/quad.mesh.json"}]},
    {"name": "Abs", "components": [{"type": "MeshCollider", "meshFile": "/etc/hostname"}]}
  ]})");
  w.frames(2);
  EXPECT_TRUE(w.loggedContaining("triangle index 7 is outside the 3 vertices"));
  EXPECT_TRUE(w.loggedContaining("MeshCollider on /Terrain: cannot open"));
  // Files outside the assets folder are refused even where they exist.
  EXPECT_TRUE(w.loggedContaining("MeshCollider on /Up: meshFile '../fixtures/physics/quad.mesh.json' must be a path inside the assets folder"));
  EXPECT_TRUE(w.loggedContaining("MeshCollider on /Abs: meshFile '/etc/hostname' must be a path inside the assets folder"));
  RaycastHit hit;
  // The ray goes down through the spot Road's triangle would border, so a miss shows that nothing
  // was built from the faulty mesh.
  EXPECT_FALSE(Physics::raycast({0.2f, 5, 0.2f}, {0, -1, 0}, 10, hit));
}

// The path is taken relative to the assets folder. The object stands at y = 1, so a ray from y = 5
// travels 4 m only if the mesh follows its object's position.
TEST_F(PhysicsWorldTest, MeshColliderFromFileIsHit) {
  w.loadText(R"({"objects": [
    {"name": "ROAD", "position": [0, 1, 0], "components": [{"type": "MeshCollider", "meshFile": "physics/quad.mesh.json"}]}]})");
  RaycastHit hit;
  ASSERT_TRUE(Physics::raycast({2, 5, 2}, {0, -1, 0}, 10, hit));
  EXPECT_EQ(hit.object()->name(), "ROAD");
  EXPECT_NEAR(hit.distance, 4.0f, 1e-3f);
  EXPECT_NEAR(hit.normal.y, 1.0f, 1e-3f);
}

// Where a ray meets a shape to the millimetre: the top of a wide ground slab far from its
// centre, just inside and just outside a box's edge, the slope of a tilted box, a sphere, a
// capsule and a scaled body's box.
TEST_F(PhysicsWorldTest, RaycastsMeetShapesExactly) {
  w.loadText(R"({"objects": [
    {"name": "Slab", "position": [0, -1, 0], "components": [{"type": "BoxCollider", "size": [2000, 2, 2000]}]},
    {"name": "Block", "position": [50, 1, 0], "components": [{"type": "BoxCollider", "size": [2, 2, 2]}]},
    {"name": "Ramp", "position": [100, 0, 0], "rotation": [0, 0, 30], "components": [{"type": "BoxCollider", "size": [10, 2, 10]}]},
    {"name": "Ball", "position": [150, 2, 0], "components": [{"type": "SphereCollider", "radius": 1.5}]},
    {"name": "Post", "position": [200, 0, 0], "components": [{"type": "CapsuleCollider", "radius": 0.5, "height": 4}]},
    {"name": "Car", "position": [250, 0.5, 0], "scale": [2, 1, 1], "components": [{"type": "RigidBody", "useGravity": false, "isKinematic": true}],
     "children": [{"name": "Cabin", "position": [0, 1, 0], "components": [{"type": "BoxCollider", "size": [1, 1, 1]}]}]}
  ]})");
  // Tilted 30° about z: the box's top face rises toward +x; over its centre it is 1/cos 30° up.
  const float rampTop = 1.0f / std::cos(30.0f * 3.14159265f / 180.0f);
  // Turning the up vector (0, 1) by 30° gives (-sin 30°, cos 30°) = (-0.5, 0.87): the top face
  // leans toward -x.
  const float rampNormalX = -std::sin(30.0f * 3.14159265f / 180.0f);
  struct Case { Vector3 from; const char* hit; float y; float normalX; };
  // Heights are centre plus half extent: Ball 2 + 1.5 = 3.5, and Post 0 + 4 / 2 = 2, as a
  // capsule's height includes its round ends. One metre along x on the ramp adds tan 30° = 0.577
  // to its 1.155. Cabin is 1 m wide but doubled by the car, so it spans x = 249 to 251 and its top
  // is at 0.5 + 1 + 0.5 = 2.
  const Case cases[] = {
      {{900, 5, -900}, "Slab", 0.0f, 0},        // near the slab's corner
      {{0.25f, 5, 0.25f}, "Slab", 0.0f, 0},
      {{50.999f, 5, 0.999f}, "Block", 2.0f, 0},  // a millimetre inside the corner edge
      {{51.001f, 5, 0}, "Slab", 0.0f, 0},        // a millimetre outside
      {{100, 5, 0}, "Ramp", rampTop, rampNormalX},
      {{101, 5, 2}, "Ramp", rampTop + std::tan(30.0f * 3.14159265f / 180.0f), rampNormalX},
      {{150, 5, 0}, "Ball", 3.5f, 0},
      {{200, 5, 0}, "Post", 2.0f, 0},
      {{250.9f, 5, 0}, "Cabin", 2.0f, 0},       // the body's scale doubles the cabin's width
      {{251.1f, 5, 0}, "Slab", 0.0f, 0},
  };
  for (const Case& c : cases) {
    RaycastHit hit;
    ASSERT_TRUE(Physics::raycast(c.from, {0, -1, 0}, 20, hit)) << c.hit;
    EXPECT_EQ(hit.object()->name(), c.hit) << c.from.x;
    EXPECT_NEAR(hit.point.y, c.y, 1e-3f) << c.hit << " at x " << c.from.x;
    // Holds because these rays go straight down: the distance is just the drop from the start
    // height.
    EXPECT_NEAR(hit.distance, c.from.y - c.y, 1e-3f) << c.hit;
    EXPECT_NEAR(hit.normal.x, c.normalX, 1e-3f) << c.hit;
  }
  // A slanting ray through the block's side face at mid-height.
  RaycastHit hit;
  // Runs level at y = 1, halfway up the block, and meets its near side at x = 50 - 1 = 49.
  ASSERT_TRUE(Physics::raycast({45, 1, 0}, {1, 0, 0}, 20, hit));
  EXPECT_EQ(hit.object()->name(), "Block");
  EXPECT_NEAR(hit.point.x, 49.0f, 1e-3f);
  EXPECT_NEAR(hit.normal.x, -1.0f, 1e-3f);
  // From the ball's centre, 1 m stays inside its 1.5 m radius, so no surface is crossed.
  EXPECT_FALSE(Physics::raycast({150, 2, 0}, {0, -1, 0}, 1.0f, hit)) << "starts inside Ball";
}

// A trigger turned 45°: a body inside its bounds but off its faces is not inside; one that
// reaches a face is, and a body's child that reaches it is reported by name.
TEST_F(PhysicsWorldTest, TurnedTriggerReportsOnlyWhatMeetsItsFaces) {
  // Turned by 45°, the gate's corners reach 1.41 along x and z while its faces stay 1 m from the
  // centre. Corner's nearest point (1.05, 1.05) lies inside those bounds but 2.1 / 1.41 = 1.48
  // from the centre toward the face, so outside. Near's point (0.65, -0.65) is at 0.92, inside.
  // Nose is centred at x = -3 + 1.9 = -1.1 and extends to -0.8, well past the gate's corner at
  // -1.41.
  w.loadText(R"({"objects": [
    {"name": "Gate", "rotation": [0, 45, 0], "components": [{"type": "BoxCollider", "isTrigger": true, "size": [2, 2, 2]}, {"type": "TriggerLog"}]},
    {"name": "Corner", "position": [1.3, 0, 1.3], "components": [{"type": "RigidBody", "isKinematic": true}, {"type": "BoxCollider", "size": [0.5, 0.5, 0.5]}]},
    {"name": "Near", "position": [0.9, 0, -0.9], "components": [{"type": "RigidBody", "isKinematic": true}, {"type": "BoxCollider", "size": [0.5, 0.5, 0.5]}]},
    {"name": "Car", "position": [-3, 0, 0], "components": [{"type": "RigidBody", "isKinematic": true}],
     "children": [{"name": "Nose", "position": [1.9, 0, 0], "components": [{"type": "BoxCollider", "size": [0.6, 0.5, 0.5]}]}]}
  ]})");
  w.frames(2);
  EXPECT_EQ(TriggerLog::events, (std::vector<std::string>{"Gate enter:Near", "Gate enter:Nose"}));
}

TEST_F(PhysicsWorldTest, BoxTriggerMeetsAMeshOnlyWhereItsTrianglesAre) {
  // A ramp rising 0.6 m a metre from z = 3 to z = 8; the sensor's bottom face at y = 1.5 first
  // touches it when its front face reaches z = 5.5, though its bounds meet the ramp's at z = 2.5.
  w.loadText(R"({"objects": [
    {"name": "Ramp", "components": [{"type": "MeshCollider",
      "vertices": [[-5,0,3],[5,0,3],[-5,3,8],[5,3,8]], "triangles": [0, 2, 1, 1, 2, 3]}]},
    {"name": "Car", "position": [0, 2, 0], "components": [{"type": "RigidBody", "useGravity": false}],
     "children": [{"name": "Sensor", "components": [{"type": "BoxCollider", "isTrigger": true}, {"type": "TriggerLog"}]}]}
  ]})");
  SceneObject* car = w.scene().find("/Car");
  w.frames(1);
  car->getComponent<RigidBody>()->setVelocity({0, 0, 5});
  // Negative means not entered yet; the car starts at z = 0 and only moves forward, so a real
  // position can't be mistaken for it.
  float enteredAt = -1;
  // Stops at the first event to catch the position where it happened; the limit of 240 frames, 4 s
  // or 20 m, ends the loop if none comes.
  for (int i = 0; i < 240 && enteredAt < 0; ++i) {
    w.frames(1);
    if (!TriggerLog::events.empty()) enteredAt = car->transform().position().z;
  }
  ASSERT_EQ(TriggerLog::events, std::vector<std::string>{"Sensor enter:Ramp"});
  // The sensor's front face is 0.5 m ahead of the car, so 5.5 - 0.5 = 5. At 5 m/s one step covers
  // 0.1 m, and the tolerance allows two.
  EXPECT_NEAR(enteredAt, 5.0f, 0.2f);
  w.frames(180);  // on past the ramp's top edge at z = 8
  // The mesh counts as a surface, not a solid: the sensor leaves once its rear passes z = 7.17,
  // where the ramp climbs above its top at y = 2.5, and gets no second enter beneath it.
  EXPECT_EQ(TriggerLog::events, (std::vector<std::string>{"Sensor enter:Ramp", "Sensor exit:Ramp"}));
}

TEST_F(PhysicsWorldTest, ShortAndLongRaysMeetAMeshAtTheSamePoint) {
  // A rotated, tilted sheet of 8 x 8 quads (y = 0.1 x + 0.05 z) 2 m above the origin: short rays
  // look its triangles up cell by cell, long slanted ones go through Bullet's whole-mesh test.
  std::string v, t;
  // Vertices go row by row along x, 2 m apart. With grid steps as x and z, the height 0.2 x + 0.1
  // z is the same plane as 0.1 x + 0.05 z in metres.
  for (int z = 0; z <= 8; ++z)
    for (int x = 0; x <= 8; ++x)
      v.append(v.empty() ? "[" : ",[").append(std::to_string(x * 2)).append(",").append(std::to_string(0.2 * x + 0.1 * z))
          .append(",").append(std::to_string(z * 2)).append("]");
  for (int z = 0; z < 8; ++z)
    for (int x = 0; x < 8; ++x) {
      // A row has 9 vertices, so a + 9 is the neighbour in the next row. The two triangles of a
      // quad share the diagonal from b to c, which is where the case (5, 5) falls: in the quad
      // from 4 to 6 that line is x + z = 10.
      int a = z * 9 + x, b = a + 1, c = a + 9, d = a + 10;
      for (int i : {a, c, b, b, c, d}) t.append(t.empty() ? "" : ",").append(std::to_string(i));
    }
  w.loadText(R"({"objects": [{"name": "Sheet", "position": [0, 2, 0], "rotation": [0, 30, 0], "components": [
    {"type": "MeshCollider", "vertices": [)" + v + "], \"triangles\": [" + t + "]}]}]}");
  w.frames(1);
  const Transform& sheet = w.scene().find("/Sheet")->transform();
  // (x, z) in the sheet's frame: inside quads, on a shared diagonal, on a grid line, off the sheet.
  const float cases[][2] = {{3.3f, 5.1f}, {5, 5}, {4, 9.7f}, {15.9f, 0.2f}, {-1, 3}};
  for (auto [x, z] : cases) {
    // The point is on the sheet's plane even when it is off the sheet, so the rays for (-1, 3)
    // pass just beside the edge and must both miss.
    const Vector3 onSheet = sheet.transformPoint({x, 0.1f * x + 0.05f * z, z});
    const bool over = x >= 0 && x <= 16 && z >= 0 && z <= 16;
    RaycastHit shortHit, longHit;
    // Starts 0.5 m above the point and ends 0.5 m below it.
    const bool s = Physics::raycast(onSheet + Vector3{0, 0.5f, 0}, {0, -1, 0}, 1.0f, LayerMask{}, shortHit);
    // The offset is about 54 m long, so the 100 m ray passes well beyond the sheet, and it is
    // aimed at the same point as the short one.
    const Vector3 far = onSheet + Vector3{-30, 40, 20};
    const bool l = Physics::raycast(far, onSheet - far, 100, LayerMask{}, longHit);
    ASSERT_EQ(s, over) << x << "," << z;
    ASSERT_EQ(l, over) << x << "," << z;
    if (!over) continue;
    EXPECT_NEAR((shortHit.point - onSheet).magnitude(), 0, 1e-3f) << x << "," << z;
    EXPECT_NEAR((longHit.point - onSheet).magnitude(), 0, 1e-3f) << x << "," << z;
    // The sheet is flat, so both triangles at a shared edge have the same normal and it doesn't
    // matter which of them each method picks.
    EXPECT_NEAR(Vector3::dot(shortHit.normal, longHit.normal), 1, 1e-4f);
  }
}
