#pragma once
#include <vector>

#include "platform/scene/Binding.h"
#include "platform/scene/Ref.h"
#include "platform/ui/Widget.h"

namespace lapline {

// An on/off switch. `graphic` (the check mark) is shown while on. Code that sets `isOn`
// runs no handler; a player's change (click, scenario `toggle`) runs `onValueChanged` with
// the new state (useValue bindings get it as a bool), while interactable (and, for a click,
// active).
class Toggle : public Widget {
 public:
  bool isOn = true;
  bool interactable = true;
  std::vector<Binding> onValueChanged;
  Ref<SceneObject> graphic;

  // As a player sets it; handlers run only when the state changes. Returns whether it did.
  // A script may set a switch of a panel that is not showing (`needsActive` false).
  bool playerSet(bool on, bool needsActive = true);
  bool click() { return playerSet(!isOn); }
  void onLateFrame() override;  // keeps `graphic` in step with isOn
};

}  // namespace lapline
