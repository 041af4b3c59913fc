/*
 * Checks the order in which waypoints are collected from a scene tree and the shapes two path
 * components draw in the editor. The drawing tests load a small scene, call drawEditor with or
 * without a selected object, and compare what EditorDraw recorded with a table of cases. That
 * record is kept outside the test world, so it has to be cleared before each case or shapes from
 * the last one would be counted again.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ai/AIWaypointsContainer.h"
#include "ai/MyPath.h"
#include "ai/WaypointCollection.h"
#include "platform/render/EditorDraw.h"
#include "support/TestWorld.h"

using namespace lapline;

namespace {

// Empty entries become "null", so a comparison shows a gap in the list and does not crash on it.
std::vector<std::string> names(const std::vector<SceneObject*>& v) {
  std::vector<std::string> out;
  for (SceneObject* o : v) out.push_back(o ? o->name() : "null");
  return out;
}

using Kind = EditorShape::Kind;

// The recorded shapes as "L" (line), "S" (sphere) and "W" (wire sphere) with their points.
struct Drawn {
  // For a line, a and b are its two ends. A sphere has its centre in a and its size in radius, and
  // b is not compared.
  Kind kind;
  Vector3 a, b;
  float radius;
  Color color;
};
// Copies the shapes in the order they were drawn, which the MyPath cases rely on.
std::vector<Drawn> drawn() {
  std::vector<Drawn> out;
  for (const EditorShape& s : EditorDraw::shapes()) out.push_back({s.kind, s.from, s.to, s.radius, s.color});
  return out;
}

class WaypointPathsTest : public ::testing::Test {
 protected:
  test::TestWorld w;
  void SetUp() override { EditorDraw::clear(); }
};

}  // namespace

// B1 is active itself but sits under the inactive B, so the whole branch drops out. The root,
// Path, is not part of the result either.
TEST_F(WaypointPathsTest, CollectionIsDepthFirstAndSkipsInactiveSubtrees) {
  w.loadText(R"({"objects": [{"name": "Path", "children": [
    {"name": "A", "children": [{"name": "A1"}, {"name": "A2", "children": [{"name": "A2x"}]}]},
    {"name": "B", "active": false, "children": [{"name": "B1"}]},
    {"name": "C", "children": [{"name": "C1", "active": false}, {"name": "C2"}]}]}]})");
  std::vector<std::string> want = {"A", "A1", "A2", "A2x", "C", "C2"};
  EXPECT_EQ(names(WaypointCollection::collect(*w.scene().find("/Path"))), want);
}

// Each node draws the line from its predecessor first and then its own sphere, so n nodes give 2n
// shapes. The first node's predecessor is the last one, which closes the loop; a single node has
// none, and its line starts at the origin.
TEST_F(WaypointPathsTest, MyPathDrawsTheClosedLoopAndRebuildsNodes) {
  struct Case { const char* children; size_t nodes; std::vector<Drawn> shapes; };
  const Color c{1, 0, 0, 1};
  const Case cases[] = {
      // no active child: nothing drawn, no nodes
      {R"([{"name": "Off", "active": false, "position": [1, 0, 0]}])", 0, {}},
      // one child: a line from the origin and one sphere
      {R"([{"name": "A", "position": [1, 0, 0]}])", 1,
       {{Kind::Line, {0, 0, 0}, {1, 0, 0}, 0, c}, {Kind::Sphere, {1, 0, 0}, {}, 0.8f, c}}},
      // three: the first segment closes the loop from the last
      {R"([{"name": "A", "position": [1, 0, 0]}, {"name": "B", "position": [2, 0, 0]}, {"name": "C", "position": [3, 0, 0]}])", 3,
       {{Kind::Line, {3, 0, 0}, {1, 0, 0}, 0, c}, {Kind::Sphere, {1, 0, 0}, {}, 0.8f, c},
        {Kind::Line, {1, 0, 0}, {2, 0, 0}, 0, c}, {Kind::Sphere, {2, 0, 0}, {}, 0.8f, c},
        {Kind::Line, {2, 0, 0}, {3, 0, 0}, 0, c}, {Kind::Sphere, {3, 0, 0}, {}, 0.8f, c}}},
  };
  for (const Case& k : cases) {
    EditorDraw::clear();
    // The list starts with an entry that is not a child of Path. Drawing must replace it, even
    // when no active child is left and the list ends up empty.
    w.loadText(std::string(R"({"objects": [{"name": "Path", "components": [{"type": "MyPath", "lineColor": [1, 0, 0, 1], "nodes": ["/Stale"]}], "children": )") +
               k.children + "}, {\"name\": \"Stale\"}]}");
    // Nothing is selected here, yet MyPath draws.
    w.engine().drawEditor(nullptr);
    auto* path = w.scene().find("/Path")->getComponent<MyPath>();
    EXPECT_EQ(path->nodes.size(), k.nodes) << k.children;
    auto got = drawn();
    ASSERT_EQ(got.size(), k.shapes.size()) << k.children;
    for (size_t i = 0; i < got.size(); ++i) {
      EXPECT_EQ(got[i].kind, k.shapes[i].kind) << i;
      EXPECT_EQ(got[i].a, k.shapes[i].a) << i;
      if (got[i].kind == Kind::Line) {
        EXPECT_EQ(got[i].b, k.shapes[i].b) << i;
      }
      else EXPECT_EQ(got[i].radius, k.shapes[i].radius) << i;
      EXPECT_EQ(got[i].color.r, 1.0f);
    }
  }
}

TEST_F(WaypointPathsTest, ContainerDrawsWhenSelectedCyanSpheresGreenLines) {
  // The lines count leaves out the closing ones, which are expected separately.
  struct Case { const char* list; int spheres; int lines; int closing; };
  const Case cases[] = {
      {R"(["/W0"])", 2, 0, 0},                       // one: two spheres, no line
      {R"(["/W0", "/W1"])", 4, 1, 0},                // two: one segment, no closing line
      {R"(["/W0", "/W1", "/W2", "/W3"])", 8, 3, 2},  // four: segments, closing line drawn for i = 0, 1
      {R"(["/W0", null, "/W2"])", 4, 0, 0},          // a missing entry: no lines touch it
  };
  for (const Case& k : cases) {
    EditorDraw::clear();
    w.loadText(std::string(R"({"objects": [{"name": "C", "components": [{"type": "AIWaypointsContainer", "waypoints": )") + k.list +
               R"(}]}, {"name": "W0", "position": [0, 0, 0]}, {"name": "W1", "position": [10, 0, 0]},
                   {"name": "W2", "position": [10, 0, 10]}, {"name": "W3", "position": [0, 0, 10]}]})");
    SceneObject* c = w.scene().find("/C");
    w.engine().drawEditor(nullptr);
    // The same scene is drawn twice, first with no selection, to show that the container's shapes
    // depend on it.
    EXPECT_TRUE(EditorDraw::shapes().empty()) << "only while selected";
    w.engine().drawEditor(c);
    int spheres = 0, lines = 0, closing = 0;
    for (const Drawn& d : drawn()) {
      if (d.kind == Kind::Line) {
        ++lines;
        EXPECT_EQ(d.color.g, 1.0f);
        EXPECT_EQ(d.color.b, 0.0f);
        // Matches the line from W3 back to W0, which only the four-entry case can have. A closing
        // line in a shorter list would be counted as a plain segment and fail that check.
        if (d.a == Vector3{0, 0, 10} && d.b == Vector3{0, 0, 0}) ++closing;
      } else {
        ++spheres;
        EXPECT_EQ(d.color.b, 1.0f);
        EXPECT_FLOAT_EQ(d.color.a, 0.3f);
        // Each waypoint present gets a solid sphere of radius 2 and a wire one of radius 20, hence
        // two spheres per entry.
        EXPECT_EQ(d.radius, d.kind == Kind::Sphere ? 2.0f : 20.0f);
      }
    }
    EXPECT_EQ(spheres, k.spheres) << k.list;
    // With four waypoints, 5 lines are drawn in all: 3 segments and the closing line twice.
    EXPECT_EQ(lines - closing, k.lines) << k.list;
    EXPECT_EQ(closing, k.closing) << k.list;
  }
}
