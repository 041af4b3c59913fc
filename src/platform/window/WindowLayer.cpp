/*
 * Holds the window layers in one process-wide list that owns them; adding a null layer does
 * nothing.
 */
#include "platform/window/WindowLayer.h"

namespace lapline {

std::vector<std::unique_ptr<WindowLayer>>& windowLayers() {
  static std::vector<std::unique_ptr<WindowLayer>> layers;
  return layers;
}

void addWindowLayer(std::unique_ptr<WindowLayer> layer) {
  if (layer) windowLayers().push_back(std::move(layer));
}

}  // namespace lapline
