#pragma once
#include "platform/scene/EngineModule.h"

namespace lapline {

class Engine;

// The widgets' part of the frame, in the input phase after the input module has applied the
// devices' queue: sends pointer presses and releases to the widget under the pointer, and feeds
// the focused input field the keys it owns. Focus and the pressed widget are cleared when a
// scene starts.
class UiModule : public EngineModule {
 public:
  explicit UiModule(Engine& engine);
  void onSceneStarting(Scene&) override;
  void onInput(Scene&) override;

 private:
  void editFocusedField();
  Engine& engine_;
};

}  // namespace lapline
