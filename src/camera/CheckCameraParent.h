#pragma once
#include <cstdint>
#include "platform/scene/Behaviour.h"
#include "platform/scene/Ref.h"

namespace lapline {

class Camera;

// Hides the driver model from `mainCamera` while the object this sits on hangs under a hood
// view anchor (a parent whose name contains "HoodCamera"), and shows it otherwise.
class CheckCameraParent : public Behaviour {
 public:
  Ref<Camera> mainCamera;

  void onFrame() override;

  // The culling-mask bit of the layer named "Driver"; a missing layer (-1) selects bit 31,
  // as a shift by -1 does on 32 bits.
  static uint32_t driverBit();
};

}  // namespace lapline
