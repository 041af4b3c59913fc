#pragma once
#include <cstdint>

#include "platform/scene/FieldCodec.h"

namespace lapline {

// Axes along which a rigid body may not move or about which it may not turn (world axes).
// A bit set: combine with |. Files write a name, a list of names, or the number.
enum class RigidbodyConstraints : uint32_t {
  None = 0,
  FreezePositionX = 1u << 1,
  FreezePositionY = 1u << 2,
  FreezePositionZ = 1u << 3,
  FreezeRotationX = 1u << 4,
  FreezeRotationY = 1u << 5,
  FreezeRotationZ = 1u << 6,
  FreezePosition = (1u << 1) | (1u << 2) | (1u << 3),
  FreezeRotation = (1u << 4) | (1u << 5) | (1u << 6),
  FreezeAll = FreezePosition | FreezeRotation,
};

constexpr RigidbodyConstraints operator|(RigidbodyConstraints a, RigidbodyConstraints b) {
  return static_cast<RigidbodyConstraints>(static_cast<uint32_t>(a) | static_cast<uint32_t>(b));
}
constexpr RigidbodyConstraints operator&(RigidbodyConstraints a, RigidbodyConstraints b) {
  return static_cast<RigidbodyConstraints>(static_cast<uint32_t>(a) & static_cast<uint32_t>(b));
}
constexpr bool hasAny(RigidbodyConstraints set, RigidbodyConstraints bits) {
  return (static_cast<uint32_t>(set) & static_cast<uint32_t>(bits)) != 0;
}

// Reads "FreezeAll", ["FreezePositionX", "FreezeRotationY"] or a number; writes the single
// name when the set has one ("None", "FreezeAll", ...), else the list of axis names.
template <>
struct FieldCodec<RigidbodyConstraints> {
  static void read(RigidbodyConstraints& v, const Json& j, ReadContext& ctx);
  static Json write(RigidbodyConstraints v);
};

}  // namespace lapline
