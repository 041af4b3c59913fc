#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "platform/scene/Engine.h"
#include "support/TestWorld.h"

using namespace lapline;
using lapline::test::TestWorld;

// The engine visits a component in a per-frame loop only when its class overrides that
// callback. These kinds cover the ways a class can have or lack one; each override logs.
namespace {

std::vector<std::string>& callLog() {
  static std::vector<std::string> log;
  return log;
}

struct Named : Component {
  std::string id;
  void note(const char* cb) const { callLog().push_back(id + ":" + cb); }
};

struct Plain : Named {};

struct FrameOnly : Named {
  void onFrame() override { note("onFrame"); }
};

struct AllOfThem : Named {
  void onFirstFrame() override { note("onFirstFrame"); }
  void onPhysicsStep() override { note("onPhysicsStep"); }
  void onFrame() override { note("onFrame"); }
  void onLateFrame() override { note("onLateFrame"); }
  void onGui() override { note("onGui"); }
};

// An override that also runs the base's no-op is still an override.
struct CallsBase : Named {
  void onLateFrame() override {
    note("onLateFrame");
    Component::onLateFrame();
  }
};

// Overrides in a class between Component and the component's own class count for it.
struct Middle : Named {
  void onPhysicsStep() override { note("onPhysicsStep"); }
  void onGui() override { note("onGui"); }
};
struct BelowMiddle : Middle {
  void onLateFrame() override { note("onLateFrame"); }
};

// A private override cannot be named from outside; it is counted, not missed.
class PrivateOverride : public Named {
  void onFrame() override { note("onFrame"); }
};

FrameCallbackSet bits(std::initializer_list<FrameCallback> cbs) {
  FrameCallbackSet s = 0;
  for (FrameCallback cb : cbs) s |= frameCallbackBit(cb);
  return s;
}

TEST(FrameCallbacks, KnownFromTheClass) {
  using CB = FrameCallback;
  const struct {
    const char* kind;
    FrameCallbackSet got, want;
  } cases[] = {
      {"Plain", Component::frameCallbacksOf<Plain>(), 0},
      {"FrameOnly", Component::frameCallbacksOf<FrameOnly>(), bits({CB::Frame})},
      {"AllOfThem", Component::frameCallbacksOf<AllOfThem>(), kAllFrameCallbacks},
      {"CallsBase", Component::frameCallbacksOf<CallsBase>(), bits({CB::LateFrame})},
      {"Middle", Component::frameCallbacksOf<Middle>(), bits({CB::PhysicsStep, CB::Gui})},
      {"BelowMiddle", Component::frameCallbacksOf<BelowMiddle>(), bits({CB::PhysicsStep, CB::Gui, CB::LateFrame})},
      {"PrivateOverride", Component::frameCallbacksOf<PrivateOverride>(), bits({CB::Frame})},
  };
  for (const auto& c : cases) EXPECT_EQ(c.got, c.want) << c.kind;
}

// Drives the changes a frame can bring, from inside the frame: it runs first in scene order.
struct Conductor : Component {
  bool typed = true;  // adds components the way the run under test does
  int frame = 0;
  Scene* scene = nullptr;
  template <class T>
  T* add(SceneObject* o, const std::string& id) {
    T* c = nullptr;
    if (typed) {
      c = o->addComponent<T>();
    } else {
      c = new T();
      o->addComponent(std::unique_ptr<Component>(c));
    }
    c->id = id;
    return c;
  }
  void onFrame() override {
    ++frame;
    auto get = [&](const char* path) { return scene->find(path); };
    switch (frame) {
      case 1:  // a later component switched off: skipped from this very loop on
        get("/A/Frame")->components()[0]->setEnabled(false);
        break;
      case 2:  // new ones join from the next frame, first frame first
        add<AllOfThem>(get("/B"), "new-all");
        add<FrameOnly>(get("/A"), "new-frame");
        break;
      case 3:  // destroyed: skipped at once
        get("/B/Below")->destroy();
        get("/A/Frame")->components()[0]->setEnabled(true);
        break;
      case 4:
        get("/A")->setActive(false);
        break;
      case 5:
        get("/A")->setActive(true);
        add<CallsBase>(get("/C"), "late-base");
        break;
      default:
        break;
    }
  }
};

// The same scene and the same changes, with the components made so that the engine knows their
// callbacks (typed) or so that it must call every one (the loop over every component).
std::vector<std::string> runScripted(bool typed, size_t& visitedPerFrame) {
  TestWorld world;
  world.loadText(R"({"objects": []})");
  Scene& s = world.scene();
  SceneObject* conductorObject = s.createObject("Conductor");
  Conductor* conductor = typed ? conductorObject->addComponent<Conductor>()
                               : static_cast<Conductor*>(conductorObject->addComponent(std::make_unique<Conductor>()));
  conductor->typed = typed;
  conductor->scene = &s;
  SceneObject* a = s.createObject("A");
  SceneObject* b = s.createObject("B");
  SceneObject* c = s.createObject("C");
  auto make = [&](SceneObject* parent, const char* name) { return s.createObject(name, parent); };
  conductor->add<Plain>(a, "plain");
  conductor->add<FrameOnly>(make(a, "Frame"), "frame");
  conductor->add<AllOfThem>(a, "all");
  conductor->add<CallsBase>(b, "base");
  conductor->add<Middle>(b, "middle");
  conductor->add<BelowMiddle>(make(b, "Below"), "below");
  conductor->add<PrivateOverride>(c, "private");
  conductor->add<Plain>(c, "plain2");
  auto* off = conductor->add<AllOfThem>(c, "disabled");
  off->setEnabled(false);
  callLog().clear();
  for (int f = 0; f < 7; ++f) world.engine().runFrame(0.02);  // one physics step a frame
  visitedPerFrame = 0;
  for (FrameCallback cb : {FrameCallback::PhysicsStep, FrameCallback::Frame, FrameCallback::LateFrame, FrameCallback::Gui})
    visitedPerFrame += s.componentsWith(cb).size();
  return callLog();
}

TEST(FrameCallbacks, OnlyOverridersAreVisitedInTheSameOrder) {
  size_t visitedFast = 0, visitedAll = 0;
  const std::vector<std::string> fast = runScripted(true, visitedFast);
  const std::vector<std::string> all = runScripted(false, visitedAll);
  EXPECT_EQ(fast, all);
  EXPECT_LT(visitedFast, visitedAll);
  auto has = [&](const std::string& line) { return std::find(fast.begin(), fast.end(), line) != fast.end(); };
  // Spot checks that the script did what it says, so the equality above means something.
  EXPECT_TRUE(has("new-all:onFirstFrame"));
  EXPECT_TRUE(has("late-base:onLateFrame"));
  EXPECT_TRUE(has("private:onFrame"));
  EXPECT_TRUE(has("below:onLateFrame"));
  EXPECT_FALSE(has("disabled:onFrame"));
}

// A scene's list for one callback follows every change of its order.
TEST(FrameCallbacks, ListsFollowTheSceneOrder) {
  TestWorld world;
  world.loadText(R"({"objects": []})");
  Scene& s = world.scene();
  SceneObject* a = s.createObject("A");
  SceneObject* b = s.createObject("B");
  Component* fa = a->addComponent<FrameOnly>();
  a->addComponent<Plain>();
  Component* fb = b->addComponent<FrameOnly>();
  EXPECT_EQ(s.componentsWith(FrameCallback::Frame), (std::vector<Component*>{fa, fb}));
  EXPECT_TRUE(s.componentsWith(FrameCallback::Gui).empty());
  a->setParent(b);  // A now follows B
  EXPECT_EQ(s.componentsWith(FrameCallback::Frame), (std::vector<Component*>{fb, fa}));
  Component* g = a->addComponent<AllOfThem>();
  EXPECT_EQ(s.componentsWith(FrameCallback::Gui), (std::vector<Component*>{g}));
  a->destroy();
  world.frames(1);
  EXPECT_EQ(s.componentsWith(FrameCallback::Frame), (std::vector<Component*>{fb}));
  EXPECT_TRUE(s.componentsWith(FrameCallback::Gui).empty());
}

}  // namespace
