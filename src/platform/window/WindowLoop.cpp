/*
 * Runs the engine behind an SDL window with an OpenGL renderer, either interactively or for a set
 * number of frames that ends in a PNG. Both ways of drawing build a Session, which opens the
 * window, creates the renderer and attaches the shared window layers, and which undoes those steps
 * in reverse. A pass of the loop polls events, begins the layers' frame, runs the engine, renders
 * the scene, draws the layers and presents. Captures on request reuse one hidden Session, kept in
 * a global until it is released.
 */
#include "platform/window/WindowLoop.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <nlohmann/json.hpp>
#include <thread>

#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/render/EditorOverlay.h"
#include "platform/render/gl/ProgramCache.h"
#include "platform/render/gl/Renderer.h"
#include "platform/scene/Engine.h"
#include "platform/window/GlWindow.h"
#include "platform/window/SdlKeys.h"
#include "platform/window/WindowLayer.h"

namespace lapline {
namespace {

// A width of 0 means that no usable size is remembered, and the window then keeps the size from
// the run options.
struct SavedWindow {
  int width = 0, height = 0;
  bool fullscreen = false;
};

std::string windowFile(const std::string& dataDir) { return dataDir + "/window.json"; }

// The size and full-screen state of the last run; nothing when the file is missing or bad.
SavedWindow loadSavedWindow(const std::string& dataDir) {
  SavedWindow s;
  std::ifstream in(windowFile(dataDir));
  if (!in) return s;
  // With exceptions turned off, bad JSON gives a discarded value that is not an object, so a
  // damaged file is handled like a missing one.
  nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
  if (!j.is_object()) return s;
  auto dim = [&](const char* k) {
    auto it = j.find(k);
    // A missing or non-integer entry reads as 0; 20000 is cut to 16384 and -5 is raised to 0.
    return it != j.end() && it->is_number_integer() ? std::clamp(it->get<int>(), 0, 16384) : 0;
  };
  s.width = dim("width");
  s.height = dim("height");
  if (auto it = j.find("fullscreen"); it != j.end() && it->is_boolean()) s.fullscreen = it->get<bool>();
  // One side under 64 discards both, so 800 by 40 becomes 0 by 0, while the full-screen flag is
  // kept.
  if (s.width < 64 || s.height < 64) s.width = s.height = 0;
  return s;
}

// Writes a temporary file and renames it over the real one, so the old state stays in place while
// the new one is written. A file that cannot be opened or renamed is ignored, as losing the window
// size must not stop the exit.
void saveWindow(const std::string& dataDir, GlWindow& w) {
  if (dataDir.empty()) return;
  SavedWindow s;
  s.fullscreen = w.fullscreen();
  if (!s.fullscreen) SDL_GetWindowSize(w.window(), &s.width, &s.height);
  SavedWindow old = loadSavedWindow(dataDir);
  if (s.fullscreen) s.width = old.width, s.height = old.height;  // keep the windowed size for later
  nlohmann::json j = {{"width", s.width}, {"height", s.height}, {"fullscreen", s.fullscreen}};
  std::string tmp = windowFile(dataDir) + ".tmp";
  {
    // The inner scope closes the stream, and so flushes it, before the rename.
    std::ofstream out(tmp);
    if (!out) return;
    out << j.dump() << "\n";
  }
  std::error_code ec;
  std::filesystem::rename(tmp, windowFile(dataDir), ec);
}

struct Session {
  std::unique_ptr<GlWindow> window;
  std::unique_ptr<gl::Renderer> renderer;
  bool layersAttached = false;

  // Layers must let go of their GL resources while the context still exists, so they are detached
  // first, last added first, and the window goes after the renderer. Nothing is detached if the
  // session failed before the layers were attached.
  ~Session() {
    if (layersAttached)
      for (auto it = windowLayers().rbegin(); it != windowLayers().rend(); ++it) (*it)->detach();
    gl::setActiveRenderer(nullptr);
    renderer.reset();
    window.reset();
    gl::ProgramCache::setFolder("");
  }
};

// The GL programs linked in one start are kept in the player's data folder for the next (see
// ProgramCache): a start that compiles no GLSL holds about 7 MB less.
std::string programCacheFolder(const std::string& dataDir) {
  return dataDir.empty() ? std::string() : (std::filesystem::path(dataDir) / "cache" / "programs").string();
}

// Returns an empty string on success, otherwise the error. After a failure the Session may hold a
// window without a renderer; its destructor copes with that.
std::string openSession(Session& s, const GlWindowOptions& wo, const std::string& assetsDir, const std::string& dataDir) {
  std::string err;
  s.window = GlWindow::open(wo, err);
  if (!s.window) return err;
  // Set before the renderer is created, so the folder already applies to programs linked during
  // its start.
  gl::ProgramCache::setFolder(programCacheFolder(dataDir));
  s.renderer = gl::Renderer::create(assetsDir, err);
  if (!s.renderer) return "the renderer cannot start: " + err;
  gl::setActiveRenderer(s.renderer.get());
  for (auto& l : windowLayers()) l->attach(s.window->window(), s.window->context());
  s.layersAttached = true;
  return {};
}

std::unique_ptr<Session> gCapture;  // the scenario's offscreen window, made on first use

}  // namespace

int runWindowLoop(Engine& engine, const WindowRunOptions& o) {
  bool shooting = !o.screenshot.empty();
  if (shooting) useOffscreenIfNoDisplay();
  GlWindowOptions wo;
  wo.width = o.width;
  wo.height = o.height;
  wo.hidden = shooting;
  // An explicit size or a screenshot run ignores the whole saved state, full screen included.
  if (!o.sizeGiven && !shooting) {
    SavedWindow saved = loadSavedWindow(o.dataDir);
    if (saved.width > 0) wo.width = saved.width, wo.height = saved.height;
    wo.fullscreen = saved.fullscreen;
  }
  Session s;
  if (std::string err = openSession(s, wo, o.assetsDir, o.dataDir); !err.empty()) {
    std::cerr << "lapline: " << err << "; to run without a window use: lapline --headless [--frames N]\n";
    return 2;
  }
  if (EditorOverlay::enabled) Log::info("editor overlay on (F1 toggles it)");

  // The clamp rules out division by zero; 60 frames per second gives a period of about 0.0167 s.
  const double period = 1.0 / std::clamp(o.fps, 1, 1000);
  // A negative count means no limit. An explicit 0 skips the loop entirely.
  long frames = o.frames >= 0 ? o.frames : (shooting ? 1 : -1);
  using Clock = std::chrono::steady_clock;
  auto last = Clock::now();
  int code = 0;
  for (long f = 0; frames < 0 || f < frames; ++f) {
    auto frameStart = Clock::now();
    SDL_Event ev;
    while (SDL_PollEvent(&ev)) {
      bool consumed = false;
      // Layers are asked in drawing order, and the first to consume an event hides it from the
      // layers after it.
      for (auto& l : windowLayers())
        if (l->handleEvent(ev)) {
          consumed = true;
          break;
        }
      // Tested before the consumed check, so a layer cannot swallow a request to close the window.
      if (ev.type == SDL_QUIT) engine.quit();
      if (consumed) continue;
      // Key repeats are ignored, so holding the key toggles once instead of flickering.
      if (ev.type == SDL_KEYDOWN && !ev.key.repeat && ev.key.keysym.sym == SDLK_F11) {
        s.window->setFullscreen(!s.window->fullscreen());
      } else if (ev.type == SDL_KEYDOWN && !ev.key.repeat && ev.key.keysym.sym == SDLK_F1) {
        EditorOverlay::enabled = !EditorOverlay::enabled;
      } else if (sdlKeyBridgeEnabled) {
        feedSdlEvent(ev);
      }
    }
    if (o.stopRequested && o.stopRequested()) engine.quit();
    if (engine.quitRequested()) break;
    for (auto& l : windowLayers()) l->beginFrame();
    // A screenshot run advances by the fixed period, so its game time does not depend on the
    // machine's speed: 30 frames at 60 per second are half a second.
    double dt = shooting ? period : std::chrono::duration<double>(frameStart - last).count();
    last = frameStart;
    // After a 2 s stall the engine still advances by only 0.25 s.
    engine.runFrame(std::clamp(dt, 0.0, 0.25));
    // A quit during the frame skips the drawing, except in a screenshot run, which still has its
    // picture to write.
    if (engine.quitRequested() && !shooting) break;

    int w = 0, h = 0;
    s.window->drawableSize(w, h);
    s.renderer->editorOverlay = EditorOverlay::enabled;
    s.renderer->renderFrame(engine.activeScene(), w, h, !shooting);
    for (auto& l : windowLayers()) l->draw(w, h);
    bool lastFrame = frames >= 0 && f + 1 >= frames;
    if (shooting && (lastFrame || engine.quitRequested())) {
      int pw = 0, ph = 0;
      // Read after the layers have drawn, so that they appear in the picture.
      auto px = s.renderer->readFrame(pw, ph);
      if (std::string err = gl::writePng(o.screenshot, px, pw, ph); !err.empty()) {
        std::cerr << "lapline: " << err << "\n";
        code = 1;
      }
      break;
    }
    s.renderer->presentToScreen(w, h);
    s.window->swap();
    if (!shooting) {
      // Vsync holds the swap to the display; where it does not, sleep out the frame.
      double spent = std::chrono::duration<double>(Clock::now() - frameStart).count();
      // At 60 frames per second, a frame finished in 5 ms sleeps about 11.7 ms, while one that
      // took over 15 ms counts as already paced by the swap.
      if (spent < period * 0.9) std::this_thread::sleep_for(std::chrono::duration<double>(period - spent));
    }
  }
  if (!shooting) saveWindow(o.dataDir, *s.window);
  return code;
}

std::string captureScreenshot(Engine& engine, const std::string& file) {
  if (!gCapture) {
    useOffscreenIfNoDisplay();
    auto s = std::make_unique<Session>();
    GlWindowOptions wo;
    wo.width = engine.config().screenWidth;
    wo.height = engine.config().screenHeight;
    wo.hidden = true;
    // On failure the local Session is destroyed and gCapture stays null, so the next call tries
    // again from the start.
    if (std::string err = openSession(*s, wo, engine.config().assetsDir, engine.config().dataDir); !err.empty()) return err;
    gCapture = std::move(s);
  }
  // GL calls go to whichever context is current, and that may belong to another window.
  gCapture->window->makeCurrent();
  int w = engine.config().screenWidth, h = engine.config().screenHeight;
  for (auto& l : windowLayers()) l->beginFrame();
  gCapture->renderer->editorOverlay = EditorOverlay::enabled;
  gCapture->renderer->renderFrame(engine.activeScene(), w, h);
  for (auto& l : windowLayers()) l->draw(w, h);
  int pw = 0, ph = 0;
  auto px = gCapture->renderer->readFrame(pw, ph);
  return gl::writePng(file, px, pw, ph);
}

void releaseScreenshotWindow() { gCapture.reset(); }

}  // namespace lapline
