/*
 * Records labels into one list while a frame is drawn and publishes that list when the frame ends,
 * so readers of lastFrame() don't see a half-drawn frame.
 */
#include "platform/scene/Gui.h"

namespace lapline {
namespace {
struct GuiState {
  std::vector<GuiLabel> current, last;
};
GuiState& st() {
  static GuiState s;
  return s;
}
}  // namespace

void Gui::label(float x, float y, float w, float h, const std::string& text, const GuiStyle& style) {
  st().current.push_back(GuiLabel{x, y, w, h, text, style});
}
const std::vector<GuiLabel>& Gui::lastFrame() { return st().last; }
void Gui::beginFrame() { st().current.clear(); }
// After the swap, current holds the labels of the frame before, hence the clear.
void Gui::endFrame() { std::swap(st().current, st().last); st().current.clear(); }
void Gui::clear() { st().current.clear(); st().last.clear(); }

}  // namespace lapline
