// Feeds arbitrary bytes to a whole engine as a scene file: read it, start it with every
// platform module installed (physics, widgets, audio, store, ...), run two frames and the
// editor drawing. Whatever the file holds, the engine must end in a refused load or a running
// scene: no crash, no sanitizer report, no exception escaping.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

#include "app/StartOrder.h"
#include "platform/core/Log.h"
#include "platform/scene/Engine.h"

namespace {

struct World {
  std::string dir;
  std::string file;
  lapline::Engine* engine = nullptr;
};

World& world() {
  static World w = [] {
    World x;
    x.dir = (std::filesystem::temp_directory_path() / ("lapline-fuzz-" + std::to_string(::getpid()))).string();
    std::filesystem::create_directories(x.dir);
    x.file = x.dir + "/fuzz.scene.json";
    lapline::EngineConfig cfg;
    cfg.assetsDir = LAPLINE_FIXTURES;
    cfg.dataDir = x.dir;
    x.engine = new lapline::Engine(cfg);
    lapline::StartOptions o;
    o.dataDir = x.dir;
    o.assetsDir = LAPLINE_FIXTURES;
    lapline::startModules(*x.engine, o);
    lapline::Log::clearSinks();  // the terminal and the file would only slow the fuzzer down
    return x;
  }();
  return w;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  World& w = world();
  if (FILE* f = std::fopen(w.file.c_str(), "wb")) {
    std::fwrite(data, 1, size, f);
    std::fclose(f);
  }
  if (w.engine->loadSceneNow(w.file).empty()) {
    w.engine->runFrame();
    w.engine->drawEditor(nullptr);
    w.engine->runFrame();
  }
  lapline::Log::capture().clear();
  return 0;
}
