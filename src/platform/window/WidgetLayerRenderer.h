#pragma once
#include <functional>
#include <string>

#include "platform/ui/UiTheme.h"
#include "platform/window/WidgetLayerPainter.h"

struct ImGuiContext;
struct ImDrawList;

namespace lapline {

class Scene;

// Draws the widgets of the active scene and the immediate-mode labels over the 3D picture
// with Dear ImGui's draw lists and its OpenGL 3 backend: rounded rectangles, polygons and
// anti-aliased text from a font atlas are what the theme needs, so no renderer of our own.
// Needs a current GL 3.3 context from init() to shutdown().
class WidgetLayerRenderer {
 public:
  WidgetLayerRenderer() = default;
  ~WidgetLayerRenderer();
  WidgetLayerRenderer(const WidgetLayerRenderer&) = delete;
  WidgetLayerRenderer& operator=(const WidgetLayerRenderer&) = delete;

  // False (with one error logged) when the GL backend cannot start.
  bool init();
  void shutdown();
  // One frame: the widgets of `scene` (may be null), the immediate-mode labels of the last
  // frame, then `overlay` (the console) on top.
  void render(Scene* scene, int drawableWidth, int drawableHeight, double seconds,
              const std::function<void(ImDrawList&, const WidgetFonts&)>& overlay = {});
  const WidgetFonts& fonts() const { return fonts_; }
  // CPU time of the last render() up to the GL submission, milliseconds (bench).
  double lastBuildMs() const { return lastBuildMs_; }

 private:
  void ensureFonts(float scale);
  ImGuiContext* context_ = nullptr;
  bool backend_ = false;
  unsigned fontTexture_ = 0;  // the atlas (GL name)
  float fontScale_ = -1;
  WidgetFonts fonts_;
  double lastBuildMs_ = 0;
};

}  // namespace lapline
