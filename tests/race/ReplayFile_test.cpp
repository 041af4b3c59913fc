// The replay file: what is written reads back the same, and anything else is refused whole.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "app/RaceCommandRun.h"
#include "race/GhostLap.h"
#include "race/ReplayFile.h"

namespace lapline {
namespace {

ReplayFile sample() {
  ReplayFile f;
  f.setup = {3, 2, "pvp", 1, 7, true, 1};
  for (const ReplayFile::Frame& fr : {ReplayFile::Frame{16667, 0, 0, 0},
                                      {16667, 16667, 0, ReplayFile::kOfferAnswered | ReplayFile::kCountdownOpened},
                                      {16666, 16666, 1, 0}, {-5, 1ll << 40, 2, 0}})
    f.addFrame(fr);
  for (const VehicleInput& in : {VehicleInput{1, 0, -0.25f, 0, 0}, {1, 0, -0.25f, 0, 0}, {0.5f, -0.0f, 1, 1, 0}})
    f.addStep(in);
  f.result = {true, true, {1500, 1400}, {2900, -1}};
  return f;
}

TEST(ReplayFile, ReadsBackWhatItWrote) {
  ReplayFile back;
  ASSERT_EQ(back.decode(sample().encode()), "");
  EXPECT_EQ(back.setup, sample().setup);
  EXPECT_EQ(back.allFrames(), sample().allFrames());
  const std::vector<ReplayFile::Frame> frames = back.allFrames();
  ASSERT_EQ(frames.size(), 4u);
  EXPECT_EQ(frames[1].events, ReplayFile::kOfferAnswered | ReplayFile::kCountdownOpened);
  EXPECT_EQ(frames[2].gameUs, 16666);
  EXPECT_EQ(frames[3].realUs, -5);
  EXPECT_EQ(frames[3].gameUs, 1ll << 40);
  const std::vector<VehicleInput> steps = back.allSteps();
  ASSERT_EQ(steps.size(), 3u);
  EXPECT_EQ(steps[1].steer, -0.25f);
  EXPECT_TRUE(std::signbit(steps[2].brake)) << "inputs come back bit for bit";
  EXPECT_EQ(steps[2].handbrake, 1);
  EXPECT_EQ(back.result, sample().result);
}

TEST(ReplayFile, RefusesWhatIsNotWhole) {
  const std::string good = sample().encode();
  std::string setupByte = good;
  setupByte[14 + 2 + 4] ^= 1;  // the lap count, right after the magic, format and track
  std::string format = good;
  format[14] = 9;
  struct Case {
    const char* what;
    std::string bytes;
    const char* error;
  } cases[] = {
      {"empty", "", "not a Lapline replay"},
      {"a foreign file", "PK\x03\x04 some archive", "not a Lapline replay"},
      {"only the magic", "LAPLINE-REPLAY", "cut short"},
      {"cut short", good.substr(0, good.size() / 2), "damaged or cut short"},
      {"the last byte missing", good.substr(0, good.size() - 1), "damaged or cut short"},
      {"one byte of the set-up changed", setupByte, "damaged or cut short"},
      {"a later format", format, "written in replay format 9"},
  };
  for (const Case& c : cases) {
    ReplayFile f = sample();
    f.setup.track = 99;
    const std::string err = f.decode(c.bytes);
    EXPECT_NE(err.find(c.error), std::string::npos) << c.what << ": " << err;
    EXPECT_EQ(f.setup.track, 99) << c.what << ": a refused file changes nothing";
  }
}

TEST(ReplayFile, TheGameRefusesABadReplayNamingTheFile) {
  const std::string path =
      (std::filesystem::temp_directory_path() / ("lapline-bad-" + std::to_string(::getpid()) + ".lapreplay")).string();
  const char bytes[] = "LAPLINE-REPLAY\x03\x00 and then rubbish";
  const std::string rubbish(bytes, sizeof bytes - 1);
  std::ofstream(path, std::ios::binary) << rubbish;
  test::CommandResult r = test::runLapline("--replay " + path + " --headless");
  EXPECT_EQ(r.code, 2) << r.output;
  EXPECT_NE(r.output.find("the replay " + path + " is damaged"), std::string::npos) << r.output;
  EXPECT_EQ(r.output.find("GO!"), std::string::npos);
  r = test::runLapline("--replay /nonexistent/x.lapreplay --headless");
  EXPECT_EQ(r.code, 2);
  EXPECT_NE(r.output.find("cannot read the replay /nonexistent/x.lapreplay"), std::string::npos) << r.output;
  std::filesystem::remove(path);
}

}  // namespace
}  // namespace lapline

namespace lapline {
namespace {

TEST(GhostLapFile, ReadsBackWhatItWroteAndRefusesTheRest) {
  GhostLap lap;
  lap.track = 2;
  lap.poses = {{{1, 0, 2}, {0, 0, 0, 1}}, {{1.5f, 0, 2.5f}, {0, 0.1f, 0, 0.995f}}};
  GhostLap back;
  const std::string good = lap.encode();
  ASSERT_EQ(back.decode(good), "");
  EXPECT_EQ(back.track, 2);
  ASSERT_EQ(back.steps(), 1);
  EXPECT_EQ(back.poses[1].position.z, 2.5f);
  for (const std::string& bad : {std::string(), std::string("LAPLINE-REPLAY"), good.substr(0, good.size() - 3),
                                 good.substr(0, 20)}) {
    GhostLap g;
    EXPECT_NE(g.decode(bad), "") << bad.size();
    EXPECT_TRUE(g.poses.empty());
  }
}

}  // namespace
}  // namespace lapline
