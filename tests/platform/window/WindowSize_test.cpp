// The remembered window: a size the display cannot show is neither opened nor saved again, and
// a window.json that is no file is refused by name, at once.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <fstream>

#include "app/RaceCommandRun.h"
#include "support/HostileFiles.h"

namespace lapline {
namespace {

// SDL reads the driver name when its video subsystem starts, so an instance has to exist before
// that start and outlive the code that needs it. The destructor removes the variable altogether; a
// value set earlier does not come back.
struct OffscreenVideo {
  OffscreenVideo() { setenv("SDL_VIDEODRIVER", "offscreen", 1); }
  ~OffscreenVideo() { unsetenv("SDL_VIDEODRIVER"); }
};

TEST(WindowSizeTest, ASizeBeyondTheDisplayIsClampedAndNotSavedAgain) {
  OffscreenVideo video;
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
  SDL_Rect usable{};
  ASSERT_EQ(SDL_GetDisplayUsableBounds(0, &usable), 0) << SDL_GetError();
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  test::TempFolder data("window");
  // Both sizes are checked against the bounds measured above. Each pass writes window.json afresh,
  // replacing what the run before saved there.
  for (int side : {16384, 100000}) {
    test::writeText(data.at("window.json"), nlohmann::json{{"width", side}, {"height", side}, {"fullscreen", false}}.dump());
    test::CommandResult r = test::runLapline("--frames 3 --data-dir " + data.path.string());
    ASSERT_EQ(r.code, 0) << r.output;
    std::ifstream in(data.at("window.json"));
    // With exceptions off, unreadable text gives a discarded value instead of a throw at this
    // line.
    const nlohmann::json saved = nlohmann::json::parse(in, nullptr, false);
    EXPECT_LE(saved.value("width", 0), usable.w) << side;
    EXPECT_LE(saved.value("height", 0), usable.h) << side;
    // A missing width falls back to 0, which would pass the upper limit above; this lower limit
    // catches it.
    EXPECT_GE(saved.value("width", 0), 64) << side;
  }
}

TEST(WindowSizeTest, AWindowFileThatIsNoFileIsRefusedByName) {
  OffscreenVideo video;
  for (const test::HostileFile& h : test::hostileFiles()) {
    test::TempFolder data("window");
    h.make(data.at("window.json"));
    test::CommandResult r = test::runLapline("--frames 2 --data-dir " + data.path.string());
    EXPECT_EQ(r.code, 0) << h.what << "\n" << r.output;
    // The expected text stops at the opening bracket, so the reason given after it may differ from
    // one kind of file to the next.
    EXPECT_NE(r.output.find("Window: " + data.at("window.json") + " is not used ("), std::string::npos) << h.what << "\n" << r.output;
  }
}

}  // namespace
}  // namespace lapline
