// The HUD's small helpers: the master-volume slider handler, the panel switch and the text
// slots that the race rules write into.
#include <gtest/gtest.h>

#include "hud/ListenerVolume.h"
#include "hud/PanelSwitch.h"
#include "platform/audio/AudioListener.h"
#include "platform/render/WorldText.h"
#include "platform/scene/TypeRegistry.h"
#include "platform/ui/Text.h"
#include "platform/ui/TextSlot.h"
#include "support/TestWorld.h"

using namespace lapline;

namespace {

// Each object serves one case: Tutorial holds the switch that closes Tutorial itself, Counter
// starts inactive so that opening it is visible, and Bare has no text component at all.
const char* kScene = R"({"objects": [
  {"name": "Tutorial", "components": [{"type": "PanelSwitch", "close": "/Tutorial", "open": "/Counter"},
                                      {"type": "ListenerVolume"}]},
  {"name": "Counter", "active": false},
  {"name": "Label", "components": [{"type": "Text", "text": "a"}]},
  {"name": "Sign", "components": [{"type": "WorldText", "text": "b"}]},
  {"name": "Bare"}]})";

}  // namespace

TEST(HudSmall, ListenerVolumeSetsClampedMasterVolume) {
  test::TestWorld w;
  w.loadText(kScene);
  auto* lv = w.scene().find("/Tutorial")->getComponent<ListenerVolume>();
  // Calls the handler by name with a float, the way a data-driven event would. The direct call
  // below covers the upper limit: 3 becomes 1.
  TypeRegistry::invoke(*lv, "ChangeVolume", 0.25f);
  EXPECT_FLOAT_EQ(AudioListener::volume, 0.25f);
  lv->ChangeVolume(3.0f);
  EXPECT_FLOAT_EQ(AudioListener::volume, 1.0f);
}

TEST(HudSmall, PanelSwitchClosesThenOpens) {
  test::TestWorld w;
  w.loadText(kScene);
  // The component sits on the object it closes, so the opening step still has to run after its own
  // object has been deactivated.
  w.scene().find("/Tutorial")->getComponent<PanelSwitch>()->Switch();
  EXPECT_FALSE(w.scene().find("/Tutorial")->activeSelf());
  EXPECT_TRUE(w.scene().find("/Counter")->activeSelf());
}

TEST(HudSmall, TextSlotWritesLabelsAndWorldTexts) {
  test::TestWorld w;
  w.loadText(kScene);
  // The fourth reference is left without a target to cover the unset case.
  Ref<SceneObject> label(w.scene().find("/Label")), sign(w.scene().find("/Sign")), bare(w.scene().find("/Bare")), unset;
  TextSlot::write(label, "3");
  // Copies from a screen label to a world text, so one call pair covers reading the first kind and
  // writing the second.
  TextSlot::write(sign, TextSlot::read(label));
  EXPECT_EQ(w.scene().find("/Label")->getComponent<Text>()->text, "3");
  EXPECT_EQ(w.scene().find("/Sign")->getComponent<WorldText>()->text, "3");
  // An object without a text component fails with the same exception type as a reference that
  // points nowhere.
  EXPECT_THROW(TextSlot::write(bare, "x"), MissingReference);
  EXPECT_THROW(TextSlot::read(unset), MissingReference);
}
