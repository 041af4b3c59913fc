#pragma once
#include <SDL2/SDL.h>

#include <memory>
#include <string>

namespace lapline {

struct GlWindowOptions {
  int width = 1280, height = 720;
  bool hidden = false;       // screenshots and tests
  bool fullscreen = false;   // desktop full screen
  bool es = false;           // an OpenGL ES 3.0 context instead of OpenGL 3.3 core
  std::string title = "Lapline";
};

// An SDL window with a current GL context. With no display at all, SDL's offscreen driver
// (Mesa's software GL) gives a context all the same when asked for (see useOffscreenIfNoDisplay).
class GlWindow {
 public:
  // Null with one line saying why when no window or context can be made.
  static std::unique_ptr<GlWindow> open(const GlWindowOptions& o, std::string& error);
  ~GlWindow();
  GlWindow(const GlWindow&) = delete;
  GlWindow& operator=(const GlWindow&) = delete;

  SDL_Window* window() const { return window_; }
  void* context() const { return context_; }
  void drawableSize(int& w, int& h) const;
  void makeCurrent();
  void swap();
  bool vsync() const { return vsync_; }
  bool fullscreen() const;
  void setFullscreen(bool on);

 private:
  GlWindow() = default;
  SDL_Window* window_ = nullptr;
  SDL_GLContext context_ = nullptr;
  bool vsync_ = false;
};

// Whether a display is there (X11 or Wayland) or a video driver was named.
bool displayAvailable();
// With no display and no driver named, picks SDL's offscreen driver; true when a window can
// then be tried.
bool useOffscreenIfNoDisplay();

}  // namespace lapline
