// A player's session compressed: the menu, then race after race of one lap each (the player's
// car on the autopilot, four cars, shadows, the minimap, the HUD and the mixer with a sound
// device, as a window draws it at 1280 × 720), back to the menu after each. After each race
// and a second of the menu it prints the process's resident memory now and its peak so far,
// the C heap in use and held (mallinfo2), and what the renderer holds (models, program
// variants), so growth from race to race shows and where it lies: a heap that grows while
// "in use" stays flat is freed memory the allocator keeps; resident memory that grows beyond
// the heap is the GL's own (llvmpipe) or a library's mapping.
//
// Arguments: the tracks to race in turn (default 1 4 6); SESSION_RACES=N races in all (default
// 9). Every `SESSION_EVERY`-th step (default 3) is drawn, as in track_frame_bench. Run it
// pinned: taskset -c 0,1 with LP_NUM_THREADS=2.
#include <malloc.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

#include "GlBenchWorld.h"
#include "platform/render/gl/Renderer.h"
#include "platform/scene/Engine.h"
#include "platform/vehicle/CarController.h"
#include "platform/window/WindowLayer.h"
#include "race/CheckpointsLaps.h"

using namespace lapline;

namespace {

constexpr int kW = 1280, kH = 720;
constexpr double kStep = 1.0 / 60;
constexpr int kMaxLapSteps = 60 * 180;

}  // namespace

int main(int argc, char** argv) {
  std::vector<int> tracks;
  for (int i = 1; i < argc; ++i) {
    const int t = std::atoi(argv[i]);
    if (t < 1 || t > 7) {
      std::fprintf(stderr, "session_memory_bench: '%s' is not a build index 1-7\n", argv[i]);
      return 2;
    }
    tracks.push_back(t);
  }
  if (tracks.empty()) tracks = {1, 4, 6};
  const int races = std::max(1, std::getenv("SESSION_RACES") ? std::atoi(std::getenv("SESSION_RACES")) : 9);
  const int every = std::max(1, std::getenv("SESSION_EVERY") ? std::atoi(std::getenv("SESSION_EVERY")) : 3);

  const std::string dataDir =
      (std::filesystem::temp_directory_path() / ("session_memory_bench_" + std::to_string(::getpid()))).string();
  std::filesystem::create_directories(dataDir);
  bench::GlBenchWorld world(LAPLINE_DEFAULT_ASSETS, dataDir, kW, kH);
  if (!world) {
    std::fprintf(stderr, "session_memory_bench: %s\n", world.error.c_str());
    return world.exitCode;
  }
  Engine& engine = *world.engine;
  gl::Renderer& renderer = *world.renderer;
  long step = 0;
  auto frame = [&]() {
    for (auto& l : windowLayers()) l->beginFrame();
    engine.runFrame(kStep);
    if (step++ % every) return;
    renderer.renderFrame(engine.activeScene(), kW, kH, true);
    for (auto& l : windowLayers()) l->draw(kW, kH);
    renderer.presentToScreen(kW, kH);
    world.window->swap();
  };
  auto menu = [&]() {
    if (std::string e = engine.loadSceneNow(0); !e.empty()) std::fprintf(stderr, "session_memory_bench: the menu: %s\n", e.c_str());
    for (int f = 0; f < 60 * every; ++f) frame();
  };
  auto row = [&](const char* what) {
    const struct mallinfo2 m = mallinfo2();
    std::printf("%-10s %7.1f %7.1f %8.1f %8.1f %6d %8d\n", what, bench::statusKb("VmRSS") / 1024.0, bench::statusKb("VmHWM") / 1024.0,
                m.uordblks / 1048576.0, (m.arena + m.hblkhd) / 1048576.0, renderer.stats().models, renderer.stats().variants);
    std::fflush(stdout);
  };
  std::printf("session_memory_bench: %d races of 1 lap, 1 step in %d drawn\n", races, every);
  std::printf("%-10s %7s %7s %8s %8s %6s %8s\n", "after", "rss", "peak", "heap", "held", "models", "variants");
  menu();
  row("menu");
  for (int r = 0; r < races; ++r) {
    const int track = tracks[static_cast<size_t>(r) % tracks.size()];
    Autopilot driver;
    std::string error;
    CarController* car = bench::startSeasonRace(engine, track, 1, frame, driver, error);
    if (!car) {
      std::fprintf(stderr, "session_memory_bench: track %d: %s\n", track, error.c_str());
      return 1;
    }
    for (int s = 0; s < kMaxLapSteps && CheckpointsLaps::completedLaps < 1; ++s) {
      car->setScriptedInput(driver.drive(*car));
      frame();
    }
    for (int f = 0; f < 120; ++f) frame();  // the end panel
    menu();
    const std::string what = "race " + std::to_string(r + 1) + " t" + std::to_string(track);
    row(what.c_str());
  }
  std::printf("rss and peak: resident memory now and at its peak (MB); heap: the C heap in use; held: what the\n"
              "allocator holds from the system; models and variants: what the renderer holds at the menu\n");
  return 0;
}
