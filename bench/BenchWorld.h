#pragma once
// What the benchmarks that run the whole game share: a headless engine with every start-up
// hook, in a data folder of this process alone, and the thread's processor time (steadier than
// wall time on a busy machine).
#include <time.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "platform/core/Time.h"
#include "app/StartOrder.h"
#include "platform/scene/Engine.h"
#include "platform/scene/TypeRegistry.h"

namespace lapline::bench {

inline double threadCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

struct BenchWorld {
  std::string dataDir;
  std::unique_ptr<Engine> engine;
  std::string startError;  // what a start-up hook refused, empty when all went well

  // `name` tags the data folder; `resetValues` also puts every process-wide value back to its
  // default before the engine starts and after it goes (for benchmarks that race several times).
  explicit BenchWorld(const std::string& name, bool resetValues = false) : resetValues_(resetValues) {
    if (resetValues_) TypeRegistry::get().resetValues();
    Time::reset();
    dataDir = (std::filesystem::temp_directory_path() / (name + "_" + std::to_string(::getpid()))).string();
    std::filesystem::create_directories(dataDir);
    EngineConfig cfg;
    cfg.assetsDir = LAPLINE_DEFAULT_ASSETS;
    cfg.dataDir = dataDir;
    engine = std::make_unique<Engine>(cfg);
    StartOptions o;
    o.dataDir = dataDir;
    startError = startModules(*engine, o);
  }
  ~BenchWorld() {
    engine->shutdown();
    engine.reset();
    std::error_code ec;
    std::filesystem::remove_all(dataDir, ec);
    if (resetValues_) {
      TypeRegistry::get().resetValues();
      Time::reset();
    }
  }
  BenchWorld(const BenchWorld&) = delete;
  BenchWorld& operator=(const BenchWorld&) = delete;

 private:
  bool resetValues_;
};

}  // namespace lapline::bench
