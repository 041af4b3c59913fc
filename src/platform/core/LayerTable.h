#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace lapline {

// The project's 32 named layers, loaded with the scene list. Process-wide.
class LayerTable {
 public:
  // Layer number by name, −1 when no layer has that name.
  static int nameToLayer(std::string_view name);
  static std::string layerToName(int layer);
  static void setName(int layer, std::string name);
  // Back to the built-in table: 0 Default, 1 TransparentFX, 2 Ignore Raycast, 4 Water, 5 UI.
  static void reset();

 private:
  static std::array<std::string, 32>& names();
};

// A set of layers as bits; bit n is layer n.
struct LayerMask {
  uint32_t bits = 0xFFFFFFFFu;
  constexpr bool contains(int layer) const { return layer >= 0 && layer < 32 && (bits >> layer) & 1u; }
  constexpr bool operator==(const LayerMask& o) const { return bits == o.bits; }
};

}  // namespace lapline
