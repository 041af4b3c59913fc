#include <gtest/gtest.h>

#include "race/PlayerPosition.h"
#include "state/StaticVars.h"
#include "support/TestWorld.h"

using namespace lapline;

namespace {

const char* kGrid = R"({"objects": [
  {"name": "Grid", "components": [{"type": "PlayerPosition", "player": "/Player", "enemyCar": "/Enemy1",
     "enemyCarsArray": ["/Enemy1", "/Enemy2", "/Enemy3"], "polePosition": "/Pole", "otherPosition": "/Other",
     "pvpPos": "/Pvp", "OneVsOneCar": "/OneVsOne", "enemy1Pos": "/Slot1", "enemy2Pos": "/Slot2", "enemy3Pos": "/Slot3"}]},
  {"name": "Pole", "position": [10, 0, 0]}, {"name": "Other", "position": [20, 0, 0]}, {"name": "Pvp", "position": [30, 0, 0]},
  {"name": "Player", "position": [1, 0.5, -5], "rotation": [0, 90, 0]},
  {"name": "Enemy1", "position": [2, 0.5, -10]}, {"name": "Enemy2", "position": [3, 0.5, -10]},
  {"name": "Enemy3", "position": [4, 0.5, -10]},
  {"name": "OneVsOne", "active": false, "position": [5, 0.5, -20]},
  {"name": "Slot1"}, {"name": "Slot2"}, {"name": "Slot3"}]})";

// Where a car ended: 'p' pole, 'o' other, 'v' the one-against-one slot, '-' where the scene put it.
char slotOf(SceneObject& car, float sceneX) {
  const Vector3 p = car.transform().position();
  EXPECT_FLOAT_EQ(p.y, p.x == sceneX ? 0.5f : 0.0f) << car.name();  // a placed car takes the marker's height
  if (p.x == 10) return 'p';
  if (p.x == 20) return 'o';
  if (p.x == 30) return 'v';
  return p.x == sceneX ? '-' : '?';
}

}  // namespace

TEST(PlayerPosition, GridByEveryCombinationOfFlags) {
  struct Row { bool season, pvp, knockOut, pole; const char* places; bool seasonOff, slotsOff, oneOn; };
  // places: the player's, the front-row opponent's and the one-against-one car's slot.
  const Row rows[] = {
      {false, false, false, false, "---", false, false, false},  // no mode: the scene's grid
      {false, false, false, true, "---", false, false, false},
      {false, false, true, false, "op-", false, false, false},   // knockout
      {false, false, true, true, "op-", false, false, false},    // knockout ignores pole
      {false, true, false, false, "v-p", true, true, true},      // one against one
      {false, true, false, true, "p-v", true, true, true},       // ... from pole: the list goes off twice
      {false, true, true, false, "op-", false, false, false},    // knockout wins over one against one
      {false, true, true, true, "ppv", true, false, true},       // ... but the pole swap still applies
      {true, false, false, false, "op-", false, false, false},   // season
      {true, false, false, true, "po-", false, false, false},    // season from pole
      {true, false, true, false, "op-", false, false, false},
      {true, false, true, true, "po-", false, false, false},
      {true, true, false, false, "op-", false, false, false},
      {true, true, false, true, "pov", true, false, true},
      {true, true, true, false, "op-", false, false, false},
      {true, true, true, true, "pov", true, false, true},
  };
  for (const auto& r : rows) {
    test::TestWorld w;
    StaticVars::seasonGame = r.season;
    StaticVars::pvpGame = r.pvp;
    StaticVars::knockOut = r.knockOut;
    StaticVars::polePos = r.pole;
    w.loadText(kGrid);
    w.frames(1);
    Scene& s = w.scene();
    const std::string where = {slotOf(*s.find("/Player"), 1), slotOf(*s.find("/Enemy1"), 2), slotOf(*s.find("/OneVsOne"), 5)};
    const std::string label = std::string("flags ") + (r.season ? "S" : "") + (r.pvp ? "P" : "") + (r.knockOut ? "K" : "") + (r.pole ? "+pole" : "");
    EXPECT_EQ(where, r.places) << label;
    for (const char* e : {"/Enemy1", "/Enemy2", "/Enemy3"}) EXPECT_EQ(s.find(e)->activeSelf(), !r.seasonOff) << label << e;
    for (const char* e : {"/Slot1", "/Slot2", "/Slot3"}) EXPECT_EQ(s.find(e)->activeSelf(), !r.slotsOff) << label << e;
    EXPECT_EQ(s.find("/OneVsOne")->activeSelf(), r.oneOn) << label;
    EXPECT_NEAR(s.find("/Player")->transform().eulerAngles().y, 90.0f, 1e-3f) << label;  // headings stay
    EXPECT_FLOAT_EQ(s.find("/Enemy2")->transform().position().x, 3.0f) << label;         // never moved
    EXPECT_EQ(PlayerPosition::instance.get(), s.find("/Grid")->getComponent<PlayerPosition>());
  }
}
