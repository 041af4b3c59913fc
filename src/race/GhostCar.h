#pragma once
#include <vector>

#include "platform/scene/Behaviour.h"
#include "platform/scene/FieldCodec.h"
#include "platform/scene/Object.h"
#include "platform/scene/Ref.h"
#include "race/GhostLap.h"

namespace lapline {

class Toggle;

// The ghost: a translucent car that drives the track's best lap beside the player, starting
// with each of the player's laps and gone once its lap is done. It has no colliders, so
// nothing touches it. On unless the player switched it off: the setting is the store's
// "GhostCar" (0 off; absent or anything else on), switched by the pause menu's toggle.
class GhostCar : public Behaviour {
 public:
  TemplateRef ghostTemplate;  // the ghost's look, created at the scene's root on the first frame
  // The ghost's look in each car, in the order of the race's car templates: the ghost takes
  // the look of the car the player drives ("CurrentVehicle"), `ghostTemplate` where the list
  // has no entry for it.
  std::vector<TemplateRef> carGhosts;
  Ref<Toggle> toggle;         // the switch in the pause menu; may be unset

  // Whether the ghost shows, from the stored setting.
  static bool wanted();

  void onFirstFrame() override;
  void onFrame() override;
  // Bound to the toggle: stores the setting and shows or hides the ghost at once.
  void SetGhost(bool on);

 private:
  void hide();
  const TemplateRef& look() const;
  GhostLap lap_;
  bool haveLap_ = false;
  Handle<SceneObject> car_;
};

}  // namespace lapline
