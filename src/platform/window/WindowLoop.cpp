#include "platform/window/WindowLoop.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <nlohmann/json.hpp>
#include <thread>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/render/EditorOverlay.h"
#include "platform/render/QualityChoice.h"
#include "platform/render/gl/ProgramCache.h"
#include "platform/render/gl/Renderer.h"
#include "platform/scene/Engine.h"
#include "platform/scene/Scene.h"
#include "platform/system/FileBytes.h"
#include "platform/window/FrameLog.h"
#include "platform/window/GlWindow.h"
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
  const std::string file = windowFile(dataDir);
  std::error_code ec;
  if (!std::filesystem::exists(file, ec)) return s;
  std::string why;
  const std::optional<std::string> text = FileBytes::read(file, FileBytes::kSettingsBytes, &why);
  if (!text) {
    Log::warning("Window: " + file + " is not used (" + why + ")");
    return s;
  }
  nlohmann::json j = nlohmann::json::parse(*text, nullptr, false);
  if (!j.is_object()) return s;
  auto dim = [&](const char* k) {
    auto it = j.find(k);
    return it != j.end() && it->is_number_integer() ? std::clamp(it->get<int>(), 0, 16384) : 0;
  };
  s.width = dim("width");
  s.height = dim("height");
  if (auto it = j.find("fullscreen"); it != j.end() && it->is_boolean()) s.fullscreen = it->get<bool>();
  if (s.width < 64 || s.height < 64) s.width = s.height = 0;
  return s;
}

// A remembered size no larger than the usable area of display `display` (the desktop less its
// panels), so a size the display cannot show is neither opened nor kept.
void fitToDisplay(SavedWindow& s, int display) {
  SDL_Rect usable{};
  if (s.width <= 0 || SDL_GetDisplayUsableBounds(display, &usable) != 0 || usable.w < 64 || usable.h < 64) return;
  s.width = std::min(s.width, usable.w);
  s.height = std::min(s.height, usable.h);
}

void saveWindow(const std::string& dataDir, GlWindow& w) {
  if (dataDir.empty()) return;
  SavedWindow s;
  s.fullscreen = w.fullscreen();
  if (!s.fullscreen) SDL_GetWindowSize(w.window(), &s.width, &s.height);
  SavedWindow old = loadSavedWindow(dataDir);
  if (s.fullscreen) s.width = old.width, s.height = old.height;  // keep the windowed size for later
  fitToDisplay(s, std::max(0, SDL_GetWindowDisplayIndex(w.window())));
  nlohmann::json j = {{"width", s.width}, {"height", s.height}, {"fullscreen", s.fullscreen}};
  std::string tmp = windowFile(dataDir) + ".tmp";
  {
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
#ifdef __EMSCRIPTEN__
  (void)dataDir;
  return {};  // WebGL has no program binaries
#else
  return dataDir.empty() ? std::string() : (std::filesystem::path(dataDir) / "cache" / "programs").string();
#endif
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

#ifdef __EMSCRIPTEN__
// The browser keeps no window size of its own: the page fills the screen.
constexpr bool rememberWindow = false;
#else
constexpr bool rememberWindow = true;
#endif

// Everything one window run carries from frame to frame. In the browser it outlives the call
// that made it: the page's animation frames run it.
struct WindowRun {
  WindowRun(Engine& e, const WindowRunOptions& opts) : engine(e), o(opts) {}
  Engine& engine;
  WindowRunOptions o;
  Session s;
  bool shooting = false;
  double period = 1.0 / 60;
  long frames = -1;
  long f = 0;
  std::chrono::steady_clock::time_point last;
  int code = 0;
  std::optional<QualityChooser> chooser;  // a player's window without --quality
  FrameLog log;
  bool swapPending = false;   // the last frame is drawn and sent, not yet shown
  bool buildingAhead = true;  // programs are left that the program cache lacks (as far as known)
  bool builtAhead = false;    // the last frame also compiled a program behind the menu
};

// The menu's frames before the programs the tracks need start being built behind it: it shows
// first, whole, at its own pace.
constexpr long kMenuFramesFirst = 30;

// A first start (the program cache empty) builds the programs the tracks will load behind the
// menu, one program after each of its frames (tens of milliseconds on a software GL), so that no
// track's load compiles GLSL; never in a race.
void buildBehindTheMenu(WindowRun& r) {
  Scene* scene = r.engine.activeScene();
  if (!r.buildingAhead || r.shooting || r.f < kMenuFramesFirst || !scene || scene->buildIndex() != 0) return;
  r.buildingAhead = r.s.renderer->buildOneAhead();
  r.builtAhead = true;
  r.log.phase("ahead");
}

// Events, one engine frame, the picture, an optional screenshot, present. False once the run
// is over (quit, the last frame, the screenshot written).
bool runWindowFrame(WindowRun& r) {
  using Clock = std::chrono::steady_clock;
  Engine& engine = r.engine;
  const WindowRunOptions& o = r.o;
  auto frameStart = Clock::now();
  r.log.begin();
  SDL_Event ev;
  while (SDL_PollEvent(&ev)) {
    bool consumed = false;
    for (auto& l : windowLayers())
      if (l->handleEvent(ev)) {
        consumed = true;
        break;
      }
    if (ev.type == SDL_QUIT) engine.quit();
    if (consumed) continue;
    if (ev.type == SDL_KEYDOWN && !ev.key.repeat && ev.key.keysym.sym == SDLK_F11) {
      r.s.window->setFullscreen(!r.s.window->fullscreen());
    } else if (ev.type == SDL_KEYDOWN && !ev.key.repeat && ev.key.keysym.sym == SDLK_F1) {
      EditorOverlay::enabled = !EditorOverlay::enabled;
    }
  }
  if (o.stopRequested && o.stopRequested()) engine.quit();
  if (engine.quitRequested()) return false;
  for (auto& l : windowLayers()) l->beginFrame();
  const double wall = std::chrono::duration<double>(frameStart - r.last).count();
  double dt = r.shooting ? r.period : wall;
  r.last = frameStart;
  // A frame that also compiled a program behind the menu says nothing of how fast the machine
  // draws: the quality chooser does not see it.
  if (r.chooser && !r.builtAhead && r.chooser->frame(wall)) RenderQuality::apply(r.chooser->preset());
  r.builtAhead = false;
  r.log.phase("events");
  engine.runFrame(std::clamp(dt, 0.0, 0.25));
  if (engine.quitRequested() && !r.shooting) return false;
  r.log.phase("engine");
  // The last frame is shown only now: it was sent to the GL at the end of the last call, and the
  // events and the game ran while a software GL's threads still drew it (the swap waits for them).
  if (r.swapPending) {
    r.s.window->swap();
    r.swapPending = false;
    r.log.phase("present");
  }

  int w = 0, h = 0;
  r.s.window->drawableSize(w, h);
  r.s.renderer->editorOverlay = EditorOverlay::enabled;
  r.s.renderer->renderFrame(engine.activeScene(), w, h, !r.shooting);
  r.log.phase("picture");
  for (auto& l : windowLayers()) l->draw(w, h);
  r.log.phase("layers");
  bool lastFrame = r.frames >= 0 && r.f + 1 >= r.frames;
  ++r.f;
  if (r.shooting && (lastFrame || engine.quitRequested())) {
    int pw = 0, ph = 0;
    auto px = r.s.renderer->readFrame(pw, ph);
    if (std::string err = gl::writePng(o.screenshot, px, pw, ph); !err.empty()) {
      std::cerr << "lapline: " << err << "\n";
      r.code = 1;
    }
    return false;
  }
  r.s.renderer->presentToScreen(w, h);
  r.swapPending = true;
  r.log.phase("send");
  buildBehindTheMenu(r);
  r.log.end(engine.activeScene());
  return !lastFrame;
}

#ifdef __EMSCRIPTEN__
std::unique_ptr<WindowRun> gBrowserRun;

// One animation frame of the page. When the game ends (its quit button), the window goes, the
// engine shuts down (flushing the store) and the page says so.
void browserFrame() {
  if (runWindowFrame(*gBrowserRun)) return;
  emscripten_cancel_main_loop();
  Engine& engine = gBrowserRun->engine;
  gBrowserRun.reset();
  engine.shutdown();
  EM_ASM({
    if (Module.laplineEnded) Module.laplineEnded();
  });
}

[[noreturn]] void runInBrowser(std::unique_ptr<WindowRun> run) {
  gBrowserRun = std::move(run);
  EM_ASM({
    if (Module.laplineStarted) Module.laplineStarted();
  });
  // 0: the browser's own pace (requestAnimationFrame); true: this call never returns, and
  // the callers' frames (the engine's among them) stay as they are.
  emscripten_set_main_loop(browserFrame, 0, true);
  __builtin_unreachable();
}
#endif

}  // namespace

int runWindowLoop(Engine& engine, const WindowRunOptions& o) {
  // In the browser the run lives on after this call returns to the page, so it is not on the
  // stack.
  auto run = std::make_unique<WindowRun>(engine, o);
  WindowRun& r = *run;
  r.shooting = !o.screenshot.empty();
  if (r.shooting) useOffscreenIfNoDisplay();
  GlWindowOptions wo;
  wo.width = o.width;
  wo.height = o.height;
  wo.hidden = r.shooting;
  if (!o.sizeGiven && !r.shooting && rememberWindow) {
    SavedWindow saved = loadSavedWindow(o.dataDir);
    // The window opens centred on the first display; the video system is started for its size.
    if (SDL_WasInit(SDL_INIT_VIDEO) || SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) fitToDisplay(saved, 0);
    if (saved.width > 0) wo.width = saved.width, wo.height = saved.height;
    wo.fullscreen = saved.fullscreen;
  }
  if (std::string err = openSession(r.s, wo, o.assetsDir, o.dataDir); !err.empty()) {
    std::cerr << "lapline: " << err << "; to run without a window use: lapline --headless [--frames N]\n";
    return 2;
  }
  if (EditorOverlay::enabled) Log::info("editor overlay on (F1 toggles it)");

  r.period = 1.0 / std::clamp(o.fps, 1, 1000);
  if (o.quality) {
    RenderQuality::apply(*o.quality);
  } else {
    RenderQuality::apply(QualityStore::startPreset());
    if (!r.shooting) {
      // The frame the window can show: the limiter's, or the display's refresh where slower.
      SDL_DisplayMode mode{};
      double period = r.period;
      if (SDL_GetWindowDisplayMode(r.s.window->window(), &mode) == 0 && mode.refresh_rate > 0)
        period = std::max(period, 1.0 / mode.refresh_rate);
      r.chooser.emplace(period);
    }
  }
  r.log = FrameLog(o.frameLogMs > 0 ? o.frameLogMs : FrameLog::thresholdFromEnvironment());
  r.frames = o.frames >= 0 ? o.frames : (r.shooting ? 1 : -1);
  r.last = std::chrono::steady_clock::now();
#ifdef __EMSCRIPTEN__
  if (!r.shooting) {
    runInBrowser(std::move(run));  // the page's frames run the game from here
  }
#endif
  while (r.frames < 0 || r.f < r.frames) {
    auto frameStart = std::chrono::steady_clock::now();
    if (!runWindowFrame(r)) break;
    if (!r.shooting) {
      // Vsync holds the swap to the display; where it does not, sleep out the frame.
      double spent = std::chrono::duration<double>(std::chrono::steady_clock::now() - frameStart).count();
      if (spent < r.period * 0.9) std::this_thread::sleep_for(std::chrono::duration<double>(r.period - spent));
    }
  }
  if (!r.shooting && rememberWindow) saveWindow(o.dataDir, *r.s.window);
  if (r.log.on()) std::cerr << "lapline: " << r.log.summary() << "\n";
  return r.code;
}

std::string captureScreenshot(Engine& engine, const std::string& file) {
  std::vector<uint8_t> px;
  int pw = 0, ph = 0;
  if (std::string err = captureFrame(engine, px, pw, ph); !err.empty()) return err;
  return gl::writePng(file, px, pw, ph);
}

std::string captureFrame(Engine& engine, std::vector<uint8_t>& rgba, int& width, int& height) {
  if (!gCapture) {
    useOffscreenIfNoDisplay();
    auto s = std::make_unique<Session>();
    GlWindowOptions wo;
    wo.width = engine.config().screenWidth;
    wo.height = engine.config().screenHeight;
    wo.hidden = true;
    if (std::string err = openSession(*s, wo, engine.config().assetsDir, engine.config().dataDir); !err.empty()) return err;
    gCapture = std::move(s);
  }
  gCapture->window->makeCurrent();
  int w = engine.config().screenWidth, h = engine.config().screenHeight;
  for (auto& l : windowLayers()) l->beginFrame();
  gCapture->renderer->editorOverlay = EditorOverlay::enabled;
  gCapture->renderer->renderFrame(engine.activeScene(), w, h);
  for (auto& l : windowLayers()) l->draw(w, h);
  rgba = gCapture->renderer->readFrame(width, height);
  return {};
}

void releaseScreenshotWindow() { gCapture.reset(); }

}  // namespace lapline
