#pragma once
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "platform/scene/Engine.h"

namespace lapline {

// What the platform's start-up hooks need to know of a run; the game fills it in from its
// command line, a test or a benchmark by hand.
struct StartOptions {
  std::string dataDir;        // the player's data folder: the store, the log file
  std::string assetsDir;      // the assets folder (the game's: AssetPath::locate)
  bool verbose = false;       // every log line on the terminal, not only warnings and errors
  bool soundDevice = false;   // open the sound device: a player's run, not a test or a script
  bool editorOverlay = false; // the editor's drawing over the picture from the start
  bool console = false;       // the in-game console open from the start
};

// One place in the start-up order: the hook registered under `name` runs there. Its reason
// stands beside it, because the order is more than start-up: a hook that installs a module
// puts it on the engine in this order, and the engine calls the modules in that order in every
// phase of the frame (EngineModule).
struct StartPlace {
  const char* name;
  const char* why;
};

// Start-up hooks of the platform subsystems and the game: each installs its module on the
// engine (the store opens the data folder, physics and widgets add their modules). Registered
// from each subsystem's own file under a place name; runAll runs them in the order a list of
// places gives, never in the order the files happened to be linked. A hook returns an error
// message to stop the game (non-zero exit), or empty.
class AppHooks {
 public:
  using Hook = std::function<std::string(Engine&, const StartOptions&)>;
  static void onStart(const char* place, Hook h) { hooks().push_back({place, std::move(h)}); }

  // Every registered hook must have a place in `order`, checked before any runs: a hook left
  // out is an error naming it. A place no hook registered (a subsystem the build leaves out)
  // is passed over.
  static std::string runAll(Engine& e, const StartOptions& o, std::span<const StartPlace> order);

  // The registered place names, in registration (link) order.
  static std::vector<std::string> registeredNames();

 private:
  struct Named {
    std::string place;
    Hook hook;
  };
  static std::vector<Named>& hooks() {
    static std::vector<Named> h;
    return h;
  }
};

// Installs a module of type M on every engine at start-up, at `place`. Beside the module's class:
//   [[maybe_unused]] static const bool installed = installModuleAtStart<PhysicsModule>("physics");
template <class M>
bool installModuleAtStart(const char* place) {
  AppHooks::onStart(place, [](Engine& e, const StartOptions&) {
    e.addModule(std::make_shared<M>());
    return std::string();
  });
  return true;
}

}  // namespace lapline
