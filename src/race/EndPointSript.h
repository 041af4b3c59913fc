#pragma once
#include "platform/scene/Behaviour.h"

namespace lapline {

// The finish volume. The player leaving it unlocks the next track (on every pass, while no
// opponent has won); a car tagged "EnemyCars" leaving it fails the player at once.
class EndPointSript : public Behaviour {
 public:
  void onTriggerExit(Collider& other) override;
  void carLeft(const SceneObject& leaving);
};

}  // namespace lapline
