#pragma once
#include <memory>
#include <string>

#include "platform/core/Log.h"
#include "platform/scene/Engine.h"
#include "support/SceneBuilder.h"

namespace lapline::test {

// Back to process start: every registered process-wide value, the clocks, the layer table, the
// log capture and the immediate-mode GUI. The only place tests reset process-wide state.
void resetProcessState();

// A small headless world for one test: a fresh engine with the game's platform modules (the
// AppHooks), a fresh data folder, the fixtures folder as its assets unless told otherwise, and
// a scene list from `sceneList` (a path, or empty for none).
class TestWorld {
 public:
  explicit TestWorld(const std::string& assetsDir = LAPLINE_FIXTURES, const std::string& sceneList = "");
  ~TestWorld();

  Engine& engine() { return *engine_; }
  // This world's own fresh data folder (the store lives here), removed with the world.
  const std::string& dataDir() const { return dataDir_; }
  Scene& scene() { return *engine_->activeScene(); }
  // Loads a scene from JSON text now (fails the test on error).
  Scene& loadText(const std::string& json, const std::string& name = "Test");
  // Loads a built scene now (fails the test on error).
  Scene& load(const SceneBuilder& scene, const std::string& name = "Test") { return loadText(scene.text(), name); }
  // Loads a fixture file by name from tests/fixtures.
  Scene& loadFixture(const std::string& file);
  void frames(int n);
  // Whether a line equal to `text` was logged since the world began.
  bool logged(const std::string& text) const;
  bool loggedContaining(const std::string& text) const;
  // How many lines containing `text` were logged since the world began.
  int countContaining(const std::string& text) const;
  int errorCount() const;

 private:
  std::string dataDir_;
  std::unique_ptr<Engine> engine_;
  uint64_t logStart_ = 0;
};

}  // namespace lapline::test
