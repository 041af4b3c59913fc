/*
 * Tests the scenario script's autopilot commands from two sides. The first test looks up the
 * action itself and calls it on a Context, so that it can inspect the car between commands and
 * frames. The second sends whole scripts through Runner, where a failure shows as an exit code and
 * a message.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "app/scenario/ScenarioContext.h"
#include "app/scenario/ScenarioRunner.h"
#include "platform/vehicle/CarController.h"
#include "support/TestWorld.h"

namespace lapline {
namespace {

void command(scenario::Context& ctx, std::vector<std::string> words) {
  // findAction reports here how many leading words named the action; the rest become its
  // arguments. With used at 1, {"autopilot", "on"} passes on just {"on"}.
  size_t used = 0;
  const auto* action = scenario::Commands::findAction(words, used);
  // A fatal assertion leaves only this helper, so the calling test still goes on after an unknown
  // command.
  ASSERT_NE(action, nullptr) << words[0];
  action->fn(ctx, std::vector<std::string>(words.begin() + static_cast<long>(used), words.end()));
}

}  // namespace

TEST(AutopilotCommands, DrivesThePlayersCarUntilSwitchedOff) {
  test::TestWorld w;
  w.loadFixture("race/autopilot.scene.json");
  std::ostringstream out;
  scenario::Context ctx(w.engine(), out);
  auto* car = w.scene().find("/Car")->getComponent<CarController>();
  command(ctx, {"autopilot", "on"});
  ctx.runFrames(2);
  ASSERT_NE(car->playerControls()->script(), nullptr);
  EXPECT_EQ(car->inputSource(), car->playerControls().get());
  EXPECT_GT(car->input.gas, 0.0f);           // heads for the checkpoint ahead, straight on
  EXPECT_NEAR(car->input.steer, 0.0f, 1e-4f);
  EXPECT_EQ(w.scene().find("/Parked")->getComponent<CarController>()->playerControls()->script(), nullptr);
  command(ctx, {"autopilot", "off"});
  EXPECT_EQ(car->playerControls()->script(), nullptr);
  ctx.runFrames(1);
  EXPECT_EQ(car->playerControls()->script(), nullptr);
}

TEST(AutopilotCommands, BadWordsAndMissingCarsOrRoutes) {
  struct Row { const char* scene; const char* line; int code; const char* message; };
  // Code 2 marks a word the command does not accept, code 1 a well-formed command that the loaded
  // scene cannot satisfy.
  const Row rows[] = {
      {"race/autopilot.scene.json", "autopilot maybe", 2, "on or off"},
      {"race/laps.scene.json", "autopilot on", 1, "no player's car"},
      {"race/autopilot_noroute.scene.json", "autopilot on", 1, "no waypoints or checkpoints"},
  };
  for (const auto& r : rows) {
    test::TestWorld w;
    std::ostringstream out, err;
    const std::string script = std::string("scene ") + LAPLINE_FIXTURES + "/" + r.scene + "\n" + r.line + "\n";
    EXPECT_EQ(scenario::Runner(w.engine(), out, err).run(script), r.code) << r.line << err.str();
    EXPECT_NE(err.str().find(r.message), std::string::npos) << r.line << err.str();
  }
}

}  // namespace lapline
