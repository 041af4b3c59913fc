#pragma once
#include <cstddef>
#include <functional>
#include <string>

#include "platform/ui/UiTheme.h"
#include "platform/window/WidgetLayerPainter.h"

struct ImGuiContext;
struct ImDrawData;
struct ImDrawList;

namespace lapline {

class Scene;

// Draws the widgets of the active scene and the immediate-mode labels over the 3D picture
// with Dear ImGui's draw lists (rounded rectangles, polygons and anti-aliased text from a font
// atlas are what the theme needs), sent to GL by our own few calls: their one program is built
// through gl::buildProgram like the renderer's own, in the same common ground of GLSL.
// Needs a current GL 3.3 context from init() to shutdown().
//
// After render() GL is as the renderer's frame ends it, which the next frame's clears and the
// blit to the window rely on: blending, scissor, depth test and culling off, no program,
// vertex array or array buffer bound, texture unit 0 active with no texture, the viewport over
// the whole drawable.
class WidgetLayerRenderer {
 public:
  WidgetLayerRenderer() = default;
  ~WidgetLayerRenderer();
  WidgetLayerRenderer(const WidgetLayerRenderer&) = delete;
  WidgetLayerRenderer& operator=(const WidgetLayerRenderer&) = delete;

  // False (with one error logged) when the widgets' program does not build; nothing is drawn then.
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
  bool makeGlObjects();
  void releaseGlObjects();
  void drawLists(const ImDrawData& data);
  void drawOnceWithACameraTexture();
  void setDrawState(const ImDrawData& data, int framebufferWidth, int framebufferHeight);
  ImGuiContext* context_ = nullptr;
  unsigned fontTexture_ = 0;  // the atlas (GL name)
  unsigned program_ = 0, vao_ = 0, vbo_ = 0, ebo_ = 0;  // a program means the widgets can be drawn
  int projection_ = -1;  // uniform location
  size_t vboBytes_ = 0, eboBytes_ = 0;  // the buffers' sizes: the largest draw list so far
  float fontScale_ = -1;
  WidgetFonts fonts_;
  double lastBuildMs_ = 0;
  bool cameraTextureDrawn_ = false;  // drawOnceWithACameraTexture has run on this context
};

}  // namespace lapline
