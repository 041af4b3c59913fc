/*
 * Keeps the layer names in one static array that every method reaches through names(), which fills
 * it on first use. An empty string marks a layer with no name.
 */
#include "platform/core/LayerTable.h"

namespace lapline {

std::array<std::string, 32>& LayerTable::names() {
  static std::array<std::string, 32> n = [] {
    std::array<std::string, 32> a;
    a[0] = "Default"; a[1] = "TransparentFX"; a[2] = "Ignore Raycast"; a[4] = "Water"; a[5] = "UI";
    return a;
  }();
  return n;
}

int LayerTable::nameToLayer(std::string_view name) {
  // Without this, an empty name would match the first unnamed layer, 3 in the built-in table.
  if (name.empty()) return -1;
  const auto& n = names();
  for (int i = 0; i < 32; ++i)
    if (n[i] == name) return i;
  return -1;
}

std::string LayerTable::layerToName(int layer) { return layer >= 0 && layer < 32 ? names()[layer] : std::string(); }

void LayerTable::setName(int layer, std::string name) {
  if (layer >= 0 && layer < 32) names()[layer] = std::move(name);
}

void LayerTable::reset() {
  auto& n = names();
  // Also drops names given through setName.
  n = {};
  n[0] = "Default"; n[1] = "TransparentFX"; n[2] = "Ignore Raycast"; n[4] = "Water"; n[5] = "UI";
}

}  // namespace lapline
