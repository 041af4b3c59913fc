/*
 * Opens an SDL window with a GL context and wraps the calls made on it later. open() starts the
 * video subsystem, sets the context attributes, then makes the window and the context; SDL reads
 * the attributes while making those two, so they have to be set first. If one of these cannot be
 * made, open() fills in the error and returns null. Without a display, useOffscreenIfNoDisplay()
 * has to run before open(), because it picks the driver through the environment.
 */
#include "platform/window/GlWindow.h"

#include "platform/window/GlLeakCheck.h"

#include <epoxy/gl.h>

#include <cstdlib>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace lapline {

bool displayAvailable() {
#ifdef __EMSCRIPTEN__
  return true;  // the page's canvas
#else
  for (const char* v : {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"})
    if (const char* s = std::getenv(v); s && *s) return true;
  return false;
#endif
}

bool useOffscreenIfNoDisplay() {
  if (displayAvailable()) return true;
  // SDL reads this variable when the video subsystem starts, so setting it afterwards has no
  // effect on one already running. The 1 replaces a variable that is set but empty, which
  // displayAvailable() counts as missing.
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  return true;
}

std::unique_ptr<GlWindow> GlWindow::open(const GlWindowOptions& o, std::string& error) {
  noteGlDriverInUse();
  if (!SDL_WasInit(SDL_INIT_VIDEO) && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    error = std::string("cannot start the video system (") + SDL_GetError() + ")";
    return nullptr;
  }
  // The attributes are global to SDL and outlive a window, so values from an earlier open() with
  // the other profile would carry over.
  SDL_GL_ResetAttributes();
#ifdef __EMSCRIPTEN__
  // WebGL 2 is OpenGL ES 3.0, and the canvas fills the page (SDL follows the page's resizes
  // and draws at its pixel ratio).
  const bool es = true;
  const int width = EM_ASM_INT({ return window.innerWidth; }), height = EM_ASM_INT({ return window.innerHeight; });
#else
  const bool es = o.es;
  const int width = o.width, height = o.height;
#endif
  if (es) {
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  } else {
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  }
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);  // the picture is drawn into our own buffers
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (o.hidden) flags |= SDL_WINDOW_HIDDEN;
  if (o.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  // From here on an early return runs the destructor, which frees what was made and skips what is
  // still null.
  std::unique_ptr<GlWindow> w(new GlWindow());
  w->window_ = SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, flags);
  if (!w->window_) {
    error = std::string("cannot open a window (") + SDL_GetError() + ")";
    return nullptr;
  }
  w->context_ = SDL_GL_CreateContext(w->window_);
  if (!w->context_) {
    error = std::string("cannot make an OpenGL ") + (es ? "ES 3.0" : "3.3") + " context (" + SDL_GetError() + ")";
    return nullptr;
  }
  SDL_GL_MakeCurrent(w->window_, w->context_);
  // Zero means the driver accepted the interval. A refusal is no error: the window works, and
  // vsync() tells the caller that swap() was not set to wait.
  w->vsync_ = SDL_GL_SetSwapInterval(1) == 0;
  return w;
}

GlWindow::~GlWindow() {
  // The context goes first, while the window it was made for still exists.
  if (context_) SDL_GL_DeleteContext(context_);
  if (window_) SDL_DestroyWindow(window_);
}

void GlWindow::drawableSize(int& w, int& h) const {
  SDL_GL_GetDrawableSize(window_, &w, &h);
  if (w <= 0 || h <= 0) SDL_GetWindowSize(window_, &w, &h);
}

void GlWindow::makeCurrent() { SDL_GL_MakeCurrent(window_, context_); }
void GlWindow::swap() { SDL_GL_SwapWindow(window_); }
// The desktop flag includes the plain full screen bit, so any overlap means full screen of either
// kind.
bool GlWindow::fullscreen() const { return (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0; }
void GlWindow::setFullscreen(bool on) { SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0); }

}  // namespace lapline
