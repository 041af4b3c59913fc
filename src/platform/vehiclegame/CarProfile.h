#pragma once
#include <string>

#include "platform/scene/Component.h"

namespace lapline {

// What the garage tells a player about a car: its name, its character and three bars, each
// 0–1, written with the car's models from its definition (tools/models/cars.json).
class CarProfile : public Component {
 public:
  std::string displayName;
  std::string character;
  float speedBar = 0;         // top speed
  float accelerationBar = 0;  // pull: drive force over mass
  float gripBar = 0;          // sideways grip of the tyres
};

}  // namespace lapline
