#pragma once
#include "platform/scene/Component.h"
#include "platform/scene/Object.h"
#include "platform/vehiclegame/ControlMode.h"

namespace lapline {

// Where a DrivableCar reads the scene's input scheme every physics step: the game's race
// manager implements this and publishes itself when it is created. The package never names
// the game's class.
class ControlModeSource {
 public:
  virtual ~ControlModeSource() = default;
  virtual ControlMode currentControlMode() const = 0;

  // `source` must also be a ControlModeSource; it reads as gone once its object is destroyed.
  static void publish(Component* source) { current_.set(source); }
  // The published source, or null when none is alive (a scene without a race manager).
  static const ControlModeSource* current() { return dynamic_cast<const ControlModeSource*>(current_.get()); }

 private:
  static inline Handle<Component> current_;
};

}  // namespace lapline
