#pragma once
// A test behaviour that records every callback it receives as "name:callback", and offers
// operations the tests drive through delayed calls, bindings and scripts.
#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/scene/Behaviour.h"
#include "platform/scene/Engine.h"
#include "platform/scene/Ref.h"
#include "platform/scene/TypeRegistry.h"

namespace lapline::test {

inline std::vector<std::string>& probeLog() {
  static std::vector<std::string> l;
  return l;
}

class Probe : public Behaviour {
 public:
  std::string id = "?";
  Ref<SceneObject> target;                // used by Touch and by template tests
  std::string spawnTemplate;              // onFrame of frame `spawnOnFrame` creates this
  int spawnOnFrame = -1;
  Ref<SceneObject> activateOnFrameTarget; // activated in onFrame of frame `spawnOnFrame`
  float delay = -1;                       // onFirstFrame schedules Ping after this many seconds
  bool stopTimeInPhysics = false;
  int pings = 0;

  static inline int staticCounter = 0;

  void rec(const char* what) { probeLog().push_back(id + ":" + what); }
  void onCreate() override { rec("onCreate"); }
  void onEnable() override { rec("onEnable"); }
  void onDisable() override { rec("onDisable"); }
  void onFirstFrame() override {
    rec("onFirstFrame");
    if (delay >= 0) callAfter("Ping", delay);
  }
  void onPhysicsStep() override {
    rec("onPhysicsStep");
    if (stopTimeInPhysics) Time::setTimeScale(0);
  }
  void onFrame() override {
    rec("onFrame");
    if (static_cast<int64_t>(Time::frameCount()) == spawnOnFrame) {
      if (!spawnTemplate.empty()) Engine::get().instantiate(TemplateRef{spawnTemplate}, {}, {});
      if (SceneObject* o = activateOnFrameTarget.tryGet()) o->setActive(true);
    }
  }
  void onLateFrame() override { rec("onLateFrame"); }
  void onGui() override { rec("onGui"); }

  void Ping() {
    ++pings;
    rec("Ping");
  }
  // Two steps around a reference that may be missing: the first stays done.
  void Touch() {
    Log::info(id + " step 1");
    SceneObject* t = target.get();
    Log::info(id + " step 2 " + t->name());
  }
  void LoadIndex(int index) {
    Engine::get().loadScene(index);
    Log::info(id + " after request");
  }
};

}  // namespace lapline::test
