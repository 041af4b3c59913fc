#include <gtest/gtest.h>

#include <algorithm>

#include "platform/core/Time.h"
#include "platform/scene/CallbackGuard.h"
#include "platform/scene/Engine.h"
#include "platform/scene/Routine.h"
#include "platform/system/AssetFetch.h"
#include "support/Probe.h"
#include "support/TestWorld.h"

using namespace lapline;
using lapline::test::probeLog;
using lapline::test::Probe;
using lapline::test::TestWorld;

namespace {

std::vector<std::string> takeLog() {
  auto l = probeLog();
  probeLog().clear();
  return l;
}

class EngineTest : public ::testing::Test {
 protected:
  void SetUp() override { probeLog().clear(); }
  TestWorld world;
};

TEST_F(EngineTest, CallbackOrderAcrossOneFrame) {
  // a, then b with its child c: scene order is depth-first pre-order.
  world.loadText(R"({"objects": [
    {"name": "A", "components": [{"type": "Probe", "id": "a", "delay": 0}]},
    {"name": "B", "components": [{"type": "Probe", "id": "b"}],
     "children": [{"name": "C", "components": [{"type": "Probe", "id": "c"}]}]}]})");
  // Every behaviour of the scene is created (and enabled) before any first frame.
  EXPECT_EQ(takeLog(), (std::vector<std::string>{"a:onCreate", "a:onEnable", "b:onCreate", "b:onEnable", "c:onCreate",
                                                  "c:onEnable"}));
  world.engine().runFrame(0.02);  // exactly one physics step
  const std::vector<std::string> frame = {
      "a:onFirstFrame", "b:onFirstFrame", "c:onFirstFrame",     // first frames before anything else
      "a:onPhysicsStep", "b:onPhysicsStep", "c:onPhysicsStep",  // then the physics step
      "a:onFrame", "b:onFrame", "c:onFrame",
      "a:Ping",  // a's delayed call (delay 0, scheduled in its first frame) after every onFrame
      "a:onLateFrame", "b:onLateFrame", "c:onLateFrame",
      "a:onGui", "b:onGui", "c:onGui"};
  EXPECT_EQ(takeLog(), frame);
  world.engine().runFrame(0.02);
  auto second = takeLog();
  EXPECT_EQ(second.front(), "a:onPhysicsStep");  // no second first frame
  EXPECT_EQ(second.size(), 12u);
}

TEST_F(EngineTest, ObjectsCreatedOrActivatedMidFrameStartNextFrame) {
  world.loadText(R"({"objects": [
    {"name": "A", "components": [{"type": "Probe", "id": "a", "spawnTemplate": "core/Spawned",
                                  "spawnOnFrame": 1, "activateOnFrame": "/D"}]},
    {"name": "B", "components": [{"type": "Probe", "id": "b"}]},
    {"name": "D", "active": false, "components": [{"type": "Probe", "id": "d"}]}]})");
  takeLog();
  world.engine().runFrame(0.01);  // no physics step this frame
  auto f1 = takeLog();
  std::vector<std::string> want1 = {"a:onFirstFrame", "b:onFirstFrame", "a:onFrame",
                                    "s:onCreate", "s:onEnable",   // created inside a's onFrame
                                    "d:onCreate", "d:onEnable",   // activated inside a's onFrame
                                    "b:onFrame", "a:onLateFrame", "b:onLateFrame", "a:onGui", "b:onGui"};
  EXPECT_EQ(f1, want1);
  world.engine().runFrame(0.01);
  auto f2 = takeLog();
  // The newcomers' first frames come first in frame 2, in scene order (D before the new root).
  std::vector<std::string> head(f2.begin(), f2.begin() + 2);
  EXPECT_EQ(head, (std::vector<std::string>{"d:onFirstFrame", "s:onFirstFrame"}));
  ASSERT_NE(world.scene().find("/Spawned"), nullptr);
}

TEST_F(EngineTest, AnObjectActivatedAfterQuietFramesGetsItsFirstFrameOnce) {
  world.loadText(R"({"objects": [
    {"name": "A", "components": [{"type": "Probe", "id": "a"}]},
    {"name": "D", "active": false, "components": [{"type": "Probe", "id": "d"}]}]})");
  world.frames(3);  // nothing became due after the first
  takeLog();
  SceneObject* d = world.scene().find("/D");
  d->setActive(true);
  world.engine().runFrame(0.01);
  auto log = takeLog();
  EXPECT_EQ(log.at(2), "d:onFirstFrame");  // after d's onCreate and onEnable, before any onFrame
  d->setActive(false);
  d->setActive(true);
  world.frames(2);
  for (const std::string& line : takeLog()) EXPECT_NE(line, "d:onFirstFrame");
}

TEST_F(EngineTest, DelayedCallIsDueOnItsExactFrameAndFreezesAtTimeScaleZero) {
  world.loadText(R"({"objects": [{"name": "A", "components": [{"type": "Probe", "id": "a", "delay": 1.0}]}]})");
  auto* p = world.scene().findFirst<Probe>();
  world.frames(1);  // schedules at t = 1/60 s; due at 1/60 + 1 s, i.e. frame 61
  world.frames(59);
  EXPECT_EQ(p->pings, 0);
  Time::setTimeScale(0);
  world.frames(200);  // game time stands still
  EXPECT_EQ(p->pings, 0);
  Time::setTimeScale(1);
  world.frames(1);
  EXPECT_EQ(p->pings, 1);
  EXPECT_EQ(Time::timeUs(), 1'016'667);  // 61 frames of 1/60 s, rounded once
}

TEST_F(EngineTest, DelayedCallsDueTogetherRunInTheOrderTheyWereScheduled) {
  world.loadText(R"({"objects": [
    {"name": "A", "components": [{"type": "Probe", "id": "a"}]},
    {"name": "B", "components": [{"type": "Probe", "id": "b"}]},
    {"name": "C", "components": [{"type": "Probe", "id": "c"}]}]})");
  world.frames(1);
  auto probe = [&](const char* path) { return world.scene().find(path)->getComponent<Probe>(); };
  // Scheduled against scene order; b and c come due at the same moment as a, and c earlier.
  probe("/C")->callAfter("Ping", 0.5f);
  probe("/A")->callAfter("Ping", 0.5f);
  probe("/B")->callAfter("Ping", 0.25f);
  probe("/B")->callAfter("Ping", 0.5f);
  takeLog();
  world.frames(31);
  std::vector<std::string> pings;
  for (auto& l : takeLog())
    if (l.ends_with(":Ping")) pings.push_back(l);
  EXPECT_EQ(pings, (std::vector<std::string>{"b:Ping", "c:Ping", "a:Ping", "b:Ping"}));
}

TEST_F(EngineTest, RoutinesWaitWhileTheirObjectIsInactive) {
  world.loadText(R"({"objects": [{"name": "P", "children": [{"name": "C", "components": [{"type": "Probe", "id": "c"}]}]}]})");
  int steps = 0;
  world.scene().find("/P/C")->getComponent<Probe>()->startRoutine(std::make_unique<LambdaRoutine>([&] { return ++steps < 100; }));
  EXPECT_EQ(steps, 1);  // the first step runs at once
  world.frames(2);
  EXPECT_EQ(steps, 3);
  world.scene().find("/P")->setActive(false);  // the parent: inactive in the hierarchy
  world.frames(5);
  EXPECT_EQ(steps, 3);
  world.scene().find("/P")->setActive(true);
  world.frames(2);
  EXPECT_EQ(steps, 5);  // resumed where it stood, not restarted or dropped
}

TEST_F(EngineTest, GameTimeIsExactInMicroseconds) {
  world.loadText(R"({"objects": []})");
  world.frames(60);
  EXPECT_EQ(Time::timeUs(), 1'000'000);
  Time::setTimeScale(0.5f);
  world.frames(60);
  EXPECT_EQ(Time::timeUs(), 1'500'000);
  world.engine().runFrame(2.0);  // a long real frame counts at most 1/3 s
  EXPECT_NEAR(static_cast<double>(Time::timeUs()), 1'500'000 + 166'666.5, 1.0);
}

TEST_F(EngineTest, PhysicsStepsFollowScaleCapAndStop) {
  world.loadText(R"({"objects": [{"name": "A", "components": [{"type": "Probe", "id": "a"}]}]})");
  auto steps = [] {
    int n = 0;
    for (auto& l : takeLog()) n += l == "a:onPhysicsStep";
    return n;
  };
  takeLog();
  world.engine().runFrame(0.1);  // 5 steps of 0.02
  EXPECT_EQ(steps(), 5);
  world.engine().runFrame(0.3);  // 15 steps' worth: at most 8, the excess dropped
  EXPECT_EQ(steps(), 8);
  world.engine().runFrame(0.02);
  EXPECT_EQ(steps(), 1);
  world.scene().findFirst<Probe>()->stopTimeInPhysics = true;
  world.engine().runFrame(0.1);  // the first step sets the scale to 0: the other four do not run
  EXPECT_EQ(steps(), 1);
}

TEST(EngineLoads, LoadRequestTakesEffectAtFrameEnd) {
  TestWorld w(LAPLINE_FIXTURES, std::string(LAPLINE_FIXTURES) + "/core_scenes.json");
  ASSERT_EQ(w.engine().loadSceneNow(0), "");
  w.frames(1);
  Scene* first = w.engine().activeScene();
  Component* one = first->findFirst<Probe>();
  guardedCall(*one, "test", [&] { TypeRegistry::invoke(*one, "LoadIndex", 1); });
  EXPECT_TRUE(w.logged("one after request"));  // the rest of the operation still ran
  EXPECT_EQ(w.engine().activeSceneIndex(), 0);
  w.frames(1);
  EXPECT_EQ(w.engine().activeSceneIndex(), 1);
  EXPECT_EQ(w.engine().activeSceneName(), "Second");
  // A request for a scene that does not exist is refused and the scene stays.
  w.engine().loadScene(9);
  w.frames(1);
  EXPECT_EQ(w.engine().activeSceneIndex(), 1);
  EXPECT_TRUE(w.loggedContaining("no scene has build index 9"));
}

TEST(EngineLoads, AsyncLoadRunsOverFrames) {
  TestWorld w(LAPLINE_FIXTURES, std::string(LAPLINE_FIXTURES) + "/core_scenes.json");
  ASSERT_EQ(w.engine().loadSceneNow(0), "");
  auto load = w.engine().loadSceneAsync(1);
  EXPECT_FALSE(load->isDone());
  w.frames(1);
  EXPECT_FALSE(load->isDone());
  EXPECT_EQ(w.engine().activeSceneIndex(), 0);
  w.frames(1);
  EXPECT_TRUE(load->isDone());
  EXPECT_EQ(w.engine().activeSceneIndex(), 1);
}

// A scene whose files are fetched on demand (the browser's track packages): both kinds of load
// wait for them with the frames going on, take effect once they are there, and after a failed
// fetch the first scene is loaded (the start screen) and the next request fetches again.
TEST(EngineLoads, ScenesWaitForTheirFilesAndAFailedFetchGoesBackToTheFirstScene) {
  for (bool async : {false, true}) {
    SCOPED_TRACE(async ? "loadSceneAsync" : "loadScene");
    TestWorld w(LAPLINE_FIXTURES, std::string(LAPLINE_FIXTURES) + "/core_scenes.json");
    ASSERT_EQ(w.engine().loadSceneNow(1), "");
    const std::string second = w.engine().sceneList().byIndex(1)->file;
    AssetFetch::State answer = AssetFetch::State::Fetching;
    std::vector<std::string> asked;
    AssetFetch::setSource([&](const std::string& file) {
      asked.push_back(file);
      // Only the second scene's files come from afar; a failed fetch is answered once.
      if (file != second) return AssetFetch::State::Ready;
      AssetFetch::State a = answer;
      if (answer == AssetFetch::State::Failed) answer = AssetFetch::State::Fetching;
      return a;
    });
    struct Restore {
      ~Restore() { AssetFetch::setSource(nullptr); }
    } restore;
    auto request = [&] {
      std::shared_ptr<AsyncLoad> load;
      if (async) load = w.engine().loadSceneAsync(1);
      else w.engine().loadScene(1);
      return load;
    };

    // The fetch fails: back to the first scene, with the error logged.
    answer = AssetFetch::State::Failed;
    auto load = request();
    w.frames(2);
    EXPECT_EQ(w.engine().activeSceneIndex(), 0);
    EXPECT_FALSE(w.engine().loadPending());
    EXPECT_TRUE(w.loggedContaining("the files of scene 'Second' could not be fetched"));
    if (load) {
      EXPECT_TRUE(load->isDone() && load->failed());
    }

    // Chosen again: it waits while they are fetched, then the scene starts.
    asked.clear();
    load = request();
    w.frames(5);
    EXPECT_EQ(w.engine().activeSceneIndex(), 0);
    EXPECT_GE(std::count(asked.begin(), asked.end(), second), 5);
    if (load) {
      EXPECT_FALSE(load->isDone());
    } else {
      EXPECT_TRUE(w.engine().loadPending());
    }
    answer = AssetFetch::State::Ready;
    w.frames(async ? 2 : 1);
    EXPECT_EQ(w.engine().activeSceneIndex(), 1);
    EXPECT_FALSE(w.engine().loadPending());
    if (load) {
      EXPECT_TRUE(load->isDone() && !load->failed());
    }
  }
}

TEST_F(EngineTest, TemplateReferencesRelativeAbsoluteAndLate) {
  world.loadText(R"({"objects": [
    {"name": "Target"},
    {"template": "core/Linked", "name": "Rig", "position": [1, 2, 3],
     "overrides": {"Arm/Hand": {"components": {"Probe": {"id": "hand2"}}}}}]})");
  Scene& s = world.scene();
  auto* root = s.find("/Rig")->getComponent<Probe>();
  auto* hand = s.find("/Rig/Arm/Hand")->getComponent<Probe>();
  auto* late = s.find("/Rig/Arm/Late")->getComponent<Probe>();
  EXPECT_EQ(root->target.get(), s.find("/Rig/Arm/Hand"));  // relative to the instance root
  EXPECT_EQ(hand->target.get(), s.find("/Target"));        // absolute in the scene
  EXPECT_EQ(hand->id, "hand2");                            // override applied
  EXPECT_TRUE(world.loggedContaining("'target' refers to '/LateObject', which resolves to nothing yet"));
  EXPECT_EQ(late->target.tryGet(), nullptr);
  SceneObject* lateObj = s.createObject("LateObject");
  EXPECT_EQ(late->target.get(), lateObj);  // resolved when read, once it exists
  // A runtime instance: named like the template root, references resolved against the scene.
  SceneObject* made = world.engine().instantiate(TemplateRef{"core/Linked"}, {0, 5, 0}, {});
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->name(), "Linked");
  EXPECT_EQ(made->getComponent<Probe>()->target.get(), made->findChild("Arm")->findChild("Hand"));
  EXPECT_FLOAT_EQ(made->transform().position().y, 5.0f);
}

TEST_F(EngineTest, FailureRuleStopsOnlyTheFailingOperation) {
  world.loadText(R"({"objects": [
    {"name": "A", "components": [{"type": "Probe", "id": "a", "target": "/Missing"}]},
    {"name": "B", "components": [{"type": "Probe", "id": "b", "target": "/A"}]}]})");
  auto* a = world.scene().find("/A")->getComponent<Probe>();
  auto* b = world.scene().find("/B")->getComponent<Probe>();
  a->callAfter("Touch", 0);
  b->callAfter("Touch", 0);
  world.frames(1);
  EXPECT_TRUE(world.logged("a step 1"));   // the step before the missing reference stays done
  EXPECT_FALSE(world.loggedContaining("a step 2"));
  EXPECT_TRUE(world.logged("Probe on /A, Touch: 'target' refers to no object (/Missing)"));
  EXPECT_TRUE(world.logged("b step 2 A"));  // the next call still runs
  EXPECT_EQ(world.errorCount(), 1);
}

TEST_F(EngineTest, DestroyedObjectsReadEmptyAndDropTheirCalls) {
  world.loadText(R"({"objects": [{"name": "A", "components": [{"type": "Probe", "id": "a", "delay": 0.5}]}]})");
  world.frames(1);
  SceneObject* a = world.scene().find("/A");
  Handle<Probe> h(a->getComponent<Probe>());
  takeLog();
  a->destroy();
  EXPECT_FALSE(h);
  EXPECT_EQ(takeLog(), std::vector<std::string>{"a:onDisable"});
  world.frames(60);
  EXPECT_EQ(world.scene().find("/A"), nullptr);
  EXPECT_TRUE(takeLog().empty());  // no callbacks, no delayed Ping
}

TEST_F(EngineTest, HierarchyActiveFlagsAndLayers) {
  world.loadText(R"({"objects": [{"name": "P", "children": [{"name": "C", "components": [{"type": "Probe", "id": "c"}]}]}]})");
  SceneObject* p = world.scene().find("/P");
  SceneObject* c = world.scene().find("/P/C");
  takeLog();
  p->setActive(false);
  EXPECT_TRUE(c->activeSelf());
  EXPECT_FALSE(c->activeInHierarchy());
  EXPECT_EQ(takeLog(), std::vector<std::string>{"c:onDisable"});
  p->setActive(true);
  EXPECT_EQ(takeLog(), std::vector<std::string>{"c:onEnable"});
  EXPECT_EQ(LayerTable::nameToLayer("UI"), 5);
  EXPECT_EQ(LayerTable::nameToLayer("NoSuchLayer"), -1);
}

// The first of a type is remembered between frames; each change of the tree or of what is active
// gives the new answer at once.
TEST_F(EngineTest, FirstOfATypeFollowsEveryChange) {
  world.loadText(R"({"objects": [
    {"name": "P", "children": [{"name": "A", "components": [{"type": "Probe", "id": "a"}]}]},
    {"name": "B", "components": [{"type": "Probe", "id": "b"}]}]})");
  Scene& s = world.scene();
  auto first = [&] { Probe* p = s.findFirst<Probe>(); return p ? p->id : std::string("none"); };
  auto firstAny = [&] { Probe* p = s.findFirst<Probe>(false); return p ? p->id : std::string("none"); };
  EXPECT_EQ(first(), "a");
  s.find("/P")->setActive(false);  // an ancestor switched off
  EXPECT_EQ(first(), "b");
  EXPECT_EQ(firstAny(), "a");
  s.find("/P")->setActive(true);
  EXPECT_EQ(first(), "a");
  s.find("/P/A")->destroy();
  EXPECT_EQ(first(), "b");
  SceneObject* c = s.createObject("C", s.find("/P"));  // earlier in scene order than B
  EXPECT_EQ(first(), "b");
  c->addComponent<Probe>()->id = "c";
  EXPECT_EQ(first(), "c");
  c->setParent(s.find("/B"));  // now after B
  EXPECT_EQ(first(), "b");
  s.find("/B")->destroy();
  world.frames(1);
  EXPECT_EQ(first(), "none");
  EXPECT_EQ(firstAny(), "none");
}

}  // namespace
