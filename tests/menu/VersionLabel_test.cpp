// The settings screen shows the version the player runs.
#include "platform/ui/VersionLabel.h"

#include "menu/MenuFixture.h"
#include "platform/system/GameVersion.h"
#include "platform/ui/Text.h"

namespace lapline::test {
namespace {

class VersionLabelTest : public MenuFixture {};

TEST_F(VersionLabelTest, TheSettingsShowTheGamesVersion) {
  load();
  // Opened through the menu's own call, so the active check below also covers the way a player
  // reaches the label.
  menu().Setting();
  world().frames(1);
  SceneObject& label = obj("/Canvas/Settings/Version");
  EXPECT_TRUE(label.activeInHierarchy());
  // The expected text is built from GameVersion, so a new version number needs no change here.
  EXPECT_EQ(label.getComponent<Text>()->text, "Lapline " + GameVersion::text());
}

TEST_F(VersionLabelTest, WithoutATextToShowItInItSaysSoAndTheSceneGoesOn) {
  // Corner carries a VersionLabel and no Text beside it, which is the case the message reports.
  world().loadText(R"({"objects": [{"name": "Corner", "components": [{"type": "VersionLabel"}]}]})");
  world().frames(1);
  EXPECT_TRUE(world().logged("VersionLabel on /Corner: the object has no Text to show the version in"));
}

}  // namespace
}  // namespace lapline::test
