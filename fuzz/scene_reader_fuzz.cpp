// Feeds arbitrary bytes to the scene-file reader as a scene file. Every input must end in a
// scene or in a one-line error: no crash, no sanitizer report, no exception escaping.
// The fixtures folder is the assets folder, so inputs can also reach template instances.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/core/LayerTable.h"
#include "platform/core/Log.h"
#include "platform/scene/Engine.h"
#include "platform/scene/SceneReader.h"

namespace {

lapline::Engine& engine() {
  // An engine is needed only so that references resolved against the active scene and
  // values that look at it find one; nothing is run.
  static lapline::Engine* e = [] {
    lapline::EngineConfig cfg;
    cfg.assetsDir = LAPLINE_FIXTURES;
    return new lapline::Engine(cfg);
  }();
  return *e;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  lapline::Engine& e = engine();
  std::string text(reinterpret_cast<const char*>(data), size);
  auto result = e.reader().readSceneText(text, "fuzz.scene.json", "Fuzz", -1);
  if (result.scene == nullptr && result.error.empty()) std::abort();  // a failure must say why
  // Warnings pile up in the capture otherwise.
  lapline::Log::capture().clear();
  return 0;
}
