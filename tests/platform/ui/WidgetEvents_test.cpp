#include "platform/ui/WidgetEvents.h"

#include <gtest/gtest.h>

#include "platform/input/Input.h"
#include "platform/ui/Button.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Toggle.h"
#include "support/Probe.h"
#include "support/TestWorld.h"

namespace lapline {
namespace {

// Two overlapping buttons and a field; Top comes later in scene order, so it is on top.
const char* kScene = R"({"objects": [
  {"name": "Canvas", "components": [{"type": "Image", "rect": [0, 0, 1280, 720], "raycastTarget": false}], "children": [
    {"name": "Under", "components": [{"type": "Image", "rect": [100, 100, 200, 100]}, {"type": "Button"}]},
    {"name": "Top", "components": [{"type": "Image", "rect": [150, 100, 200, 100]}, {"type": "Probe", "id": "top"},
      {"type": "Button", "onClick": [{"target": "/Canvas/Top", "type": "Probe", "op": "Ping"}]}]},
    {"name": "Switch", "components": [{"type": "Image", "rect": [0, 300, 50, 50]}, {"type": "Toggle", "isOn": false}]},
    {"name": "Field", "components": [{"type": "Image", "rect": [0, 400, 300, 40]},
      {"type": "InputField", "contentType": "Digits", "characterLimit": 3}]}
  ]}
]})";

TEST(WidgetEventsTest, TopmostWidgetTakesThePointer) {
  test::TestWorld w;
  Scene& s = w.loadText(kScene);
  // Reference 1280x720 on a 1280x720 screen: no scaling.
  EXPECT_EQ(&WidgetEvents::widgetAt(s, 160, 150, 1280, 720)->gameObject(), s.find("/Canvas/Top"));
  // Under spans x 100 to 300 and Top 150 to 350: 120 is in Under alone, while the 160 above is in
  // both and goes to Top.
  EXPECT_EQ(&WidgetEvents::widgetAt(s, 120, 150, 1280, 720)->gameObject(), s.find("/Canvas/Under"));
  // The canvas backdrop takes no pointer.
  EXPECT_EQ(WidgetEvents::widgetAt(s, 1000, 600, 1280, 720), nullptr);
  // A 2560x1440 screen doubles every rect.
  EXPECT_EQ(&WidgetEvents::widgetAt(s, 320, 300, 2560, 1440)->gameObject(), s.find("/Canvas/Top"));
}

TEST(WidgetEventsTest, PointerTapClicksOnlyAnInteractableButtonItWasPressedOn) {
  test::TestWorld w;
  Scene& s = w.loadText(kScene);
  auto* probe = s.find("/Canvas/Top")->getComponent<test::Probe>();
  auto* button = s.find("/Canvas/Top")->getComponent<Button>();
  // Press and release are queued back to back, and the two frames are enough to take both; the
  // click needs the pair to land on the same button.
  Input::queuePointer(160, 150, true);
  Input::queuePointer(160, 150, false);
  w.frames(2);
  EXPECT_EQ(probe->pings, 1);
  // Pressed on Top, released over Under: no click anywhere.
  Input::queuePointer(160, 150, true);
  Input::queuePointer(120, 150, false);
  w.frames(2);
  EXPECT_EQ(probe->pings, 1);
  button->interactable = false;
  // A direct click skips the pointer path, so this shows that interactable is honoured there too.
  WidgetEvents::click(*s.find("/Canvas/Top"));
  EXPECT_EQ(probe->pings, 1);
}

TEST(WidgetEventsTest, FocusedFieldKeepsItsKeysFromTheGame) {
  test::TestWorld w;
  Scene& s = w.loadText(kScene);
  auto* field = s.find("/Canvas/Field")->getComponent<InputField>();
  WidgetEvents::click(*s.find("/Canvas/Field"));
  ASSERT_TRUE(field->isFocused());
  // Keys that change no text (A, the fourth digit, Delete at the end) must be kept from the game
  // as well, not just the ones the field takes in.
  for (KeyCode k : {KeyCode::Alpha1, KeyCode::A, KeyCode::Alpha2, KeyCode::Alpha3, KeyCode::Alpha4, KeyCode::Delete}) {
    Input::queueKey(k, true);
    w.frames(1);
    EXPECT_FALSE(Input::getKeyDown(k)) << keyCodeName(k);
    Input::queueKey(k, false);
    w.frames(1);
    // The release is hidden like the press, so the game gets no key-up for a key it did not see go
    // down.
    EXPECT_FALSE(Input::getKeyUp(k)) << keyCodeName(k);
  }
  // Digits only, three at most; Delete at the caret (the end) removes nothing.
  EXPECT_EQ(field->text, "123");
  Input::queueKey(KeyCode::Backspace, true);
  w.frames(1);
  EXPECT_EQ(field->text, "12");
  // Caret one left: Delete removes the 2, typing goes in at the caret.
  Input::queueKey(KeyCode::Left, true);
  w.frames(1);
  Input::queueKey(KeyCode::Delete, true);
  w.frames(1);
  EXPECT_FALSE(Input::getKeyDown(KeyCode::Delete));
  EXPECT_EQ(field->text, "1");
  // Let go here so that the Delete press at the end of the test starts from a key that is up.
  Input::queueKey(KeyCode::Delete, false);
  Input::queueKey(KeyCode::Alpha9, true);
  w.frames(1);
  EXPECT_EQ(field->text, "19");
  Input::queueKey(KeyCode::Return, true);
  w.frames(1);
  // Return ends the editing and, unlike the keys above, also reaches the game in that frame.
  EXPECT_TRUE(Input::getKeyDown(KeyCode::Return));
  EXPECT_FALSE(field->isFocused());
  // Without focus the game hears Delete again.
  Input::queueKey(KeyCode::Delete, true);
  w.frames(1);
  EXPECT_TRUE(Input::getKeyDown(KeyCode::Delete));
}

TEST(WidgetEventsTest, EscapeRestoresTheTextAndClicksNeedAnInteractableButton) {
  test::TestWorld w;
  Scene& s = w.loadText(kScene);
  auto* field = s.find("/Canvas/Field")->getComponent<InputField>();
  field->text = std::string(1, '7');  // not = "7": GCC 12 warns falsely (-Wrestrict) on a one-letter literal
  field->focus();
  Input::queueText("89");
  w.frames(1);
  EXPECT_EQ(field->text, "789");
  Input::queueKey(KeyCode::Escape, true);
  w.frames(1);
  EXPECT_EQ(field->text, "7");
  EXPECT_FALSE(field->isFocused());

  auto* toggle = s.find("/Canvas/Switch")->getComponent<Toggle>();
  WidgetEvents::click(*s.find("/Canvas/Switch"));
  EXPECT_TRUE(toggle->isOn);
  toggle->interactable = false;
  WidgetEvents::click(*s.find("/Canvas/Switch"));
  EXPECT_TRUE(toggle->isOn);
}

// A slider 400 wide at x 400 on an unscaled screen: its knob (radius 13) travels from 413 to 787.
TEST(WidgetEventsTest, ThePointerPressesDragsAndTapsASlider) {
  test::TestWorld w;
  Scene& s = w.loadText(R"({"objects": [
    {"name": "Volume", "components": [{"type": "Image", "rect": [400, 500, 400, 40]}, {"type": "Slider", "value": 1}]},
    {"name": "Dim", "components": [{"type": "Image", "rect": [400, 600, 400, 40]}, {"type": "Slider", "value": 1, "interactable": false}]}]})");
  auto* volume = s.find("/Volume")->getComponent<Slider>();
  auto at = [](float f) { return 413 + 374 * f; };
  struct Step {
    const char* what;
    float x;
    int event;  // 1 down, 0 up, -1 a move
    float value;
  };
  const Step steps[] = {
      {"a press sets it", at(0.25f), 1, 0.25f},
      {"a drag follows", at(0.75f), -1, 0.75f},
      {"past the right end reads as the end", 1250, -1, 1.0f},
      {"released off the slider, where it was let go", 20, 0, 0.0f},
      {"a tap sets it", at(0.5f), 1, 0.5f},
      {"and its release keeps it", at(0.5f), 0, 0.5f},
      {"a pointer that is up drags nothing", at(0.9f), -1, 0.5f},
  };
  for (const Step& st : steps) {
    if (st.event < 0) Input::queuePointerMove(st.x, 520);
    else Input::queuePointer(st.x, 520, st.event == 1);
    w.frames(1);
    EXPECT_NEAR(volume->value(), st.value, 1e-4) << st.what;
  }
  // A slider that is not interactable stays put.
  auto* dim = s.find("/Dim")->getComponent<Slider>();
  Input::queuePointer(at(0.1f), 620, true);
  Input::queuePointer(at(0.1f), 620, false);
  w.frames(2);
  EXPECT_EQ(dim->value(), 1.0f);
}

}  // namespace
}  // namespace lapline
