#pragma once
#include <functional>
#include <string>
#include <vector>

#include "platform/scene/Engine.h"

namespace lapline {

struct AppOptions {
  bool headless = false;
  long frames = -1;
  std::string scene;
  std::string dataDir;
  std::string assetsDir;
  std::string configFile;
  int width = 1280, height = 720;
  bool verbose = false;
  std::string scenario;
  bool editorOverlay = false;
  bool sizeGiven = false;  // --size was on the command line
  std::string screenshot;  // --screenshot: a PNG of the last frame, then the game ends
  int fps = 60;            // the window's frame-rate target where the driver has no vsync
};

// Start-up hooks of the platform subsystems: each installs its module on the engine (the store
// opens the data folder, physics and widgets add their modules). Registered from each
// subsystem's own file; run in registration order right after the engine is made. A hook
// returns an error message to stop the game (non-zero exit), or empty.
class AppHooks {
 public:
  using Hook = std::function<std::string(Engine&, const AppOptions&)>;
  static void onStart(Hook h) { hooks().push_back(std::move(h)); }
  static std::string runAll(Engine& e, const AppOptions& o) {
    for (auto& h : hooks())
      if (std::string err = h(e, o); !err.empty()) return err;
    return {};
  }

 private:
  static std::vector<Hook>& hooks() {
    static std::vector<Hook> h;
    return h;
  }
};

// Installs a module of type M on every engine at start-up. Beside the module's class:
//   [[maybe_unused]] static const bool installed = installModuleAtStart<PhysicsModule>();
template <class M>
bool installModuleAtStart() {
  AppHooks::onStart([](Engine& e, const AppOptions&) {
    e.addModule(std::make_shared<M>());
    return std::string();
  });
  return true;
}

}  // namespace lapline
