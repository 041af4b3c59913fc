#pragma once
#include "platform/scene/Behaviour.h"

namespace lapline {

// A volume that counts the player's entries. Nothing reads the count; it is a designer's gauge.
class LapCounter : public Behaviour {
 public:
  int lapCount = 1;

  void onTriggerEnter(Collider& other) override;
};

}  // namespace lapline
