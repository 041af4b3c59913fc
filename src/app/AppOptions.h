#pragma once
#include <string>

#include "platform/scene/AppHooks.h"

namespace lapline {

// The run as the command line asked for it.
struct AppOptions {
  bool headless = false;
  long frames = -1;
  std::string scene;
  std::string dataDir;
  std::string assetsDir;  // --assets; after start-up the folder found (AssetPath::locate)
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
  double frameLogMs = 0;   // --frame-log: window frames slower than this are written to stderr (0: off)
  std::string icon;        // --write-icon: the game's icon as a square PNG of --size, then the game ends
  int iconSize = 0;        // its side in pixels; the screen is then the larger square it is drawn at
  std::string quality;     // --quality low, medium or high: this run's picture, neither chosen nor stored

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

// What of the run the platform's start-up hooks are told. A player's run opens the sound
// device; tests, scenarios, screenshots and icons stay silent.
StartOptions startOptions(const AppOptions& o);

}  // namespace lapline
