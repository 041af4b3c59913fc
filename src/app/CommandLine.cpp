/*
 * Declares the options, lets CLI11 parse them, then applies the rules that span several options.
 * The order after the parse matters: the size text becomes numbers first, the conflict checks see
 * the flags as they were typed, and only then are values derived from other options. A failed rule
 * prints its own message and returns exit code 2.
 */
#include "app/CommandLine.h"

#include "app/IconCommand.h"
#include "app/RaceCommand.h"
#include "platform/render/RenderQuality.h"
#include "platform/system/GameVersion.h"

#include <CLI/CLI.hpp>
#include <iostream>
#include <sstream>

namespace lapline {
namespace {

// "WxH" within what a screen can be; false leaves the size as it was.
bool readSize(const std::string& text, AppOptions& o) {
  // Reads into locals so that a refused text changes nothing in the options: "1280x720" gives
  // 1280, 'x' and 720, while "32x32" fails the lower bound of 64.
  int w = 0, h = 0;
  char x = 0;
  std::istringstream ss(text);
  if (!(ss >> w >> x >> h) || x != 'x' || w < 64 || h < 64 || w > 16384 || h > 16384) return false;
  o.width = w;
  o.height = h;
  return true;
}

}  // namespace

std::optional<int> parseCommandLine(int argc, char** argv, AppOptions& o) {
  CLI::App cli{"Lapline, a 3D car-racing game"};
  cli.add_flag("--headless", o.headless, "run without a window (tests, scenarios, servers)");
  cli.add_option("--frames", o.frames, "run this many frames, then quit");
  cli.add_option("--scene", o.scene, "start in this scene: a build index, a scene name or a scene file");
  cli.add_option("--data-dir", o.dataDir, "the player's data folder (headless default: a fresh temporary folder)");
  cli.add_option("--assets", o.assetsDir,
                 "the folder of scenes, templates and config (default: found beside the game, as installed)");
  cli.add_option("--config", o.configFile, "the game settings file (default <assets>/config/game.json)");
  cli.add_option("--scene-list", o.sceneList,
                 "the scene list, build index = position (default <assets>/scenes/scenes.json)");
  // Bound to a local string because it needs splitting after the parse; left empty, it keeps the
  // default width and height.
  std::string size;
  cli.add_option("--size", size, "screen size WxH (default 1280x720)");
  cli.add_flag("--verbose", o.verbose, "every log line on stderr, not only warnings and errors");
  cli.add_option("--scenario", o.scenario, "run a scenario script (a file, or - for standard input)");
  cli.add_flag("--editor-overlay", o.editorOverlay, "draw the editor overlay in the window");
  cli.add_flag("--console", o.console, "open the log console in the window (the backquote key toggles it)");
  cli.add_option("--screenshot", o.screenshot, "write the last frame (see --frames, default 1) as a PNG, then quit");
  // The range check runs inside the parse, so a value such as 0 ends in the catch below.
  cli.add_option("--fps", o.fps, "the window's frame-rate target where the display has no vsync (default 60)")
      ->check(CLI::Range(1, 1000));
  cli.add_option("--quality", o.quality,
                 "draw this run at low, medium or high quality (default: the one stored, which the game picks from its frame "
                 "times until the player chooses in Settings)");
  cli.add_option("--frame-log", o.frameLogMs,
                 "write a line to stderr for each window frame slower than MS milliseconds, with what it did "
                 "(also LAPLINE_FRAME_LOG=MS)")
      ->type_name("MS")
      ->check(CLI::PositiveNumber);
  cli.add_option("--replay", o.replay, "play back a recorded race (a file written under <data>/replays)");
  cli.add_option("--write-icon", o.icon, "draw the game's icon from its car as a square PNG (--size NxN, default 256x256), then quit");
  cli.set_version_flag("--version", "lapline " + GameVersion::text(), "print the game's version and quit");
  // Has to be registered before the parse, or "race" and its options would be unknown words.
  addRaceCommand(cli, o);
  try {
    cli.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    // CLI11 also throws for --help and --version; exit() prints the fitting text and returns 0 for
    // those, nonzero for real errors.
    return cli.exit(e);
  }
  if (!size.empty() && !readSize(size, o)) {
    std::cerr << "lapline: --size takes WxH, e.g. 1280x720\n";
    return 2;
  }
  o.sizeGiven = !size.empty();
  if (!o.quality.empty() && !RenderQuality::parse(o.quality)) {
    std::cerr << "lapline: --quality takes low, medium or high\n";
    return 2;
  }
  // The scenario is tested separately because it switches headless on only further down.
  if (!o.screenshot.empty() && (o.headless || !o.scenario.empty())) {
    std::cerr << "lapline: --screenshot draws the game and cannot go with --headless or --scenario (a script uses its screenshot command)\n";
    return 2;
  }
  if (!o.icon.empty() && (o.headless || !o.scenario.empty() || !o.screenshot.empty())) {
    std::cerr << "lapline: --write-icon draws the icon alone and cannot go with --headless, --scenario or --screenshot\n";
    return 2;
  }
  // Without --size the screen default of 1280x720 isn't square, so the test applies only to a size
  // the user gave.
  if (!o.icon.empty() && o.sizeGiven && o.width != o.height) {
    std::cerr << "lapline: an icon is square: --size NxN, e.g. 256x256\n";
    return 2;
  }
  if (!o.icon.empty()) {
    // The side must be taken from the width before the next line overwrites it: --size 64x64 gives
    // an iconSize of 64, and the screen then gets whatever drawnSize(64) returns.
    o.iconSize = o.sizeGiven ? o.width : IconCommand::kDefaultSize;
    o.width = o.height = IconCommand::drawnSize(o.iconSize);
  }
  // From here on a scenario counts as headless, which gives it the fixed random seed and, without
  // --data-dir, a temporary data folder in prepare().
  if (!o.scenario.empty()) o.headless = true;
  o.race.requested = cli.got_subcommand("race");
  return std::nullopt;
}

}  // namespace lapline
