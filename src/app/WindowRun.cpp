// The window way: the game as a player sees it.
#include <cstdlib>
#include <iostream>

#include "app/AppPrepare.h"
#include "app/AppWays.h"

namespace lapline {

std::string checkWindow(const AppOptions&) {
  const char* display = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  if ((!display || !*display) && (!wayland || !*wayland))
    return "no display found; to run without a window use: lapline --headless [--frames N]";
  return {};
}

int runWindow(Engine& engine, const AppOptions& o) {
  if (std::string err = loadStartScene(engine, o); !err.empty()) {
    std::cerr << "lapline: " << err << "\n";
    return 1;
  }
  std::cerr << "lapline: this build has no window yet; run it with --headless\n";
  return 2;
}

}  // namespace lapline
