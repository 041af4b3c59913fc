#pragma once
#include "platform/core/Vector3.h"

namespace lapline {

class Collider;
class SceneObject;

// The nearest hit of a ray cast. `collider` names the shape that was hit; its object is the
// "collider's object" that the game matches by name, tag and layer.
struct RaycastHit {
  Vector3 point;
  Vector3 normal;
  float distance = 0;
  Collider* collider = nullptr;

  SceneObject* object() const;
};

}  // namespace lapline
