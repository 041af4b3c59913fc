// The picture's cost on this machine's GL (llvmpipe without a GPU), at 1280 × 720: the menu,
// then the fixture race from the release with four cars, the player's car on the autopilot and
// the chase camera, shadows, fog, the minimap and FXAA. Each frame is the engine frame, the
// picture, the window's layers and the copy to the window, waited for with glFinish.
//
// Prints the median, 99th percentile and worst frame, draw calls and triangles a frame, the
// processor time of a frame over every thread (the GL's own threads included: steadier than
// wall time on a busy machine), the warm start-up to the menu's first frame, and the peak resident
// memory after the menu and after the race. With RENDER_BENCH_PASSES=1 also the wall time of
// each pass of the menu and the race (each waited for, so their sum exceeds a frame).
// `--quality low|medium|high` (or LP_QUALITY) is the preset drawn at (default high). Not a
// Google Benchmark: the figures are distributions of whole frames.
#include <epoxy/gl.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <filesystem>
#include <fstream>
#include <string>
#include <time.h>
#include <unistd.h>
#include <vector>

#include "GlBenchWorld.h"
#include "app/scenario/Autopilot.h"
#include "platform/core/Time.h"
#include "platform/physics/RigidBody.h"
#include "platform/render/gl/Renderer.h"
#include "platform/scene/Engine.h"
#include "platform/scene/Scene.h"
#include "platform/scene/TypeRegistry.h"
#include "platform/store/Store.h"
#include "platform/store/StoreModule.h"
#include "platform/ui/Button.h"
#include "platform/vehicle/CarController.h"
#include "platform/window/WindowLayer.h"
#include "race/CheckpointsLaps.h"
#include "state/LoadingScene.h"
#include "state/StaticVars.h"

using namespace lapline;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int kW = 1280, kH = 720;
const int kMenuFrames = std::getenv("RENDER_BENCH_QUICK") ? 60 : 300;
const int kRaceFrames = std::getenv("RENDER_BENCH_QUICK") ? 120 : 900;

double ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

double processMs() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
}

struct Figures {
  double median = 0, p99 = 0, worst = 0;
  double drawCalls = 0, triangles = 0;
  double engine = 0;  // mean engine frame, the rest is the picture
  double processor = 0;  // mean processor time of a frame, every thread
  double shadowTriangles = 0, textureTriangles = 0;
  int variants = 0;  // lit and post program variants held after the last frame
};

// Mean wall time of each pass over some frames timed pass by pass.
struct Passes {
  double shadow = 0, texture = 0, scene = 0, sky = 0, post = 0, layers = 0;
};

Figures summarise(std::vector<double> t, double calls, double tris, int n) {
  Figures f;
  std::sort(t.begin(), t.end());
  f.median = t[t.size() / 2];
  f.p99 = t[std::min(t.size() - 1, t.size() * 99 / 100)];
  f.worst = t.back();
  f.drawCalls = calls / n;
  f.triangles = tris / n;
  return f;
}

void print(const char* what, const Figures& f) {
  std::printf("%-6s median %6.2f ms  p99 %6.2f ms  worst %6.2f ms  (engine %5.2f ms)  draw calls %5.0f  triangles %7.0f\n",
              what, f.median, f.p99, f.worst, f.engine, f.drawCalls, f.triangles);
  std::printf("       processor %.2f ms a frame; of the triangles: %.0f into the shadow map, %.0f into textures (the minimap); %d program variants\n",
              f.processor, f.shadowTriangles, f.textureTriangles, f.variants);
}

void print(const char* what, const Passes& p) {
  std::printf("%-6s passes (ms): shadow %.2f  textures %.2f  scene %.2f  sky %.2f  post %.2f  layers %.2f\n", what, p.shadow,
              p.texture, p.scene, p.sky, p.post, p.layers);
}

}  // namespace

int main(int argc, char** argv) {
  if (!bench::takeQuality(argc, argv)) {
    std::fprintf(stderr, "%s: --quality (or LP_QUALITY) takes low, medium or high\n", argv[0]);
    return 2;
  }
  // The track to race: a build index 1-7 as the first argument (default 1).
  const int track = argc > 1 ? std::max(1, std::min(7, std::atoi(argv[1]))) : 1;
  // A warm start: the player's data folder and its store are there from an earlier run (making
  // a new store waits for the disk several times), the clock starts after.
  std::string dataDir = (std::filesystem::temp_directory_path() / ("render_bench_" + std::to_string(::getpid()))).string();
  std::filesystem::create_directories(dataDir);
  {
    std::string err;
    if (!StoreModule::open(dataDir, err)) {
      std::fprintf(stderr, "render_bench: %s\n", err.c_str());
      return 1;
    }
  }
  auto start = Clock::now();
  bench::GlBenchWorld world(LAPLINE_DEFAULT_ASSETS, dataDir, kW, kH);
  if (!world) {
    std::fprintf(stderr, "render_bench: %s\n", world.error.c_str());
    return world.exitCode;
  }
  Engine& engine = *world.engine;
  gl::Renderer* renderer = world.renderer.get();
  engine.loadSceneNow(0);

  double engineMs = 0;  // of the measured frames: the engine's share
  double layersMs = 0;  // of frames timed pass by pass: the window's layers
  auto frame = [&]() {
    for (auto& l : windowLayers()) l->beginFrame();
    auto e = Clock::now();
    engine.runFrame(1.0 / 60);
    engineMs += ms(Clock::now() - e);
    renderer->renderFrame(engine.activeScene(), kW, kH, true);
    auto layers = Clock::now();
    for (auto& l : windowLayers()) l->draw(kW, kH);
    if (renderer->timePasses) {
      glFinish();
      layersMs += ms(Clock::now() - layers);
    }
    renderer->presentToScreen(kW, kH);
    glFinish();
  };
  const bool timePasses = std::getenv("RENDER_BENCH_PASSES") != nullptr;
  auto passes = [&](int n, const std::function<void()>& before) {
    Passes p;
    renderer->timePasses = true;
    layersMs = 0;
    for (int i = 0; i < n; ++i) {
      if (before) before();
      frame();
      const gl::FrameStats& st = renderer->stats();
      p.shadow += st.shadowMs / n, p.texture += st.textureMs / n, p.scene += st.sceneMs / n;
      p.sky += st.skyMs / n, p.post += st.postMs / n;
    }
    p.layers = layersMs / n;
    renderer->timePasses = false;
    return p;
  };

  frame();
  double startup = ms(Clock::now() - start);

  auto measure = [&](int n, const std::function<void()>& before) {
    std::vector<double> t;
    double calls = 0, tris = 0, shadowTris = 0, textureTris = 0;
    engineMs = 0;
    double processor = 0;
    for (int i = 0; i < n; ++i) {
      if (before) before();
      auto a = Clock::now();
      double p = processMs();
      frame();
      processor += processMs() - p;
      t.push_back(ms(Clock::now() - a));
      calls += renderer->stats().drawCalls;
      tris += static_cast<double>(renderer->stats().triangles);
      shadowTris += static_cast<double>(renderer->stats().shadowTriangles);
      textureTris += static_cast<double>(renderer->stats().textureTriangles);
    }
    Figures f = summarise(t, calls, tris, n);
    f.engine = engineMs / n;
    f.processor = processor / n;
    f.shadowTriangles = shadowTris / n;
    f.textureTriangles = textureTris / n;
    f.variants = renderer->stats().variants;
    return f;
  };

  for (int i = 0; i < 30; ++i) frame();
  Figures menu = measure(kMenuFrames, nullptr);
  long menuPeak = bench::peakResidentKb();
  Passes menuPasses = timePasses ? passes(kMenuFrames, nullptr) : Passes{};

  // RENDER_BENCH_MENU_ONLY=1: the menu alone (to profile or count its work).
  if (std::getenv("RENDER_BENCH_MENU_ONLY")) {
    std::printf("render_bench at %d x %d on %s, quality %s\n", kW, kH, reinterpret_cast<const char*>(glGetString(GL_RENDERER)),
                RenderQuality::name(RenderQuality::preset));
    print("menu", menu);
    if (timePasses) print("menu", menuPasses);
    std::printf("start-up to the menu's first frame %.0f ms\n", startup);
    std::printf("peak memory: after the menu %.0f MB\n", menuPeak / 1024.0);
    return 0;
  }

  // A returning player's three-lap season race, the race-start offer declined.
  Autopilot driver;
  std::string error;
  CarController* car = bench::startSeasonRace(engine, track, 3, frame, driver, error);
  if (!car) {
    std::fprintf(stderr, "render_bench: the fixture race: %s\n", error.c_str());
    return 1;
  }
  SceneObject* player = &car->gameObject();
  auto* body = player->getComponent<RigidBody>();
  for (int f = 0; f < 60 * 20 && body->constraints != RigidbodyConstraints::None; ++f) frame();
  Figures raceFig = measure(kRaceFrames, [&] { car->setScriptedInput(driver.drive(*car)); });
  long racePeak = bench::peakResidentKb();
  Passes racePasses = timePasses ? passes(kRaceFrames / 2, [&] { car->setScriptedInput(driver.drive(*car)); }) : Passes{};

  std::printf("render_bench at %d x %d on %s, quality %s\n", kW, kH, reinterpret_cast<const char*>(glGetString(GL_RENDERER)),
                RenderQuality::name(RenderQuality::preset));
  print("menu", menu);
  print("race", raceFig);
  if (timePasses) {
    print("menu", menuPasses);
    print("race", racePasses);
  }
  std::printf("start-up to the menu's first frame %.0f ms\n", startup);
  std::printf("peak memory: after the menu %.0f MB, after the race %.0f MB\n", menuPeak / 1024.0, racePeak / 1024.0);

  return 0;
}
