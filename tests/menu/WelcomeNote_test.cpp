// The welcome notes and the button that leaves them.
#include "menu/WelcomeNote.h"

#include <gtest/gtest.h>

#include "hud/GameplayGUI.h"
#include "menu/SecondMsgNextBtn.h"
#include "platform/store/Store.h"
#include "platform/ui/Text.h"
#include "state/StaticVars.h"
#include "support/TestWorld.h"

namespace lapline::test {
namespace {

// Both, Second and Third start inactive, so a test's setActive(true) is the moment that fills a
// label. They share labels that are their siblings, not their children, so the text can still be
// read after a note is switched off. Laps starts inactive so that opening it shows.
const char* kNotes = R"({"objects": [
  {"name": "Entry"},
  {"name": "Notes", "children": [
    {"name": "Both", "active": false, "components": [{"type": "WelcomeNote", "initialsPanel": "/Entry",
      "firstMessage": "/Notes/L1", "secondMessage": "/Notes/L2"}]},
    {"name": "Second", "active": false, "components": [{"type": "WelcomeNote", "secondMessage": "/Notes/L2"}]},
    {"name": "Third", "active": false, "components": [{"type": "WelcomeNote", "thirdMessage": "/Notes/L3"}]},
    {"name": "L1", "components": [{"type": "Text"}]},
    {"name": "L2", "components": [{"type": "Text"}]},
    {"name": "L3", "components": [{"type": "Text"}]},
    {"name": "Go", "components": [{"type": "SecondMsgNextBtn", "LapsPanel": "/Laps"}]}]},
  {"name": "Laps", "active": false}
]})";

class WelcomeNoteTest : public ::testing::Test {
 protected:
  WelcomeNoteTest() { scene_ = &world_.loadText(kNotes); }
  SceneObject& obj(const char* path) { return *scene_->find(path); }
  const std::string& text(const char* path) { return obj(path).getComponent<Text>()->text; }
  TestWorld world_;
  Scene* scene_;
};

TEST_F(WelcomeNoteTest, EachEnableFillsTheFirstWiredLabelWithTheStoredName) {
  obj("/Notes/Both").setActive(true);
  EXPECT_EQ(text("/Notes/L1"), "Hey  Welcome to the game");  // no name yet: two blanks
  EXPECT_EQ(text("/Notes/L2"), "");                           // only the first wired label
  EXPECT_FALSE(obj("/Entry").activeSelf());
  Store::setString("Name", "Sam");
  // Entry was hidden by the first enable. It is shown again here so that the last check proves the
  // second enable hides it too.
  obj("/Entry").setActive(true);
  // The note is still active from above, so it has to go off before setActive(true) counts as
  // another enable.
  obj("/Notes/Both").setActive(false);
  obj("/Notes/Both").setActive(true);
  EXPECT_EQ(text("/Notes/L1"), "Hey Sam Welcome to the game");
  EXPECT_FALSE(obj("/Entry").activeSelf());

  // Second has no firstMessage, so its first wired label is L2, the one Both left blank.
  obj("/Notes/Second").setActive(true);
  // A search with rfind from position 0 can match only at index 0, so this tests the start of the
  // text and leaves the rest open.
  EXPECT_EQ(text("/Notes/L2").rfind("Sam , I was told you'll come.", 0), 0u);
  obj("/Notes/Second").getComponent<WelcomeNote>()->SecondMessage();
  EXPECT_EQ(text("/Notes/L2").rfind("Sam ,You probably don't have a car right now.", 0), 0u);
  obj("/Notes/Third").setActive(true);
  EXPECT_EQ(text("/Notes/L3"),
            "Here, take these keys and prove yourself. You can adjust steering settings in the Pause Menu. Good Luck!");
}

TEST_F(WelcomeNoteTest, NextBtn2OpensLapsSetsSeasonOnlyAndClosesTheNotes) {
  // Set beforehand, so the later check shows that NextBtn2 leaves this flag alone.
  StaticVars::pvpGame = true;
  obj("/Notes/Go").getComponent<SecondMsgNextBtn>()->NextBtn2();
  EXPECT_TRUE(obj("/Laps").activeSelf());
  EXPECT_TRUE(StaticVars::seasonGame);
  EXPECT_TRUE(StaticVars::pvpGame);
  // The button sits under Notes and so closes its own parent. Laps lies outside Notes and can stay
  // open.
  EXPECT_FALSE(obj("/Notes").activeSelf());
  EXPECT_TRUE(GameplayGUI::isQualifyingRace);
}

}  // namespace
}  // namespace lapline::test
