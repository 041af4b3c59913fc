#pragma once
// What the benchmarks that draw the game share: a hidden window (SDL's offscreen driver when
// there is no display) with its GL context, an engine with every start-up hook on `dataDir`
// and `assets`, the renderer made active with the window's layers attached, and the game's
// scene list loaded; GL programs cached across runs. The destructor takes it all down in the reverse order and removes the
// data folder (after the engine's last flush into it).
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>

#include "platform/render/RenderQuality.h"
#include "app/StartOrder.h"
#include "app/scenario/Autopilot.h"
#include "platform/render/gl/ProgramCache.h"
#include "platform/render/gl/Renderer.h"
#include "platform/scene/Engine.h"
#include "platform/scene/Scene.h"
#include "platform/store/Store.h"
#include "platform/ui/Button.h"
#include "platform/vehicle/CarController.h"
#include "platform/window/GlWindow.h"
#include "platform/window/WindowLayer.h"
#include "race/CheckpointsLaps.h"
#include "state/LoadingScene.h"
#include "state/StaticVars.h"

namespace lapline::bench {

// A field of /proc/self/status in kB (VmRSS: resident now; VmHWM: the peak so far); 0 where
// /proc cannot say.
inline long statusKb(const char* field) {
  std::ifstream in("/proc/self/status");
  std::string line;
  const std::string key = std::string(field) + ":";
  while (std::getline(in, line))
    if (line.rfind(key, 0) == 0) return std::stol(line.substr(key.size()));
  return 0;
}
inline long peakResidentKb() { return statusKb("VmHWM"); }

// A returning player's season race of `laps` laps on the track of build index `track`: loaded,
// its first frame run by `frame()`, the race-start offer declined, `driver` on the track's route.
// The player's car, or null with the reason in `error`.
template <class Frame>
CarController* startSeasonRace(Engine& engine, int track, int laps, Frame frame, Autopilot& driver, std::string& error) {
  Store::setInt("FirstRace", 1);
  StaticVars::seasonGame = true;
  CheckpointsLaps::totalLaps = laps;
  LoadingScene::sceneNum = track;
  if (std::string e = engine.loadSceneNow(track); !e.empty()) {
    error = e;
    return nullptr;
  }
  frame();
  Scene& race = *engine.activeScene();
  if (SceneObject* decline = race.find("/Canvas/RaceStartOffer/NoThanks")) decline->getComponent<Button>()->click();
  SceneObject* player = race.find("/PlayerCar");
  CarController* car = player ? player->getComponent<CarController>() : nullptr;
  if (!car || !driver.takeRoute(race)) {
    error = "the track has no player's car or route";
    return nullptr;
  }
  return car;
}

// The quality preset a benchmark draws at: `--quality low|medium|high` among its arguments
// (taken out of them), else LP_QUALITY, else high; applied to RenderQuality. A benchmark never
// picks one from its own frame times. False for a name that is none of the three.
inline bool takeQuality(int& argc, char** argv) {
  std::optional<QualityPreset> p = QualityPreset::High;
  if (const char* env = std::getenv("LP_QUALITY"); env && *env) p = RenderQuality::parse(env);
  for (int i = 1; i < argc; ++i) {
    if (std::string(argv[i]) != "--quality") continue;
    p = i + 1 < argc ? RenderQuality::parse(argv[i + 1]) : std::nullopt;
    const int gone = i + 1 < argc ? 2 : 1;
    for (int j = i; j + gone < argc; ++j) argv[j] = argv[j + gone];
    argc -= gone;
    break;
  }
  if (!p) return false;
  RenderQuality::apply(*p);
  return true;
}

struct GlBenchWorld {
  std::unique_ptr<GlWindow> window;
  std::unique_ptr<Engine> engine;
  std::unique_ptr<gl::Renderer> renderer;
  std::string error;  // why it could not open, empty when it did
  int exitCode = 0;   // 2 when no window or renderer could be made, 1 for a bad scene list

  GlBenchWorld(const std::string& assets, const std::string& dataDir, int width, int height) : dataDir_(dataDir) {
    useOffscreenIfNoDisplay();
    GlWindowOptions wo;
    wo.width = width;
    wo.height = height;
    wo.hidden = true;
    window = GlWindow::open(wo, error);
    if (!window) {
      exitCode = 2;
      return;
    }
    EngineConfig cfg;
    cfg.dataDir = dataDir;
    cfg.headless = false;
    cfg.assetsDir = assets;
    engine = std::make_unique<Engine>(cfg);
    StartOptions o;
    o.dataDir = dataDir;
    o.assetsDir = assets;
    o.soundDevice = true;  // as a player's run, whose figures these are
    startModules(*engine, o);
    // A returning player's start: the programs come from a cache that outlives the run, as the
    // player's does (the first run on a machine fills it).
    gl::ProgramCache::setFolder((std::filesystem::temp_directory_path() / "lapline-bench-programs").string());
    renderer = gl::Renderer::create(assets, error);
    if (!renderer) {
      exitCode = 2;
      return;
    }
    gl::setActiveRenderer(renderer.get());
    for (auto& l : windowLayers()) l->attach(window->window(), window->context());
    attached_ = true;
    if (std::string e = engine->sceneList().load(assets + "/scenes/scenes.json"); !e.empty()) {
      error = e;
      exitCode = 1;
    }
  }
  ~GlBenchWorld() {
    if (attached_)
      for (auto it = windowLayers().rbegin(); it != windowLayers().rend(); ++it) (*it)->detach();
    gl::setActiveRenderer(nullptr);
    renderer.reset();
    gl::ProgramCache::setFolder("");
    if (engine) engine->shutdown();
    engine.reset();
    window.reset();
    std::error_code ec;
    std::filesystem::remove_all(dataDir_, ec);
  }
  GlBenchWorld(const GlBenchWorld&) = delete;
  GlBenchWorld& operator=(const GlBenchWorld&) = delete;
  explicit operator bool() const { return exitCode == 0; }

 private:
  std::string dataDir_;
  bool attached_ = false;
};

}  // namespace lapline::bench
