/*
 * Answers the offer that stands before a race and checks what it leaves behind: the panel that
 * opens, the opponents' controllers and the time scale. One helper writes the scene text, and its
 * two flags decide which references the offer gets. Each case runs in a world of its own.
 */
#include <gtest/gtest.h>

#include "ads/GamePlayRewardedAd.h"
#include "platform/core/Time.h"
#include "platform/scene/TypeRegistry.h"
#include "platform/store/Store.h"
#include "platform/vehicle/CarController.h"
#include "support/TestWorld.h"

using namespace lapline;

namespace {

// The flags change what the offer refers to, not which objects exist: /Tutorial, /E1 and /E2 are
// in the scene either way, so a test can look them up and see that they were left alone.
std::string scene(bool withTutorial, bool withOpponents) {
  std::string opponents = withOpponents ? R"("/E1", "/E2")" : "";
  return std::string(R"({"objects": [
    {"name": "Offer", "components": [{"type": "GamePlayRewardedAd", )") +
         (withTutorial ? R"("tutorialPanel": "/Tutorial", )" : "") +
         R"("counterPanel": "/Counter", "gamePlayAd": "/Offer", "enemyCars": [)" + opponents + R"(]}]},
    {"name": "Tutorial", "active": false}, {"name": "Counter", "active": false},
    {"name": "E1", "components": [{"type": "CarController"}, {"type": "AICarController"}]},
    {"name": "E2", "components": [{"type": "CarController"}, {"type": "AICarController"}]}]})";
}

}  // namespace

TEST(RaceStartOffer, EitherAnswerOpensThePanelAndSwitchesTheOpponentsOff) {
  struct Row { const char* answer; int firstRace; bool tutorial, tutorialOpen, counterOpen; };
  const Row rows[] = {
      {"ShowRewardedVideo", 0, true, true, false},  // the first race: the tutorial
      {"DontShowAd", 0, true, true, false},
      {"DontShowAd", 1, true, false, true},         // later races: the countdown
      {"ShowRewardedVideo", 2, true, false, true},
      {"DontShowAd", 0, false, false, false},       // a first race without a tutorial opens nothing
  };
  for (const auto& r : rows) {
    test::TestWorld w;
    // A 0 is left unstored, so the first race is tested with the key absent. The last row expects
    // this after a row that stored 2, so it relies on a new world starting with an empty store.
    if (r.firstRace) Store::setInt("FirstRace", r.firstRace);
    w.loadText(scene(r.tutorial, true));
    w.frames(1);
    EXPECT_FLOAT_EQ(Time::timeScale(), 0.0f) << r.answer;  // the race stands still under the offer
    auto* offer = w.scene().find("/Offer")->getComponent<GamePlayRewardedAd>();
    TypeRegistry::invoke(*offer, r.answer);
    EXPECT_EQ(w.scene().find("/Tutorial")->activeSelf(), r.tutorialOpen) << r.answer << r.firstRace;
    EXPECT_EQ(w.scene().find("/Counter")->activeSelf(), r.counterOpen) << r.answer << r.firstRace;
    EXPECT_FALSE(w.scene().find("/Offer")->activeSelf());
    for (const char* e : {"/E1", "/E2"}) EXPECT_FALSE(w.scene().find(e)->getComponent<CarController>()->enabled()) << e;
    // Thirty more frames show that neither the answer nor the passing of frames starts the race
    // again.
    for (int i = 0; i < 30; ++i) w.frames(1);
    EXPECT_FLOAT_EQ(Time::timeScale(), 0.0f) << "frozen until ToggleTimeScale";
    offer->ToggleTimeScale();
    EXPECT_FLOAT_EQ(Time::timeScale(), 1.0f);
    EXPECT_EQ(w.errorCount(), 0);
  }
}

TEST(RaceStartOffer, NoOpponentsChangesOnlyThePanels) {
  test::TestWorld w;
  Store::setInt("FirstRace", 1);
  w.loadText(scene(true, false));
  w.frames(1);
  w.scene().find("/Offer")->getComponent<GamePlayRewardedAd>()->DontShowAd();
  EXPECT_TRUE(w.scene().find("/Counter")->activeSelf());
  // /E1 exists but is not in the empty enemyCars list, so its controller stays on: the offer
  // switches off the cars it lists, not those it could find in the scene.
  EXPECT_TRUE(w.scene().find("/E1")->getComponent<CarController>()->enabled());
}
