#include "platform/render/EditorDraw.h"

#include <gtest/gtest.h>

#include "platform/render/EditorOverlay.h"
#include "platform/scene/Behaviour.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/TypeRegistry.h"
#include "support/TestWorld.h"

namespace lapline {
namespace {

// Draws like a path gizmo: a coloured line and sphere for every object, a wire sphere when
// selected, and a timed debug ray from onFrame on the first frame.
class GizmoProbe : public Behaviour {
 public:
  Color color = Color::red();
  float rayDuration = 0;
  void onEditorDraw() override {
    EditorDraw::setColor(color);
    EditorDraw::line(Vector3{0, 0, 0}, transform().position());
    EditorDraw::sphere(transform().position(), 0.8f);
  }
  void onEditorDrawSelected() override { EditorDraw::wireSphere(transform().position(), 20); }
  void onFrame() override {
    if (rayDuration > 0 && !rayed) EditorDraw::ray(transform().position(), Vector3{0, 0, 1}, Color::green(), rayDuration);
    rayed = true;
  }
  bool rayed = false;
};
LAPLINE_REGISTER_TYPE(GizmoProbe) { type.field("color", &GizmoProbe::color).field("rayDuration", &GizmoProbe::rayDuration); }

using K = EditorShape::Kind;

const char* kScene = R"({"objects": [
  {"name": "A", "position": [1, 0, 0], "components": [{"type": "GizmoProbe", "color": [0, 1, 1, 0.3], "rayDuration": 0.5}]},
  {"name": "B", "position": [0, 0, 2], "components": [{"type": "GizmoProbe"}]},
  {"name": "Off", "active": false, "components": [{"type": "GizmoProbe"}]}
]})";

TEST(EditorDraw, RecordsShapesWithTheirColourAndTheSelectedObjectsExtras) {
  test::TestWorld world;
  Scene& s = world.loadText(kScene);
  EditorDraw::clear();
  world.engine().drawEditor(s.find("/B"));
  const auto& d = EditorDraw::shapes();
  ASSERT_EQ(d.size(), 5u);  // inactive objects draw nothing
  EXPECT_EQ(d[0].kind, K::Line);
  EXPECT_EQ(d[0].to, (Vector3{1, 0, 0}));
  EXPECT_EQ(d[0].color, (Color{0, 1, 1, 0.3f}));
  EXPECT_EQ(d[1].kind, K::Sphere);
  EXPECT_FLOAT_EQ(d[1].radius, 0.8f);
  EXPECT_EQ(d[3].color, Color::red());
  EXPECT_EQ(d[4].kind, K::WireSphere);
  EXPECT_EQ(d[4].from, (Vector3{0, 0, 2}));
  EXPECT_EQ(d[4].color, Color::red());  // the colour sticks until set again
}

TEST(EditorDraw, FrameShapesLastOneFrameAndTimedLinesTheirDuration) {
  test::TestWorld world;
  EditorDraw::setCapture(true);
  world.loadText(kScene);
  world.frames(1);  // frame 1 draws the 0.5 s ray
  ASSERT_EQ(EditorDraw::visible().size(), 1u);
  EXPECT_EQ(EditorDraw::visible()[0].to, (Vector3{1, 0, 1}));
  EXPECT_EQ(EditorDraw::visible()[0].color, Color::green());

  EditorDraw::line(Vector3{}, Vector3{0, 1, 0});  // between frames: up until the next frame begins
  EXPECT_EQ(EditorDraw::visible().size(), 2u);
  world.frames(1);
  EXPECT_EQ(EditorDraw::visible().size(), 1u);
  world.frames(29);  // 0.5 s after the ray was drawn it is gone
  EXPECT_TRUE(EditorDraw::visible().empty());
  EXPECT_TRUE(EditorDraw::shapes().empty());  // and pruned
}

TEST(EditorDraw, TheOverlayDrawsEveryFrameWithTheSelectedObject) {
  test::TestWorld world;
  EditorDraw::setCapture(true);
  Scene& s = world.loadText(kScene);
  world.frames(1);
  EXPECT_EQ(EditorDraw::shapes().size(), 1u);  // only the ray: no overlay yet

  TypeRegistry::get().findValue("EditorOverlay.enabled")->read(true);
  TypeRegistry::get().findValue("EditorOverlay.selected")->read("/A");
  EXPECT_EQ(EditorOverlay::selected.get(), s.find("/A"));
  world.frames(1);
  int wire = 0;
  for (auto& sh : EditorDraw::visible()) wire += sh.kind == K::WireSphere;
  EXPECT_EQ(EditorDraw::visible().size(), 1u + 5u);
  EXPECT_EQ(wire, 1);

  s.destroyObject(s.find("/A"));  // a destroyed selection just draws nothing selected
  world.frames(2);
  EXPECT_FALSE(EditorOverlay::selected.get());
  EXPECT_EQ(EditorDraw::visible().size(), 1u + 2u);  // A's ray is still up; B's line and sphere
  EXPECT_EQ(world.errorCount(), 0);
}

// Nothing shows the shapes and nobody asked for them: nothing is kept. Timed shapes go in order
// of expiry, whatever order they were drawn in.
TEST(EditorDraw, RecordsOnlyWhileSomethingShowsThemAndExpiresInOrder) {
  test::TestWorld world;
  world.loadText(kScene);
  world.frames(3);  // A's ray from onFrame, with the overlay off
  EXPECT_TRUE(EditorDraw::shapes().empty());
  EditorDraw::line(Vector3{}, Vector3{1, 0, 0}, Color::red(), 100);
  EXPECT_TRUE(EditorDraw::shapes().empty());

  EditorOverlay::enabled = true;
  const float durations[] = {0.5f, 0.1f, 0.3f, 1e30f};
  for (float d : durations) EditorDraw::line(Vector3{}, Vector3{d, 0, 0}, Color::red(), d);
  ASSERT_EQ(EditorDraw::shapes().size(), 4u);
  EXPECT_FLOAT_EQ(EditorDraw::shapes()[0].to.x, 0.5f);  // still in drawing order
  auto timedLeft = [] {
    std::vector<float> left;
    for (auto& s : EditorDraw::shapes())
      if (s.duration > 0) left.push_back(s.to.x);
    return left;
  };
  world.frames(12);  // 0.2 s
  EXPECT_EQ(timedLeft(), (std::vector<float>{0.5f, 0.3f, 1e30f}));
  world.frames(12);
  EXPECT_EQ(timedLeft(), (std::vector<float>{0.5f, 1e30f}));
  world.frames(60);
  EXPECT_EQ(timedLeft(), (std::vector<float>{1e30f}));  // an endless line stays
  EditorOverlay::enabled = false;
}

}  // namespace
}  // namespace lapline
