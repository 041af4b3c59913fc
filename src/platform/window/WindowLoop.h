#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/render/RenderQuality.h"

namespace lapline {

class Engine;

struct WindowRunOptions {
  int width = 1280, height = 720;
  bool sizeGiven = false;      // --size: use it instead of the remembered size
  std::string screenshot;      // a PNG written after the last frame, then the game ends
  long frames = -1;            // frames to run; with a screenshot, 1 unless given
  int fps = 60;                // the frame limiter's target when the driver has no vsync
  double frameLogMs = 0;       // frames slower than this are written to stderr (FrameLog); 0: LAPLINE_FRAME_LOG's
  std::string dataDir;         // where the window's size is remembered
  std::string assetsDir;
  // Asked once a frame; true ends the game as closing the window does (the app's SIGINT and
  // SIGTERM: the app's own handlers come first, so SDL never turns them into a quit event).
  std::function<bool()> stopRequested;
  // The picture's quality for this run; none: the stored one, and a player's window (not a
  // screenshot) picks it from its frame times until the player chooses (QualityChooser).
  std::optional<QualityPreset> quality;
};

// The game in a window: events to the layers and the input, one engine frame, the last frame
// shown (its swap comes after the game, which overlaps the GL's drawing of it), the picture, the
// layers, an optional screenshot, the frame sent to the GL, pace. Returns the exit code: 2 when
// no window or GL context can be made (the message says how to run headless).
int runWindowLoop(Engine& engine, const WindowRunOptions& o);

// Renders the active scene (and the layers) offscreen and writes it as a PNG: the scenario's
// screenshot. Makes a hidden window and a renderer the first time. The error, or empty.
std::string captureScreenshot(Engine& engine, const std::string& file);
// The same frame's pixels (RGBA, top row first) instead of a file.
std::string captureFrame(Engine& engine, std::vector<uint8_t>& rgba, int& width, int& height);
// Closes that hidden window (before the engine goes).
void releaseScreenshotWindow();

}  // namespace lapline
