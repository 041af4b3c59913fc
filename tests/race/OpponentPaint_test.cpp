#include "race/OpponentPaint.h"

#include <gtest/gtest.h>

#include "platform/store/Store.h"
#include "support/TestWorld.h"

using namespace lapline;

// Opponents take the colours of their order one after the other in scene order, never the
// player's; an inactive opponent still holds its place.
TEST(OpponentPaint, EachOpponentItsOwnColourAndNeverThePlayers) {
  test::TestWorld w;
  Store::setInt("CarColor", 5);
  // An opponent that paints its own renderer from six colours in the order 4, 5, 1, 9.
  auto car = [](const std::string& name, bool active) {
    Json paint = {{"type", "OpponentPaint"},
                  {"CarColor", {"carPaint00", "carPaint01", "carPaint02", "carPaint03", "carPaint04", "carPaint05"}},
                  {"order", {4, 5, 1, 9}},
                  {"CarRenderer", "/" + name}};
    return Json{{"name", name}, {"tag", "EnemyCar"}, {"active", active},
                {"components", Json::array({{{"type", "MeshRenderer"}, {"material", "carPaint00"}}, paint})}};
  };
  test::SceneBuilder scene;
  scene.object(car("A", true)).object(car("Off", false)).object(car("B", true)).object(car("C", true));
  scene.object(Json::parse(R"({"name": "Other", "tag": "Player", "components": [{"type": "MeshRenderer"}, {"type": "OpponentPaint",
               "CarColor": ["carPaint00"], "order": [0], "CarRenderer": "/Other"}]})"));
  w.load(scene);
  w.frames(1);
  auto paint = [&](const char* path) { return w.scene().find(path)->getComponent<MeshRenderer>()->material.name; };
  // Order 4, 5, 1, 9 without the player's 5 and the missing 9: 4, 1, then round again.
  EXPECT_EQ(paint("/A"), "carPaint04");
  EXPECT_EQ(paint("/B"), "carPaint04") << "the inactive car took carPaint01";
  EXPECT_EQ(paint("/C"), "carPaint01");
  EXPECT_EQ(paint("/Other"), "carPaint00");
  w.scene().find("/Off")->setActive(true);
  w.frames(1);
  EXPECT_EQ(paint("/Off"), "carPaint01");
}
