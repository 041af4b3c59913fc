#pragma once
#include <SDL2/SDL.h>

#include <memory>
#include <vector>

namespace lapline {

// Something that lives with the window: widgets, input bridge, console, immediate-mode GUI.
class WindowLayer {
 public:
  virtual ~WindowLayer() = default;
  virtual void attach(SDL_Window* /*window*/, void* /*glContext*/) {}  // after the GL context exists
  virtual void detach() {}                                       // before it goes
  virtual bool handleEvent(const SDL_Event& /*event*/) { return false; }  // true: consumed
  virtual void beginFrame() {}                                   // before the engine frame
  virtual void draw(int /*drawableWidth*/, int /*drawableHeight*/) {}  // after the 3D picture, before
                                                                 // present and before a screenshot
};
// Layers are added from start-up hooks (AppHooks) in the order they should draw.
void addWindowLayer(std::unique_ptr<WindowLayer> layer);

// The layers added so far, in drawing order (the window loop).
std::vector<std::unique_ptr<WindowLayer>>& windowLayers();

}  // namespace lapline
