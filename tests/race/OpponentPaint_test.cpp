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
  auto car = [](const char* name, bool active) {
    return std::string(R"({"name": ")") + name + R"(", "tag": "EnemyCar", "active": )" + (active ? "true" : "false") +
           R"(, "components": [{"type": "MeshRenderer", "material": "carPaint00"},
              {"type": "OpponentPaint", "CarColor": ["carPaint00", "carPaint01", "carPaint02", "carPaint03", "carPaint04", "carPaint05"],
               "order": [4, 5, 1, 9], "CarRenderer": "/)" + name + R"("}]})";
  };
  w.loadText(std::string(R"({"objects": [)") + car("A", true) + "," + car("Off", false) + "," + car("B", true) + "," + car("C", true) +
             R"(, {"name": "Other", "tag": "Player", "components": [{"type": "MeshRenderer"}, {"type": "OpponentPaint",
               "CarColor": ["carPaint00"], "order": [0], "CarRenderer": "/Other"}]}]})");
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
