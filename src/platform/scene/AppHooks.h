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
  std::string sceneList;  // empty: <assetsDir>/scenes/scenes.json
  int width = 1280, height = 720;
  bool verbose = false;
  std::string scenario;
  bool editorOverlay = false;
  bool console = false;  // the log console open from the start
  bool sizeGiven = false;  // --size was on the command line
  std::string screenshot;  // --screenshot: a PNG of the last frame, then the game ends
  int fps = 60;            // the window's frame-rate target where the driver has no vsync

  // `lapline race …`: straight into one race, the menu's choices made from these.
  struct Race {
    bool requested = false;
    int track = 0;              // build index, 1 … the last track
    int laps = 3;
    std::string mode = "season";  // season, pvp or knockout
    int car = 1;                // 1 … the number of cars, in the garage's order
    int color = -1;             // 0 … 19; -1 keeps the stored colour
    bool pole = false;          // the player starts from pole position
    bool autopilot = false;     // the player's car drives itself
    std::string report;         // a JSON report of the race is written here
  } race;
  // `--replay FILE`: plays a recorded race back.
  std::string replay;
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
