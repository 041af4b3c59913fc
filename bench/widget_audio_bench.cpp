// Widget drawing and the mixer, against their budgets: the busiest race HUD (lap and time,
// pedals, wheel, the countdown, the pause menu over it all) built and painted in ≤ 1 ms of
// processor time a frame; eight cars' engines with tyre squeal mixed in ≤ 2 % of one core; a
// piece of music worked out as it plays in ≤ 2 % of one core; the built-in clips made in a few
// milliseconds.
#include <benchmark/benchmark.h>

#include <SDL2/SDL.h>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <unistd.h>

#include "platform/audio/SdlAudio.h"
#include "platform/core/Time.h"
#include "app/StartOrder.h"
#include "platform/scene/Engine.h"
#include "platform/scene/Scene.h"
#include "platform/scene/TypeRegistry.h"
#include "platform/ui/WidgetDrawList.h"
#include "platform/vehicle/VehicleSettings.h"
#include "platform/window/WidgetLayerRenderer.h"
#include "BenchWorld.h"

namespace lapline {
namespace {

using bench::threadCpuSeconds;

void BM_BusiestHudFrame(benchmark::State& state) {
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  SDL_Init(SDL_INIT_VIDEO);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_Window* win = SDL_CreateWindow("bench", 0, 0, 1280, 720, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
  SDL_GLContext gl = win ? SDL_GL_CreateContext(win) : nullptr;
  if (!gl) {
    state.SkipWithError("no offscreen GL");
    return;
  }
  std::string dataDir = (std::filesystem::temp_directory_path() / ("widget_bench_" + std::to_string(::getpid()))).string();
  std::filesystem::create_directories(dataDir);
  {
    TypeRegistry::get().resetValues();
    EngineConfig cfg;
    cfg.assetsDir = LAPLINE_DEFAULT_ASSETS;
    cfg.dataDir = dataDir;
    Engine engine(cfg);
    StartOptions o;
    o.dataDir = dataDir;
    startModules(engine, o);
    engine.sceneList().load(std::string(LAPLINE_DEFAULT_ASSETS) + "/scenes/scenes.json");
    engine.loadSceneNow(1);
    engine.runFrame();
    Scene& s = *engine.activeScene();
    VehicleSettings::useSteeringWheel = true;
    for (const char* p : {"/Canvas/ControlsPanel", "/Canvas/CounterPanel", "/Canvas/CounterPanel/Three", "/Canvas/PausePanel",
                          "/Canvas/HUDPanel/Caution", "/Canvas/HUDPanel/Penalty"})
      if (SceneObject* o = s.find(p)) o->setActive(true);
    engine.runFrame();
    WidgetLayerRenderer r;
    r.init();
    r.render(&s, 1280, 720, 0);  // the font atlas
    double cpu = 0;
    size_t shapes = 0;
    for (auto _ : state) {
      double t0 = threadCpuSeconds();
      r.render(&s, 1280, 720, 0.5);
      cpu += threadCpuSeconds() - t0;
    }
    shapes = WidgetDrawList::build(s, 1280, 720).size();
    state.counters["cpu_ms_per_frame"] = cpu * 1000 / static_cast<double>(state.iterations());
    state.counters["build_and_paint_ms"] = r.lastBuildMs();
    state.counters["shapes"] = static_cast<double>(shapes);
    r.shutdown();
    engine.shutdown();
  }
  std::filesystem::remove_all(dataDir);
  SDL_GL_DeleteContext(gl);
  SDL_DestroyWindow(win);
}
BENCHMARK(BM_BusiestHudFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

// One second of sound, 48,000 frames in 512-frame callbacks, with eight engines (each with its
// squeal voice) and the race music.
void BM_MixEightEngines(benchmark::State& state) {
  auto audio = SdlAudio::detached("");
  int cars[8];
  std::vector<float> buf(2 * 512);
  double cpu = 0;
  for (auto _ : state) {
    double t0 = threadCpuSeconds();
    for (int block = 0; block < 48000 / 512; ++block) {
      if (block % 8 == 0) {  // the game's frames hand over new states about every 8 blocks
        for (int i = 0; i < 8; ++i)
          audio->carSound(&cars[i], CarSound{{static_cast<float>(i * 3), 0, 10}, 2000.0f + 500 * i, 0.7f, 5.0f, 0});
        audio->update(1);
      }
      audio->mixer().mix(buf.data(), 512);
    }
    cpu += threadCpuSeconds() - t0;
    benchmark::DoNotOptimize(buf.data());
  }
  // Processor seconds per second of sound, as a share of one core.
  state.counters["core_percent"] = 100 * cpu / static_cast<double>(state.iterations());
}
BENCHMARK(BM_MixEightEngines)->Unit(benchmark::kMillisecond);

// One second of each piece of music alone, worked out as it plays, in 512-frame callbacks: the
// audio thread's cost of a song, as a share of one core.
void BM_MixMusic(benchmark::State& state) {
  const char* name = state.range(0) == 0 ? "menuMusic" : "raceMusic";
  auto audio = SdlAudio::detached("");
  const AudioClip* clip = audio->clips().get(name);
  std::vector<float> buf(2 * 512);
  double cpu = 0;
  uint32_t start = 0;
  for (auto _ : state) {
    VoiceState& voice = audio->mixer().next()[0];
    voice.kind = VoiceState::Kind::Clip;
    voice.start = ++start;
    voice.clip = clip;
    voice.loop = true;
    voice.gainLeft = voice.gainRight = 0.15f;
    audio->mixer().publish();
    double t0 = threadCpuSeconds();
    for (int block = 0; block < 48000 / 512; ++block) audio->mixer().mix(buf.data(), 512);
    cpu += threadCpuSeconds() - t0;
    benchmark::DoNotOptimize(buf.data());
  }
  state.SetLabel(name);
  state.counters["core_percent"] = 100 * cpu / static_cast<double>(state.iterations());
}
BENCHMARK(BM_MixMusic)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Every built-in clip made afresh, as the first frames with sound make them on the main thread:
// the time it takes and the memory the clips hold.
void BM_BuiltInClips(benchmark::State& state) {
  size_t bytes = 0;
  for (auto _ : state) {
    bytes = 0;
    for (const char* n : {"click", "beep", "beepGo", "thump", "menuMusic", "raceMusic"}) {
      AudioClip c = ClipLibrary::synthesise(n);
      bytes += c.samples.size() * sizeof(float);
      benchmark::DoNotOptimize(c.samples.data());
    }
  }
  state.counters["clip_MB"] = static_cast<double>(bytes) / (1024.0 * 1024.0);
}
BENCHMARK(BM_BuiltInClips)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace lapline
