// The scenario's picture of the game: the active scene drawn offscreen into a PNG.
#include "app/scenario/ScenarioCommands.h"
#include "app/scenario/ScenarioContext.h"
#include "platform/window/WindowLoop.h"

namespace lapline::scenario {
namespace {

const bool registered = [] {
  Commands::action("screenshot", 1, 1, [](Context& ctx, const std::vector<std::string>& a) {
    if (std::string err = captureScreenshot(ctx.engine(), a[0]); !err.empty())
      throw CheckError("screenshot " + a[0] + ": " + err);
  });
  return true;
}();

}  // namespace
}  // namespace lapline::scenario
