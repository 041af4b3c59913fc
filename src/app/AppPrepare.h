#pragma once
#include <memory>
#include <optional>
#include <string>

#include "app/AppOptions.h"

namespace lapline {

// What a run needs before its engine exists: the assets folder (AssetPath), the data folder (a fresh temporary one for a
// headless run without --data-dir, removed with this), the random seed, the game settings.
class PreparedApp {
 public:
  PreparedApp();
  ~PreparedApp();
  // Fills in `o`'s defaults and prepares; a value: stop with that exit code (message printed).
  std::optional<int> prepare(AppOptions& o);
  const EngineConfig& engineConfig() const { return config_; }

 private:
  struct TempDataDir;
  std::unique_ptr<TempDataDir> temp_;
  EngineConfig config_;
};

// The scene list and the platform modules' start-up hooks on a new engine; an error message
// (printed by the caller) or empty.
std::string startEngine(Engine& engine, const AppOptions& o);
// The scene --scene names (a build index, a scene name or a file), else build index 0.
std::string loadStartScene(Engine& engine, const AppOptions& o);

// SIGINT and SIGTERM end the run after the current frame.
void installStopSignals();
bool stopSignalled();

}  // namespace lapline
