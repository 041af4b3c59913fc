#pragma once
#include "platform/scene/Behaviour.h"
#include "platform/scene/Ref.h"

namespace lapline {

// A diagnostic on the player's car: compares the car's heading with a reference object along
// the track and logs the result every frame. It sets no flag and changes nothing in the race.
class CheckDirection : public Behaviour {
 public:
  Ref<SceneObject> cube;  // its forward axis is the right direction of travel

  void onFrame() override;
  // Logs "Right Way" while the car points within 90 degrees of `cube` (perpendicular included).
  void CheckPlayerDirection();
  // Dot product of the two forward axes, in [-1, 1].
  float headingDot() const;
};

}  // namespace lapline
