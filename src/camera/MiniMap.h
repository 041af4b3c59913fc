#pragma once
#include "platform/scene/Behaviour.h"
#include "platform/scene/Ref.h"

namespace lapline {

// Keeps the minimap's top-down camera 25 units above the map plane over the player's car,
// turned with the car so that its heading is always the top of the minimap image.
class MiniMap : public Behaviour {
 public:
  Ref<SceneObject> mapPlane;       // only its height (y) is used
  Ref<SceneObject> miniMapCamera;  // the object that carries the minimap camera

  static constexpr float kHeightOverPlane = 25.0f;  // world units

  // After the frame's driving (a reset moves the car in onFrame), so the map shows where the
  // car is now.
  void onLateFrame() override;
};

}  // namespace lapline
