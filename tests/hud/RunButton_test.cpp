/*
 * Checks that a key bound to a button clicks it once per press, however long the key is held.
 * Clicks travel from queued key events through the button's onClick list to a probe that counts
 * them. Both buttons ping the same probe, so a click from the one without a key would show up in
 * the total.
 */
#include <gtest/gtest.h>

#include "platform/input/Input.h"
#include "support/Probe.h"
#include "support/TestWorld.h"

using namespace lapline;

TEST(RunButton, KeyDownClicksOncePerPressEvenWhenNotInteractable) {
  test::TestWorld w;
  w.loadText(R"({"objects": [
    {"name": "Target", "components": [{"type": "Probe"}]},
    {"name": "Btn", "components": [
      {"type": "Button", "interactable": false, "onClick": [{"target": "/Target", "type": "Probe", "op": "Ping"}]},
      {"type": "RunButton", "keyPress": "Space"}]},
    {"name": "Unset", "components": [
      {"type": "Button", "onClick": [{"target": "/Target", "type": "Probe", "op": "Ping"}]}, {"type": "RunButton"}]}
  ]})");
  auto* probe = w.scene().find("/Target")->getComponent<test::Probe>();
  Input::queueKey(KeyCode::Space, true);
  w.frames(5);  // held for several frames
  Input::queueKey(KeyCode::Space, false);
  w.frames(1);
  Input::queueKey(KeyCode::Space, true);
  w.frames(1);
  EXPECT_EQ(probe->pings, 2);
}
