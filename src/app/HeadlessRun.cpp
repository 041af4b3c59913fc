// The headless way: the game without a window, for servers, benchmarks and smoke runs.
#include <iostream>

#include "app/AppPrepare.h"
#include "app/AppWays.h"

namespace lapline {

int runHeadless(Engine& engine, const AppOptions& o) {
  if (std::string err = loadStartScene(engine, o); !err.empty()) {
    std::cerr << "lapline: " << err << "\n";
    return 1;
  }
  for (long f = 0; (o.frames < 0 || f < o.frames) && !engine.quitRequested() && !stopSignalled(); ++f)
    engine.runFrame();
  return 0;
}

}  // namespace lapline
