// The window way: the game as a player sees it.
#include <iostream>

#include "app/AppPrepare.h"
#include "app/AppWays.h"
#include "platform/render/RenderQuality.h"
#include "platform/window/GlWindow.h"
#include "platform/window/WindowLoop.h"

namespace lapline {

std::string checkWindow(const AppOptions& o) {
  // A screenshot needs no display: it renders offscreen.
  if (!o.screenshot.empty() || displayAvailable()) return {};
  return "no display found; to run without a window use: lapline --headless [--frames N]";
}

int runWindow(Engine& engine, const AppOptions& o) {
  if (std::string err = loadStartScene(engine, o); !err.empty()) {
    std::cerr << "lapline: " << err << "\n";
    return 1;
  }
  WindowRunOptions w;
  w.width = o.width;
  w.height = o.height;
  w.sizeGiven = o.sizeGiven;
  w.screenshot = o.screenshot;
  w.frames = o.frames;
  w.fps = o.fps;
  w.frameLogMs = o.frameLogMs;
  w.dataDir = o.dataDir;
  w.assetsDir = o.assetsDir;
  w.stopRequested = stopSignalled;
  w.quality = RenderQuality::parse(o.quality);
  return runWindowLoop(engine, w);
}

}  // namespace lapline
