#pragma once
#include "platform/core/Vector3.h"
#include "platform/scene/Component.h"

namespace lapline {

// The on-screen steering wheel widget: dragged round by a pointer, it turns up to
// `maxAngle` either way and springs back to the centre when released.
class SteeringWheel : public Component {
 public:
  float maxAngle = 200.0f;     // degrees of wheel turn for full lock
  float returnSpeed = 400.0f;  // degrees per second back to the centre after release

  // -1 (full left) .. 1 (full right).
  float value() const { return maxAngle > 0 ? angle_ / maxAngle : 0; }
  float angle() const { return angle_; }
  bool held() const { return held_; }

  void onPointerDown() override;
  void onPointerUp() override;
  void onDisable() override;
  void onFrame() override;
  // Turns the wheel by a drag of the pointer (tests and input without a pointer position).
  void dragBy(float degrees);

 private:
  bool pointerAngle(float& degrees) const;
  void showAngle();
  float angle_ = 0;
  float lastPointer_ = 0;
  bool held_ = false;
};

}  // namespace lapline
