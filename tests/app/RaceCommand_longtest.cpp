// A whole race from the command line, headless with the autopilot, and its report.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "app/RaceCommandRun.h"
#include "platform/scene/FieldCodec.h"
#include "platform/system/GameVersion.h"
#include "race/ReplayFile.h"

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
  EXPECT_EQ(j["version"], GameVersion::text());
  EXPECT_EQ(j["setup"]["mode"], "pvp");
  EXPECT_EQ(j["setup"]["car"], 2);
  EXPECT_EQ(j["setup"]["difficulty"], "normal");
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

// A race nobody drives never ends: the command stops it after half an hour of game time, or
// five minutes a lap for a race of more laps (here 7: 35 minutes of 60 headless frames a second).
TEST(RaceCommandLong, ARaceNobodyDrivesStopsAfterFiveMinutesALap) {
  const std::string report = (std::filesystem::temp_directory_path() / ("lapline-race-undriven-" + std::to_string(::getpid()) + ".json")).string();
  CommandResult r = runLapline("race --track 1 --laps 7 --headless --report " + report);
  EXPECT_EQ(r.code, 1) << r.output;
  EXPECT_NE(r.output.find("The race did not finish."), std::string::npos) << r.output;
  std::ifstream in(report);
  ASSERT_TRUE(in) << r.output;
  Json j = Json::parse(in);
  EXPECT_EQ(j["outcome"], "unfinished");
  const int frames = j["frames"].get<int>();
  EXPECT_GT(frames, 30 * 60 * 60) << "longer than the half hour of a short race";
  EXPECT_LE(frames, 35 * 60 * 60 + 2);
  std::filesystem::remove(report);
}

// A race recorded by the command line plays back to the same times and order; the same
// recording with its result or its set-up changed says it diverged.
TEST(RaceCommandLong, ARecordedRaceReplaysTheSameAndAChangedOneSaysItDiverged) {
  const auto dir = std::filesystem::temp_directory_path() / ("lapline-replay-" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  CommandResult r = runLapline("race --track 1 --laps 1 --autopilot --headless --data-dir " + dir.string());
  ASSERT_EQ(r.code, 0) << r.output;
  const std::string last = (dir / "replays" / "last.lapreplay").string();
  ASSERT_TRUE(std::filesystem::exists(dir / "replays" / "best-T1.season.L1.lapreplay")) << "a first race is a record";
  // From the countdown to the final order.
  auto race = [](const std::string& out) { return out.substr(out.find("GO!"), out.find("New record") - out.find("GO!")); };

  CommandResult played = runLapline("--replay " + last + " --headless");
  EXPECT_EQ(played.code, 0) << played.output;
  EXPECT_NE(played.output.find("The replay came out as recorded."), std::string::npos) << played.output;
  // The same race, line for line: laps, places, opponents, outcome and final order.
  EXPECT_EQ(race(played.output), race(r.output));

  for (const char* change : {"result", "setup", "version"}) {
    ReplayFile f;
    ASSERT_EQ(f.load(last), "");
    EXPECT_EQ(f.setup.version, GameVersion::text());
    if (std::string(change) == "setup") f.setup.car = (f.setup.car + 1) % 3;  // another car drives the recorded inputs
    else f.result.playerLaps[0] += 1;
    if (std::string(change) == "version") f.setup.version = "0.0.9";
    const std::string changed = (dir / (std::string(change) + ".lapreplay")).string();
    ASSERT_EQ(f.save(changed), "");
    CommandResult c = runLapline("--replay " + changed + " --headless");
    EXPECT_EQ(c.code, 1) << change << "\n" << c.output;
    EXPECT_NE(c.output.find("The replay diverged from its recording"), std::string::npos) << change << "\n" << c.output;
    if (std::string(change) == "version") {
      EXPECT_NE(c.output.find("It was recorded by Lapline 0.0.9 and this is Lapline " + GameVersion::text()), std::string::npos)
          << c.output;
    }
  }
  std::filesystem::remove_all(dir);
}

// The opponents' difficulty travels with the recording: a race on easy plays back on easy in a
// data folder that holds no difficulty (normal), and the same recording told it was hard plays
// the opponents at another pace.
TEST(RaceCommandLong, AReplayKeepsItsDifficulty) {
  const auto dir = std::filesystem::temp_directory_path() / ("lapline-replay-easy-" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  const std::string script = (dir / "easy.scn").string();
  std::ofstream(script) << "set int Difficulty 1\n";
  CommandResult set = runLapline("--headless --data-dir " + dir.string() + " --scenario " + script);
  ASSERT_EQ(set.code, 0) << set.output;
  CommandResult r = runLapline("race --track 1 --laps 2 --autopilot --headless --data-dir " + dir.string());
  ASSERT_EQ(r.code, 0) << r.output;
  auto race = [](const std::string& out) { return out.substr(out.find("GO!"), out.find("New record") - out.find("GO!")); };
  const std::string last = (dir / "replays" / "last.lapreplay").string();
  ReplayFile f;
  ASSERT_EQ(f.load(last), "");
  EXPECT_EQ(f.setup.difficulty, 1);
  CommandResult played = runLapline("--replay " + last + " --headless");
  EXPECT_EQ(played.code, 0) << played.output;
  EXPECT_NE(played.output.find("The replay came out as recorded."), std::string::npos) << played.output;
  EXPECT_EQ(race(played.output), race(r.output)) << "the opponents' laps as on easy";
  f.setup.difficulty = 3;
  const std::string hard = (dir / "hard.lapreplay").string();
  ASSERT_EQ(f.save(hard), "");
  CommandResult c = runLapline("--replay " + hard + " --headless");
  EXPECT_NE(race(c.output), race(r.output)) << "the opponents' laps as on hard";
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace lapline::test
