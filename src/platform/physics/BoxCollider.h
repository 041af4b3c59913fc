#pragma once
#include "platform/physics/Collider.h"

namespace lapline {

// A box of `size` (world units before the object's scale) centred on `center`.
class BoxCollider : public Collider {
 public:
  Vector3 size = Vector3::one();
};

}  // namespace lapline
