#include <gtest/gtest.h>

#include "platform/ui/PointerTrigger.h"
#include "platform/ui/WidgetEvents.h"
#include "support/Probe.h"
#include "support/TestWorld.h"

using namespace lapline;

// A press and a release each run their own bindings, and only while the trigger is enabled.
TEST(PointerTrigger, PressAndReleaseRunTheirOwnBindings) {
  test::TestWorld w;
  w.loadText(R"({"objects": [
    {"name": "Down", "components": [{"type": "Probe"}]},
    {"name": "Up", "components": [{"type": "Probe"}]},
    {"name": "Pad", "components": [{"type": "PointerTrigger",
      "onPointerDown": [{"target": "/Down", "type": "Probe", "op": "Ping"}],
      "onPointerUp": [{"target": "/Up", "type": "Probe", "op": "Ping"}, {"target": "/Nowhere", "type": "Probe", "op": "Ping"}]}]}
  ]})");
  w.frames(1);
  auto* down = w.scene().find("/Down")->getComponent<test::Probe>();
  auto* up = w.scene().find("/Up")->getComponent<test::Probe>();
  SceneObject& pad = *w.scene().find("/Pad");
  WidgetEvents::press(pad);
  EXPECT_EQ(down->pings, 1);
  EXPECT_EQ(up->pings, 0);
  WidgetEvents::release(pad);  // the broken second binding is logged and does not stop the first
  EXPECT_EQ(up->pings, 1);
  EXPECT_TRUE(w.loggedContaining("onPointerUp Probe.Ping"));

  pad.getComponent<PointerTrigger>()->setEnabled(false);
  WidgetEvents::press(pad);
  EXPECT_EQ(down->pings, 1);
}
