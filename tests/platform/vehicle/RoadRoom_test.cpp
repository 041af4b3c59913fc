#include <gtest/gtest.h>

#include <string>

#include "platform/core/LayerTable.h"
#include "platform/vehicle/RoadRoom.h"
#include "support/TestWorld.h"

using namespace lapline;

namespace {

// A straight road 10.4 m wide (x from −5.2 to 5.2) on the "Road" layer, on grass, and a line of
// five points along +z at `lineX`, so +x is the line's right (the middle three are asked about:
// the ends' neighbours wrap round the loop).
test::SceneBuilder straight(float lineX, const char* roadLayer) {
  test::SceneBuilder b;
  b.floor(200).box("ROAD", {0, 0.05f, 0}, {10.4f, 0.1f, 200}, roadLayer);
  for (int i = 0; i < 5; ++i) b.object({{"name", std::string("P").append(std::to_string(i))}, {"position", {lineX, 0, 20 * i - 40}}});
  return b;
}

std::vector<Handle<SceneObject>> points(Scene& s) {
  std::vector<Handle<SceneObject>> out;
  for (const char* p : {"/P0", "/P1", "/P2", "/P3", "/P4"}) out.emplace_back(s.find(p));
  return out;
}

}  // namespace

TEST(RoadRoom, FindsTheRoadEachSideOfTheLineToTheWidestAsked) {
  struct Row {
    float lineX;
    const char* layer;
    bool known;
    float left, right;  // m, in 0.5 m steps, to at most the widest asked (5 m)
  };
  const Row rows[] = {
      {-2.4f, "Road", true, 2.5f, 5.0f},  // 2.8 m to the left edge, 7.6 m to the right one
      {0.0f, "Road", true, 5.0f, 5.0f},
      {4.9f, "Road", true, 5.0f, 0.0f},   // 0.3 m from the right edge: no room there
      {7.0f, "Road", false, 0, 0},        // the line itself off the road
      {0.0f, "Default", false, 0, 0},     // nothing on the road layer
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(std::to_string(r.lineX) + " " + r.layer);
    test::TestWorld w{LAPLINE_DEFAULT_ASSETS};
    LayerTable::setName(9, "Road");
    Scene& s = w.load(straight(r.lineX, r.layer));
    RoadRoom room;
    auto line = points(s);
    room.reset(line.size());
    const RoadRoom::Side& side = room.at(line, 2, 5.0f);
    EXPECT_EQ(side.known, r.known);
    if (r.known) {
      EXPECT_FLOAT_EQ(side.left, r.left);
      EXPECT_FLOAT_EQ(side.right, r.right);
    }
    float lo, hi;
    room.range(line, 1, 5.0f, 1.1f, lo, hi);
    if (r.known) {
      EXPECT_FLOAT_EQ(lo, std::min(0.0f, 1.1f - r.left));
      EXPECT_FLOAT_EQ(hi, std::max(0.0f, r.right - 1.1f));
    } else {
      EXPECT_LT(lo, -1e6f);
      EXPECT_GT(hi, 1e6f);
    }
  }
}

TEST(RoadRoom, AnUnsizedOrEmptyTableIsUnknown) {
  test::TestWorld w{LAPLINE_DEFAULT_ASSETS};
  LayerTable::setName(9, "Road");
  Scene& s = w.load(straight(0, "Road"));
  RoadRoom room;  // never reset to the line's size
  EXPECT_FALSE(room.at(points(s), 2, 5.0f).known);
  EXPECT_FALSE(room.at({}, 0, 5.0f).known);
}
