#include "app/App.h"

#include <CLI/CLI.hpp>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <random>
#include <sstream>

#include "platform/scene/AppHooks.h"
#include "app/scenario/ScenarioRunner.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/scene/GameConfig.h"

namespace lapline {
namespace {

std::string defaultDataDir() {
  if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x) return std::string(x) + "/lapline";
  if (const char* h = std::getenv("HOME"); h && *h) return std::string(h) + "/.local/share/lapline";
  return ".lapline";
}

// A fresh folder for a headless run, removed again when the run ends.
struct TempDataDir {
  std::string path;
  TempDataDir() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "lapline-XXXXXX").string();
    if (char* p = mkdtemp(tmpl.data())) path = p;
  }
  ~TempDataDir() {
    std::error_code ec;
    if (!path.empty()) std::filesystem::remove_all(path, ec);
  }
};

std::string readAll(std::istream& in) {
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

constexpr size_t kPlayerCaptureLines = 10'000;

volatile std::sig_atomic_t gStop = 0;
extern "C" void onSignal(int) {
  gStop = 1;
  scenario::Runner::requestStop();
}

}  // namespace

int runApp(int argc, char** argv) {
  AppOptions o;
  CLI::App cli{"Lapline, a 3D car-racing game"};
  cli.add_flag("--headless", o.headless, "run without a window (tests, scenarios, servers)");
  cli.add_option("--frames", o.frames, "run this many frames, then quit");
  cli.add_option("--scene", o.scene, "start in this scene: a build index, a scene name or a scene file");
  cli.add_option("--data-dir", o.dataDir, "the player's data folder (headless default: a fresh temporary folder)");
  cli.add_option("--assets", o.assetsDir, "the folder of scenes, templates and config")->default_str(LAPLINE_DEFAULT_ASSETS);
  cli.add_option("--config", o.configFile, "the game settings file (default <assets>/config/game.json)");
  std::string size;
  cli.add_option("--size", size, "screen size WxH (default 1280x720)");
  cli.add_flag("--verbose", o.verbose, "every log line on stderr, not only warnings and errors");
  cli.add_option("--scenario", o.scenario, "run a scenario script (a file, or - for standard input)");
  cli.add_flag("--editor-overlay", o.editorOverlay, "draw the editor overlay in the window");
  try {
    cli.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    return cli.exit(e);
  }
  if (!size.empty()) {
    int w = 0, h = 0;
    char x = 0;
    std::istringstream ss(size);
    if (!(ss >> w >> x >> h) || x != 'x' || w < 64 || h < 64 || w > 16384 || h > 16384) {
      std::cerr << "lapline: --size takes WxH, e.g. 1280x720\n";
      return 2;
    }
    o.width = w;
    o.height = h;
  }
  if (!o.scenario.empty()) o.headless = true;
  if (!o.headless) {
    const char* display = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    if ((!display || !*display) && (!wayland || !*wayland)) {
      std::cerr << "lapline: no display found; to run without a window use: lapline --headless [--frames N]\n";
      return 2;
    }
  }

  if (o.assetsDir.empty()) o.assetsDir = LAPLINE_DEFAULT_ASSETS;
  std::unique_ptr<TempDataDir> temp;
  if (o.dataDir.empty()) {
    if (o.headless) {
      temp = std::make_unique<TempDataDir>();
      o.dataDir = temp->path;
    } else {
      o.dataDir = defaultDataDir();
    }
  }
  std::error_code ec;
  std::filesystem::create_directories(o.dataDir, ec);
  if (ec) {
    std::cerr << "lapline: cannot use the data folder " << o.dataDir << ": " << ec.message() << "\n";
    return 1;
  }

  Random::seed(o.headless ? 12345 : static_cast<uint64_t>(std::random_device{}()));

  std::string cfgFile = o.configFile.empty() ? o.assetsDir + "/config/game.json" : o.configFile;
  if (std::filesystem::exists(cfgFile) || !o.configFile.empty()) {
    if (std::string err = GameConfig::load(cfgFile); !err.empty()) {
      std::cerr << "lapline: " << err << "\n";
      return 1;
    }
  }

  EngineConfig ec2;
  ec2.assetsDir = o.assetsDir;
  ec2.dataDir = o.dataDir;
  ec2.configFile = cfgFile;
  ec2.headless = o.headless;
  ec2.screenWidth = o.width;
  ec2.screenHeight = o.height;
  ec2.verbose = o.verbose;
  int code = 0;
  {
    Engine engine(ec2);
    if (std::string err = engine.sceneList().load(o.assetsDir + "/scenes/scenes.json"); !err.empty()) {
      std::cerr << "lapline: " << err << "\n";
      return 1;
    }
    if (std::string err = AppHooks::runAll(engine, o); !err.empty()) {
      std::cerr << "lapline: " << err << "\n";
      return 1;
    }
    std::signal(SIGINT, onSignal);
    std::signal(SIGTERM, onSignal);

    // Only scripts read the capture back; a player's session keeps just the recent lines.
    if (o.scenario.empty()) Log::capture().setCapacity(kPlayerCaptureLines);
    if (!o.scenario.empty()) {
      std::string text;
      if (o.scenario == "-") {
        text = readAll(std::cin);
      } else {
        std::ifstream in(o.scenario);
        if (!in) {
          std::cerr << "lapline: cannot read the scenario " << o.scenario << "\n";
          return 2;
        }
        text = readAll(in);
      }
      scenario::Runner runner(engine, std::cout, std::cerr);
      code = runner.run(text);
    } else {
      std::string err;
      if (o.scene.empty()) {
        err = engine.loadSceneNow(0);
      } else {
        char* end = nullptr;
        long idx = std::strtol(o.scene.c_str(), &end, 10);
        err = (end && *end == 0 && !o.scene.empty()) ? engine.loadSceneNow(static_cast<int>(idx)) : engine.loadSceneNow(o.scene);
      }
      if (!err.empty()) {
        std::cerr << "lapline: " << err << "\n";
        return 1;
      }
      if (!o.headless) {
        std::cerr << "lapline: this build has no window yet; run it with --headless\n";
        return 2;
      }
      for (long f = 0; (o.frames < 0 || f < o.frames) && !engine.quitRequested() && !gStop; ++f) engine.runFrame();
    }
    engine.shutdown();
  }
  return code;
}

}  // namespace lapline
