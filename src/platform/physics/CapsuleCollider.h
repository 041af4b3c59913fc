#pragma once
#include "platform/physics/Collider.h"

namespace lapline {

// A capsule of total `height` (caps included) and `radius` along a local axis: 0 X, 1 Y, 2 Z.
class CapsuleCollider : public Collider {
 public:
  float radius = 0.5f;
  float height = 2.0f;
  int direction = 1;
};

}  // namespace lapline
