// A whole race from the command line, headless with the autopilot, and its report.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "app/RaceCommandRun.h"
#include "platform/scene/FieldCodec.h"

namespace lapline::test {
namespace {

TEST(RaceCommandLong, AutopilotRaceWritesAReportWhoseLapsAddUpToTheRaceTime) {
  const std::string report = (std::filesystem::temp_directory_path() / ("lapline-race-report-" + std::to_string(::getpid()) + ".json")).string();
  std::filesystem::remove(report);
  CommandResult r = runLapline("race --track 1 --laps 2 --mode pvp --car 2 --autopilot --headless --report " + report);
  ASSERT_EQ(r.code, 0) << r.output;
  // The terminal follows the race: countdown, both laps with their place, the outcome.
  for (const char* line : {"\n3\n", "\n2\n", "\n1\n", "GO!", "Lap 1/2", "Lap 2/2", "CPU 1 lap 1/2", "Race "})
    EXPECT_NE(r.output.find(line), std::string::npos) << line << "\n" << r.output;

  std::ifstream in(report);
  ASSERT_TRUE(in) << r.output;
  Json j = Json::parse(in);
  EXPECT_EQ(j["setup"]["mode"], "pvp");
  EXPECT_EQ(j["setup"]["car"], 2);
  EXPECT_EQ(j["cars"], 2);  // the player and the one opponent
  ASSERT_EQ(j["laps"].size(), 2u);
  double sum = 0;
  for (const auto& lap : j["laps"]) sum += lap.get<double>();
  EXPECT_NEAR(sum, j["raceTime"].get<double>(), 1e-9);
  EXPECT_GT(j["raceTime"].get<double>(), 10.0);
  EXPECT_TRUE(j["outcome"] == "won" || j["outcome"] == "lost");
  EXPECT_EQ(j["order"].size(), 2u);
  EXPECT_GE(j["wallTime"].get<double>(), 0.0);
  std::filesystem::remove(report);
}

}  // namespace
}  // namespace lapline::test
