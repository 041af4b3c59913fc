#pragma once
#include "platform/scene/Component.h"
#include "platform/scene/Object.h"
#include "platform/vehicle/VehicleInputSource.h"

namespace lapline {

// A source that is a component of the scene (a computer driver), held through a handle: once
// its object is destroyed it reads as no input at all instead of a freed driver.
class ComponentInputSource : public VehicleInputSource {
 public:
  // `source` is `owner` seen as a source.
  ComponentInputSource(Component& owner, VehicleInputSource& source) : owner_(&owner), source_(&source) {}
  VehicleInput read(const CarController& car) override { return owner_ ? source_->read(car) : VehicleInput{}; }

 private:
  Handle<Component> owner_;
  VehicleInputSource* source_;
};

}  // namespace lapline
