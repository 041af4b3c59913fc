#pragma once
#include "platform/physics/Collider.h"

namespace lapline {

// A sphere of `radius` centred on `center`; scaled by the largest axis of the object's scale.
class SphereCollider : public Collider {
 public:
  float radius = 0.5f;
};

}  // namespace lapline
