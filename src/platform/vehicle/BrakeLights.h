#pragma once
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

namespace lapline {

// Shows the car's bright brake lamps (an object of its own, off by default) while the car
// controller on the same object brakes or holds the handbrake, and hides them otherwise.
class BrakeLights : public Component {
 public:
  Ref<SceneObject> lamps;
  float threshold = 0.05f;  // brake input above which the lamps light

  bool lit() const { return lit_; }
  void onFrame() override;

 private:
  bool lit_ = false;
};

}  // namespace lapline
