/*
 * Checks the editor drawing of a node path, which also maintains the path: it names the children
 * by their order, gives them node behaviours, links them and turns them towards the next node. The
 * first draw sets the names and the links back, the second the links forward, so the tests draw
 * twice where they need a linked path. The drawn shapes are read back to count links and compare
 * colours. The last test runs the same drawing over a saved track.
 */
#include "ai/AIPath.h"

#include <gtest/gtest.h>

#include "ai/AINode.h"
#include "platform/render/EditorDraw.h"
#include "support/TestWorld.h"

using namespace lapline;

namespace {

struct PathDraw : ::testing::Test {
  test::TestWorld w;
  SceneObject* child(size_t i) { return w.scene().find("/Path")->child(i); }
  AINode* nodeOf(size_t i) { return child(i)->getComponent<AINode>(); }
  // Draws once and returns the number of lines, which stands for the number of forward links
  // drawn.
  size_t draw() {
    // Clears the shapes of the draw before, so the count covers this one alone.
    EditorDraw::clear();
    w.engine().drawEditor(nullptr);
    size_t lines = 0;
    for (auto& s : EditorDraw::shapes()) lines += s.kind == EditorShape::Kind::Line;
    return lines;
  }
  void load(const std::string& children) {
    w.loadText(R"({"objects": [{"name": "Path", "components": [{"type": "AIPath"}], "children": [)" + children + "]}]}");
  }
};

TEST_F(PathDraw, NumbersOnTheFirstDrawAndLinksForwardOnTheSecond) {
  // B and C are placed so that the way from B to C is (10, 0, 0), which gives the forward
  // direction (1, 0, 0) expected at the end.
  load(R"({"name": "A", "components": [{"type": "AINode"}]},
          {"name": "B", "position": [0, 0, 10], "components": [{"type": "AINode"}]},
          {"name": "C", "position": [10, 0, 10]})");  // C has no node behaviour yet
  EXPECT_EQ(draw(), 0u);
  EXPECT_EQ(child(0)->name(), "1");
  EXPECT_EQ(child(1)->name(), "2");
  EXPECT_EQ(child(2)->name(), "3");
  // The first draw gave C the node behaviour that it lacked in the scene text.
  ASSERT_NE(nodeOf(2), nullptr);
  EXPECT_EQ(nodeOf(1)->previousNode.tryGet(), child(0));
  EXPECT_EQ(nodeOf(2)->previousNode.tryGet(), child(1));
  EXPECT_EQ(nodeOf(0)->nextNode.tryGet(), nullptr);
  EXPECT_EQ(nodeOf(1)->nextNode.tryGet(), nullptr);

  // Three nodes in an open path make two lines, 1 to 2 and 2 to 3; nothing joins 3 back to 1.
  EXPECT_EQ(draw(), 2u);
  EXPECT_EQ(nodeOf(0)->nextNode.tryGet(), child(1));
  EXPECT_EQ(nodeOf(1)->nextNode.tryGet(), child(2));
  EXPECT_EQ(nodeOf(2)->nextNode.tryGet(), nullptr);  // the circuit's close is the scene's
  EXPECT_EQ(nodeOf(0)->previousNode.tryGet(), nullptr);
  // Each linked node turns to face its next one.
  EXPECT_NEAR(Vector3::distance(child(1)->transform().forward(), Vector3{1, 0, 0}), 0, 1e-4);
}

TEST_F(PathDraw, NodesTakeThePathColourAndBrakeNodesDrawRed) {
  // The first node starts out blue so that a change to the path's colour can be seen; the second
  // is marked as a brake node.
  load(R"({"name": "1", "components": [{"type": "AINode", "NodeColor": [0, 0, 1, 1]}]},
          {"name": "2", "components": [{"type": "AINode", "nodeSetting": {"brakeing": true}}]})");
  draw();
  std::vector<Color> spheres;
  for (auto& s : EditorDraw::shapes())
    if (s.kind == EditorShape::Kind::Sphere) spheres.push_back(s.color);
  ASSERT_EQ(spheres.size(), 2u);
  EXPECT_EQ(spheres[0], (Color{1, 0.5f, 0, 1}));
  EXPECT_EQ(spheres[1], Color::red());
  // The path's colour is written into the node's own field, not just used for drawing.
  EXPECT_EQ(nodeOf(0)->NodeColor, (Color{1, 0.5f, 0, 1}));
}

TEST_F(PathDraw, ASingleChildGetsNoLinks) {
  load(R"({"name": "Only"})");
  EXPECT_EQ(draw(), 0u);
  // Draws a second time because forward links would appear only then.
  EXPECT_EQ(draw(), 0u);
  EXPECT_EQ(child(0)->name(), "1");
  EXPECT_EQ(nodeOf(0)->nextNode.tryGet(), nullptr);
  EXPECT_EQ(nodeOf(0)->previousNode.tryGet(), nullptr);
}

TEST(NodeSettingField, BadValuesAreErrorsNotCrashes) {
  test::TestWorld w;
  // The setting takes true or false, so the number 1 is a value of the wrong type.
  const std::string bad = R"({"objects": [{"name": "N", "components": [{"type": "AINode", "nodeSetting": {"brakeing": 1}}]}]})";
  const std::string tmp = w.dataDir() + "/bad.scene.json";
  FILE* f = std::fopen(tmp.c_str(), "w");
  std::fputs(bad.c_str(), f);
  std::fclose(f);
  // A non-empty string is the load's error text; the load has to return it rather than bring the
  // process down.
  EXPECT_NE(w.engine().loadSceneNow(tmp), "");
}

}  // namespace

// The fixture track's node path as saved is what the editor drawing keeps it at: numbered,
// linked round the circuit, every node facing its next.
TEST(FixtureNodePath, IsAStableClosedCircuit) {
  test::TestWorld w(LAPLINE_DEFAULT_ASSETS, std::string(LAPLINE_FIXTURES) + "/race/fixture_scenes.json");
  ASSERT_EQ(w.engine().loadSceneNow(1), "");
  SceneObject* path = w.scene().find("/NodePath");
  ASSERT_NE(path, nullptr);
  const size_t n = path->childCount();
  // Keeps the loop below from passing on an empty or very short path.
  ASSERT_GT(n, 20u);
  std::vector<Quaternion> saved;
  // Saved before any drawing, because drawing turns the nodes and the test has to show that these
  // were already right.
  for (size_t i = 0; i < n; ++i) saved.push_back(path->child(i)->transform().rotation());
  // Two draws, since the forward links and the turning come with the second.
  w.engine().drawEditor(nullptr);
  w.engine().drawEditor(nullptr);
  for (size_t i = 0; i < n; ++i) {
    SceneObject* node = path->child(i);
    AINode* link = node->getComponent<AINode>();
    EXPECT_EQ(node->name(), std::to_string(i + 1));
    // The remainder closes the ring: with n = 24, node 23 is followed by 24 % 24 = 0.
    EXPECT_EQ(link->nextNode.tryGet(), path->child((i + 1) % n)) << i;
    // Adding n before taking 1 keeps the unsigned index from wrapping below zero: for i = 0 and n
    // = 24 it gives 23.
    EXPECT_EQ(link->previousNode.tryGet(), path->child((i + n - 1) % n)) << i;
    EXPECT_LT(Quaternion::angle(node->transform().rotation(), saved[i]), 0.01f) << i;
    EXPECT_LT(Vector3::distance(node->transform().position(), link->nextNode.tryGet()->transform().position()), 12.0f) << i;
  }
}
