/*
 * Turns the parsed options into the settings an engine is built from, then takes the new engine as
 * far as its first scene. prepare() must come first: it writes the folders it settles on back into
 * the options, and startEngine() reads the assets folder from there for the default scene list.
 * The signal handler shares only a flag with the rest, which a run loop polls through
 * stopSignalled().
 */
#include "app/AppPrepare.h"

#include <charconv>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <random>

#include "app/StartOrder.h"
#include "app/scenario/ScenarioRunner.h"
#include "platform/core/Random.h"
#include "platform/scene/GameConfig.h"
#include "platform/system/AssetPath.h"

namespace lapline {
namespace {

std::string defaultDataDir() {
  // A variable that is set but empty counts as unset, so the result never starts at the root by
  // accident. The last fallback is relative to the working directory.
  if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x) return std::string(x) + "/lapline";
  if (const char* h = std::getenv("HOME"); h && *h) return std::string(h) + "/.local/share/lapline";
  return ".lapline";
}

volatile std::sig_atomic_t gStop = 0;
extern "C" void onSignal(int) {
  gStop = 1;
  scenario::Runner::requestStop();
}

}  // namespace

// A fresh folder for a headless run, removed again when the run ends.
struct PreparedApp::TempDataDir {
  std::string path;
  // mkdtemp replaces the X's in place, hence the writable string. On failure the path stays empty
  // and the destructor removes nothing.
  TempDataDir() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "lapline-XXXXXX").string();
    if (char* p = mkdtemp(tmpl.data())) path = p;
  }
  ~TempDataDir() {
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::error_code ec;
    if (!path.empty()) std::filesystem::remove_all(path, ec);
  }
};

// Defined here because the unique_ptr member needs the complete TempDataDir to destroy it.
PreparedApp::PreparedApp() = default;
PreparedApp::~PreparedApp() = default;

std::optional<int> PreparedApp::prepare(AppOptions& o) {
  if (std::string err = AssetPath::locate(o.assetsDir, AssetPath::platformPlaces(), o.assetsDir); !err.empty()) {
    std::cerr << "lapline: " << err << "\n";
    return 2;
  }
  // A replay never touches the player's progress: the race it plays ends with the race's keys.
  // Nor does drawing the icon (a packager's run, whose home may be anyone's).
  if (o.dataDir.empty() && (o.headless || !o.replay.empty() || !o.icon.empty())) {
    temp_ = std::make_unique<TempDataDir>();
    o.dataDir = temp_->path;
  } else if (o.dataDir.empty()) {
    o.dataDir = defaultDataDir();
  }
  std::error_code ec;
  std::filesystem::create_directories(o.dataDir, ec);
  if (ec) {
    std::cerr << "lapline: cannot use the data folder " << o.dataDir << ": " << ec.message() << "\n";
    return 1;
  }
  // Headless runs are reproducible; a player's races are not all alike.
  Random::seed(o.headless ? 12345 : static_cast<uint64_t>(std::random_device{}()));

  std::string cfgFile = o.configFile.empty() ? o.assetsDir + "/config/game.json" : o.configFile;
  // A missing default file is skipped without a message, but a file named by --config goes to the
  // loader even if it doesn't exist.
  if (std::filesystem::exists(cfgFile) || !o.configFile.empty()) {
    if (std::string err = GameConfig::load(cfgFile); !err.empty()) {
      std::cerr << "lapline: " << err << "\n";
      return 1;
    }
  }
  config_.assetsDir = o.assetsDir;
  config_.dataDir = o.dataDir;
  config_.configFile = cfgFile;
  config_.headless = o.headless;
  config_.screenWidth = o.width;
  config_.screenHeight = o.height;
  config_.verbose = o.verbose;
  return std::nullopt;
}

std::string startEngine(Engine& engine, const AppOptions& o) {
  if (std::string err = engine.sceneList().load(
          o.sceneList.empty() ? o.assetsDir + "/scenes/scenes.json" : o.sceneList); !err.empty()) return err;
  return startModules(engine, startOptions(o));
}

std::string loadStartScene(Engine& engine, const AppOptions& o) {
  if (o.scene.empty()) return engine.loadSceneNow(0);
  // A whole number is a build index, however large; anything else a name or a file.
  const std::string& t = o.scene;
  // Skips one leading sign, so "-1" and "+3" count as numbers while a lone "-" is treated as a
  // name.
  const size_t digits = t[0] == '-' || t[0] == '+' ? 1 : 0;
  if (t.size() > digits && t.find_first_not_of("0123456789", digits) == std::string::npos) {
    int idx = -1;
    // from_chars accepts a minus but no plus, so the plus is stepped over. A number too large for
    // int sets ec, and the message is then built from the text itself.
    auto [end, ec] = std::from_chars(t.data() + (t[0] == '+' ? 1 : 0), t.data() + t.size(), idx);
    std::string err = ec == std::errc() && end == t.data() + t.size() ? engine.loadSceneNow(idx)
                                                                    : engine.sceneList().noIndex(t);
    if (err.rfind("no scene has build index", 0) == 0) err = "--scene " + t + ": " + err + "; or give a scene name or a scene file";
    return err;
  }
  return engine.loadSceneNow(t);
}

void installStopSignals() {
  std::signal(SIGINT, onSignal);
  std::signal(SIGTERM, onSignal);
}

bool stopSignalled() { return gStop != 0; }

}  // namespace lapline
