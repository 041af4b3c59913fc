#include "race/CheckDirection.h"

#include <cctype>
#include <cstdio>

#include "platform/core/Log.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/TypeRegistry.h"

namespace lapline {
namespace {

// General decimal form with up to seven significant digits ("1", "-0.7071068", "1E-08").
std::string general(float v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.7g", static_cast<double>(v));
  std::string s = buf;
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

}  // namespace

float CheckDirection::headingDot() const {
  return Vector3::dot(transform().forward(), cube.get()->transform().forward());
}

void CheckDirection::CheckPlayerDirection() {
  if (headingDot() >= 0.0f) Log::info("Right Way");
}

void CheckDirection::onFrame() {
  CheckPlayerDirection();
  Log::info("Answer of Dot Product : " + general(headingDot()));
}

LAPLINE_REGISTER_TYPE(CheckDirection) {
  type.field("cube", &CheckDirection::cube).op("CheckPlayerDirection", &CheckDirection::CheckPlayerDirection);
}

}  // namespace lapline
