// The race frame on each of the seven tracks, on this machine's GL (llvmpipe without a GPU) at
// 1280 × 720: a returning player's season race with four cars, the player's car on the
// autopilot for a whole lap behind the chase camera, with the settings a player has (shadows,
// fog, the minimap, FXAA, the HUD). Frames are timed along the whole lap, not only at the grid:
// the engine runs every 1/60 s step, and every `TRACK_FRAME_EVERY`-th step (default 3) is also
// drawn and timed (engine frame, picture, the window's layers, the copy to the window, waited
// for with glFinish), from the countdown on the grid to the end of the player's first lap.
//
// Per track: the scene load (wall and processor time, then the first frame, which reads and
// uploads the track's models), the median, 99th percentile and worst frame, draw calls and
// triangles a frame in each pass (main view, shadow map, minimap), the most triangles of any
// frame and where on the lap it was, and the process's peak memory so far (run one track a
// process for each track's own). Arguments: build indices to run (default 1-7); `--assets
// DIR` races another assets folder (an older build of the tracks, to compare); `--quality
// low|medium|high` (or LP_QUALITY) the preset drawn at (default high).
// TRACK_FRAME_QUICK=1: a third of the lap only. TRACK_FRAME_EFFECTS=N: before each drawn frame
// the scene's effects hold N puffs of smoke (at most the pool's 512) trailing from the player's
// car as a slide at its speed leaves them (piled up behind it while it stands: a burnout on the
// grid), and a full ring of skid marks behind it. Not a Google Benchmark: the figures are
// distributions of whole frames.
#include <epoxy/gl.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

#include "GlBenchWorld.h"
#include "app/scenario/Autopilot.h"
#include "platform/physics/RigidBody.h"
#include "platform/render/SceneEffects.h"
#include "platform/render/gl/Renderer.h"
#include "platform/scene/Engine.h"
#include "platform/scene/Scene.h"
#include "platform/store/Store.h"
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
constexpr double kStep = 1.0 / 60;
constexpr int kMaxLapSteps = 60 * 180;  // a lap that takes longer than 3 minutes is a stuck car

double ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

double cpuMs() {
  timespec ts{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
  return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

double percentile(std::vector<double> v, double p) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[std::min(v.size() - 1, static_cast<size_t>(static_cast<double>(v.size()) * p))];
}

struct Sample {
  double frameMs;
  double cpuMs;  // processor time of the frame over every thread (the GL draws on its own)
  int drawCalls;
  int64_t main, shadow, minimap;  // triangles a pass
  Vector3 at;                      // the player's car
};

double mean(const std::vector<Sample>& s, double (*f)(const Sample&)) {
  double sum = 0;
  for (const Sample& x : s) sum += f(x);
  return s.empty() ? 0 : sum / static_cast<double>(s.size());
}

}  // namespace

int main(int argc, char** argv) {
  if (!bench::takeQuality(argc, argv)) {
    std::fprintf(stderr, "%s: --quality (or LP_QUALITY) takes low, medium or high\n", argv[0]);
    return 2;
  }
  std::vector<int> tracks;
  std::string assets = LAPLINE_DEFAULT_ASSETS;
  for (int i = 1; i < argc; ++i) {
    if (std::string(argv[i]) == "--assets" && i + 1 < argc) {
      assets = argv[++i];
      continue;
    }
    int t = std::atoi(argv[i]);
    if (t < 1 || t > 7) {
      std::fprintf(stderr, "track_frame_bench: '%s' is not a build index 1-7\n", argv[i]);
      return 2;
    }
    tracks.push_back(t);
  }
  if (tracks.empty()) tracks = {1, 2, 3, 4, 5, 6, 7};
  const int every = std::max(1, std::getenv("TRACK_FRAME_EVERY") ? std::atoi(std::getenv("TRACK_FRAME_EVERY")) : 3);
  const bool quick = std::getenv("TRACK_FRAME_QUICK") != nullptr;
  const int puffs = std::clamp(std::getenv("TRACK_FRAME_EFFECTS") ? std::atoi(std::getenv("TRACK_FRAME_EFFECTS")) : 0, 0,
                               ParticleField::kCapacity);

  std::string dataDir =
      (std::filesystem::temp_directory_path() / ("track_frame_bench_" + std::to_string(::getpid()))).string();
  std::filesystem::create_directories(dataDir);
  bench::GlBenchWorld world(assets, dataDir, kW, kH);
  if (!world) {
    std::fprintf(stderr, "track_frame_bench: %s\n", world.error.c_str());
    return world.exitCode;
  }
  Engine& engine = *world.engine;
  gl::Renderer* renderer = world.renderer.get();
  engine.loadSceneNow(0);

  auto step = [&]() {
    for (auto& l : windowLayers()) l->beginFrame();
    engine.runFrame(kStep);
  };
  auto frame = [&]() {
    step();
    renderer->renderFrame(engine.activeScene(), kW, kH, true);
    for (auto& l : windowLayers()) l->draw(kW, kH);
    renderer->presentToScreen(kW, kH);
    glFinish();
  };
  for (int i = 0; i < 10; ++i) frame();

  std::printf("track_frame_bench at %d x %d on %s, 1 step in %d drawn, quality %s\n", kW, kH,
              reinterpret_cast<const char*>(glGetString(GL_RENDERER)), every, RenderQuality::name(RenderQuality::preset));
  std::printf("%-5s %6s %6s %6s %6s %6s %5s %6s %6s %6s %6s %7s %6s %5s  %s\n", "track", "load", "cpu", "first", "median",
              "p99", "worst", "cpu", "calls", "main", "shadow", "minimap", "max", "peak", "frames");
  int failures = 0;
  for (int track : tracks) {
    double cpu0 = cpuMs();
    auto t0 = Clock::now();
    double loadMs = 0, loadCpu = 0, firstMs = 0;
    // The load timed apart from its first frame.
    auto firstFrame = [&]() {
      loadMs = ms(Clock::now() - t0), loadCpu = cpuMs() - cpu0;
      t0 = Clock::now();
      frame();
      firstMs = ms(Clock::now() - t0);
    };
    Autopilot driver;
    std::string error;
    CarController* car = bench::startSeasonRace(engine, track, 2, firstFrame, driver, error);
    if (!car) {
      std::fprintf(stderr, "track_frame_bench: track %d: %s\n", track, error.c_str());
      return 1;
    }
    SceneObject* player = &car->gameObject();
    Scene& race = *engine.activeScene();
    auto* body = player->getComponent<RigidBody>();

    std::vector<Sample> samples;
    int stepNo = 0;
    // The worst of a slide: the pools topped up about the car, as the tyres would leave them.
    auto fillEffects = [&]() {
      SceneEffects* fx = SceneEffects::of(race);
      if (!fx) return;
      const Transform& t = player->transform();
      const Vector3 back = -t.forward(), right = t.right();
      fx->skids.clear();
      for (int k = 0; k < SkidMarks::kCapacity; ++k) {
        const float side = (k % 4 - 1.5f) * 0.8f, d = 0.5f * static_cast<float>(k / 4);
        const Vector3 a = t.position() + right * side + back * d, b = a + back * 0.5f, w = right * 0.12f;
        fx->skids.add({a + Vector3(0, 0.02f, 0), b + Vector3(0, 0.02f, 0), w, w, 0, 1});
      }
      // Puffs of every age up to their 1.6 s life, as the rear tyres left them: the older, the
      // larger and the farther behind (a puff keeps a quarter of the car's speed).
      fx->particles.clear();
      const float speed = body->velocity().magnitude();
      for (int i = 0; i < puffs; ++i) {
        Particle p;
        const float u = (static_cast<float>(i) + 0.5f) / static_cast<float>(puffs);
        p.life = 1.6f;
        p.age = p.life * u;
        p.size0 = 0.7f;
        p.size1 = 4.6f;
        p.position = t.position() + back * (1.3f + speed * 0.75f * p.age) + right * (i % 2 ? 0.75f : -0.75f) +
                     Vector3(0, 0.3f + 0.6f * p.age, 0);
        p.color = Color(0.95f, 0.95f, 0.96f, 0.65f);
        fx->particles.emit(p);
      }
    };
    auto timed = [&]() {
      if (puffs > 0) fillEffects();
      auto a = Clock::now();
      double c = cpuMs();
      frame();
      const gl::FrameStats& s = renderer->stats();
      samples.push_back({ms(Clock::now() - a), cpuMs() - c, s.drawCalls, s.triangles - s.shadowTriangles - s.textureTriangles,
                         s.shadowTriangles, s.textureTriangles, player->transform().position()});
    };
    // The countdown on the grid, every car in view.
    for (int f = 0; f < 60 * 20 && body->constraints != RigidbodyConstraints::None; ++f) {
      if (stepNo++ % every == 0)
        timed();
      else
        step();
    }
    // The cars are released: the player's car drives one lap (a third in quick mode).
    int lapSteps = 0;
    const int startLaps = CheckpointsLaps::completedLaps;
    bool lapped = false;
    for (; lapSteps < kMaxLapSteps; ++lapSteps) {
      car->setScriptedInput(driver.drive(*car));
      if (stepNo++ % every == 0)
        timed();
      else
        step();
      if (CheckpointsLaps::completedLaps > startLaps) {
        lapped = true;
        break;
      }
      if (quick && lapSteps >= 60 * 20) break;
    }
    if (!lapped && !quick) {
      std::fprintf(stderr, "track_frame_bench: track %d: the autopilot did not finish a lap in %d s\n", track,
                   kMaxLapSteps / 60);
      ++failures;
    }
    std::vector<double> times, cpu;
    for (const Sample& s : samples) times.push_back(s.frameMs), cpu.push_back(s.cpuMs);
    const Sample* most = &samples.front();
    for (const Sample& s : samples)
      if (s.main + s.shadow + s.minimap > most->main + most->shadow + most->minimap) most = &s;
    std::printf("%-5d %6.1f %6.1f %6.1f %6.2f %6.2f %5.1f %6.1f %6.0f %6.0f %6.0f %7.0f %6lld %5.0f  %zu over %.1f s; most at (%.0f, %.0f)\n",
                track, loadMs, loadCpu, firstMs, percentile(times, 0.5), percentile(times, 0.99),
                *std::max_element(times.begin(), times.end()), percentile(cpu, 0.5),
                mean(samples, [](const Sample& s) { return double(s.drawCalls); }),
                mean(samples, [](const Sample& s) { return double(s.main); }),
                mean(samples, [](const Sample& s) { return double(s.shadow); }),
                mean(samples, [](const Sample& s) { return double(s.minimap); }),
                static_cast<long long>(most->main + most->shadow + most->minimap), bench::peakResidentKb() / 1024.0,
                samples.size(), lapSteps * kStep,
                most->at.x, most->at.z);
    std::fflush(stdout);
    engine.loadSceneNow(0);
    frame();
  }
  std::printf("load: the scene (wall, processor); first: its first frame (models read and uploaded); median, p99,\n"
              "worst: wall time a frame; cpu: median processor time a frame over every thread; calls and triangles\n"
              "are means a frame (main view, shadow map, minimap); max: most triangles of any frame; peak: the\n"
              "process's peak resident memory in MB at the end of the lap (the tracks before it included)\n");

  return failures ? 1 : 0;
}
