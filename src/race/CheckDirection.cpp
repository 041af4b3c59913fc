#include "race/CheckDirection.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <string_view>

#include "platform/core/Log.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/TypeRegistry.h"

namespace lapline {
namespace {

constexpr char kAnswer[] = "Answer of Dot Product : ";

}  // namespace

float CheckDirection::headingDot() const {
  return Vector3::dot(transform().forward(), cube.get()->transform().forward());
}

void CheckDirection::CheckPlayerDirection() {
  if (headingDot() >= 0.0f) Log::info("Right Way");
}

void CheckDirection::onFrame() {
  CheckPlayerDirection();
  // Built in place, with no allocation (a line every frame): the value in general decimal form
  // with up to seven significant digits, exponent and NaN/infinity in capitals ("1",
  // "-0.7071068", "1E-08").
  char buf[64];
  const int n = std::snprintf(buf, sizeof buf, "%s%.7g", kAnswer, static_cast<double>(headingDot()));
  const size_t len = std::min(static_cast<size_t>(std::max(n, 0)), sizeof buf - 1);
  for (size_t i = sizeof kAnswer - 1; i < len; ++i)
    buf[i] = static_cast<char>(std::toupper(static_cast<unsigned char>(buf[i])));
  Log::info(std::string_view(buf, len));
}

LAPLINE_REGISTER_TYPE(CheckDirection) {
  type.field("cube", &CheckDirection::cube).op("CheckPlayerDirection", &CheckDirection::CheckPlayerDirection);
}

}  // namespace lapline
