#pragma once
#include "platform/core/Vector3.h"
#include "platform/scene/Behaviour.h"
#include "platform/scene/Ref.h"

namespace lapline {

// The garage's showcase of four cars: one stands on the show spot with its body visible, the
// one shown before waits on the parking spot. Stepping it changes only which car is shown.
class CarSelectionGarage : public Behaviour {
 public:
  Ref<SceneObject> Car1, Car2, Car3, Car4;
  Vector3 CharacterPosition;  // the show spot, world units
  Vector3 OffScreen;          // the parking spot, world units
  int CharacterInt = 1;       // the car now shown, 1 … 4
  Ref<SceneObject> Car1Renderer, Car2Renderer, Car3Renderer, Car4Renderer;  // the visible bodies

  void Nextcharacter();
  void PreviousCharacter() {}
};

}  // namespace lapline
