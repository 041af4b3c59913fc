/*
 * Checks that a grandchild's world position stays right while its ancestors move, turn, scale and
 * change parent. One chain A/B/C is loaded, then a table of changes runs in order, each starting
 * from the state the last one left, so a row cannot be moved or dropped without working out the
 * later positions again.
 */
#include <gtest/gtest.h>

#include <functional>

#include "platform/scene/Scene.h"
#include "support/TestWorld.h"

using namespace lapline;

namespace {

void expectNear(const Vector3& got, const Vector3& want, const char* step) {
  EXPECT_NEAR(got.x, want.x, 1e-4f) << step;
  EXPECT_NEAR(got.y, want.y, 1e-4f) << step;
  EXPECT_NEAR(got.z, want.z, 1e-4f) << step;
}

}  // namespace

// World values are kept between reads; every change to an object, an ancestor or the parent
// link is seen by the grandchild's next read. Yaw 90 maps (x, y, z) to (z, y, -x).
TEST(Transform, WorldValuesFollowEveryChangeUpTheChain) {
  test::TestWorld world;
  Scene& s = world.loadText(R"({"objects": [
    {"name": "A", "position": [10, 0, 0], "rotation": [0, 90, 0], "scale": [2, 2, 2],
     "children": [{"name": "B", "position": [1, 0, 0], "children": [{"name": "C", "position": [0, 0, 1]}]}]}]})");
  Transform& a = s.find("/A")->transform();
  Transform& b = s.find("/A/B")->transform();
  Transform& c = s.find("/A/B/C")->transform();
  struct Step {
    const char* what;
    std::function<void()> change;
    Vector3 c;
  };
  // As loaded, C is at (1, 0, 1) within A. Scale 2 gives (2, 0, 2), yaw 90 gives (2, 0, -2), and
  // A's position gives (12, 0, -2).
  const Step steps[] = {
      {"as loaded", [] {}, {12, 0, -2}},
      {"root moved", [&] { a.setLocalPosition({0, 0, 0}); }, {2, 0, -2}},
      {"root turned", [&] { a.setLocalRotation(Quaternion::identity()); }, {2, 0, 2}},
      {"root scaled", [&] { a.setLocalScale({1, 1, 1}); }, {1, 0, 1}},
      {"parent placed in the world", [&] { b.setPosition({5, 5, 5}); }, {5, 5, 6}},
      {"to the root, staying", [&] { c.gameObject().setParent(nullptr, true); }, {5, 5, 6}},
      {"old root moved", [&] { a.setLocalPosition({100, 0, 0}); }, {5, 5, 6}},
      {"back under B, local kept", [&] { c.gameObject().setParent(&b.gameObject(), false); }, {110, 10, 11}},
      {"root scaled again", [&] { a.setLocalScale({3, 3, 3}); }, {130, 30, 33}},
      {"root turned by Euler", [&] { a.setLocalEulerAngles({0, 90, 0}); }, {133, 30, -30}},
  };
  for (const Step& st : steps) {
    st.change();
    expectNear(c.position(), st.c, st.what);
  }
  expectNear(c.forward(), {1, 0, 0}, "forward");
  expectNear(c.lossyScale(), {3, 3, 3}, "scale");
  // C became a root at (5, 5, 6) and kept those numbers as its local position when it went back
  // under B.
  expectNear(b.inverseTransformPoint(c.position()), {5, 5, 6}, "back to local");
}
