#pragma once
#include "platform/window/WidgetLayerRenderer.h"
#include "platform/window/WindowLayer.h"

namespace lapline {

// Draws the active scene's widgets and the immediate-mode labels over the 3D picture, in the
// theme of assets/config/theme.json.
class WidgetLayer : public WindowLayer {
 public:
  void attach(SDL_Window* window, void* glContext) override;
  void detach() override;
  void draw(int drawableWidth, int drawableHeight) override;
  WidgetLayerRenderer& renderer() { return renderer_; }

 private:
  WidgetLayerRenderer renderer_;
  bool ready_ = false;
};

}  // namespace lapline
