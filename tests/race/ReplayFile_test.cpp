// The replay file: what is written reads back the same, and anything else is refused whole.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "app/RaceCommandRun.h"
#include "platform/store/Store.h"
#include "platform/system/FileBytes.h"
#include "race/CheckpointsLaps.h"
#include "race/GhostLap.h"
#include "race/ReplayFile.h"
#include "support/HostileFiles.h"
#include "support/TestWorld.h"

namespace lapline {
namespace {

ReplayFile sample() {
  ReplayFile f;
  f.setup = {3, 2, "pvp", 1, 7, true, 1, 1, "0.0.9"};  // the version another game wrote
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
  // An empty string means success; otherwise decode returns the reason, which the failed assertion
  // then prints.
  ASSERT_EQ(back.decode(sample().encode()), "");
  EXPECT_EQ(back.setup, sample().setup);
  EXPECT_EQ(back.allFrames(), sample().allFrames());
  const std::vector<ReplayFile::Frame> frames = back.allFrames();
  ASSERT_EQ(frames.size(), 4u);
  EXPECT_EQ(frames[1].events, ReplayFile::kOfferAnswered | ReplayFile::kCountdownOpened);
  EXPECT_EQ(frames[2].gameUs, 16666);
  EXPECT_EQ(frames[3].realUs, -5);
  // Two to the power of 40 is lost if the time passes through a 32-bit integer anywhere on the
  // way.
  EXPECT_EQ(frames[3].gameUs, 1ll << 40);
  const std::vector<VehicleInput> steps = back.allSteps();
  ASSERT_EQ(steps.size(), 3u);
  EXPECT_EQ(steps[1].steer, -0.25f);
  // -0.0f == 0.0f is true, so only the sign bit shows that the value kept its exact bits.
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
      {"cut short", good.substr(0, good.size() / 2), "cut short (in part 1)"},
      {"the last byte missing", good.substr(0, good.size() - 1), "cut short (in part 2)"},
      {"a byte more", good + "x", "damaged (bytes after its end)"},
      {"one byte of the set-up changed", setupByte, "damaged or cut short (its check sum does not match)"},
      {"a later format", format, "written in replay format 9"},
      {"an older format", good.substr(0, 14) + std::string("\x03\x00", 2) + good.substr(16), "written in replay format 3, this build reads format 6"},
  };
  for (const Case& c : cases) {
    ReplayFile f = sample();
    f.setup.track = 99;
    const std::string err = f.decode(c.bytes);
    EXPECT_NE(err.find(c.error), std::string::npos) << c.what << ": " << err;
    EXPECT_EQ(f.setup.track, 99) << c.what << ": a refused file changes nothing";
  }
}

// A replay of the format before the difficulty was recorded (a one-lap race on track 1 written
// by that build) still reads, as raced against the tracks' own strength: hard.
TEST(ReplayFile, TheFormatBeforeTheDifficultyReadsAsHard) {
  ReplayFile f;
  ASSERT_EQ(f.load(std::string(LAPLINE_FIXTURES) + "/race/format4.lapreplay"), "");
  EXPECT_EQ(f.setup.track, 1);
  EXPECT_EQ(f.setup.laps, 1);
  EXPECT_EQ(f.setup.mode, "season");
  EXPECT_EQ(f.setup.difficulty, 3);
  EXPECT_GT(f.stepCount(), 2000u);
  EXPECT_TRUE(f.result.ended);
}

TEST(ReplayFile, TheGameRefusesABadReplayNamingTheFile) {
  const std::string path =
      (std::filesystem::temp_directory_path() / ("lapline-bad-" + std::to_string(::getpid()) + ".lapreplay")).string();
  const char bytes[] = "LAPLINE-REPLAY\x04\x00 and then rubbish";
  const std::string rubbish(bytes, sizeof bytes - 1);
  std::ofstream(path, std::ios::binary) << rubbish;
  test::CommandResult r = test::runLapline("--replay " + path + " --headless");
  EXPECT_EQ(r.code, 2) << r.output;
  EXPECT_NE(r.output.find("the replay " + path + " is cut short"), std::string::npos) << r.output;
  EXPECT_EQ(r.output.find("GO!"), std::string::npos);
  r = test::runLapline("--replay /nonexistent/x.lapreplay --headless");
  EXPECT_EQ(r.code, 2);
  EXPECT_NE(r.output.find("cannot read the replay /nonexistent/x.lapreplay"), std::string::npos) << r.output;
  std::filesystem::remove(path);

  // Sound files that claim what no track has: refused before anything is stored or overflows.
  struct Claim {
    int32_t car, track;
    const char* said;
  };
  for (const Claim& c : {Claim{2147483647, 1, "is of car 2147483648, which track 1 does not have"},
                         Claim{-1, 1, "is damaged (no car)"}, Claim{0, 2147483647, "is of track 2147483647"}}) {
    ReplayFile f = sample();
    f.setup.car = c.car;
    f.setup.track = c.track;
    ASSERT_EQ(FileBytes::writeReplacing(path, f.encode()), "");
    r = test::runLapline("--replay " + path + " --headless");
    EXPECT_EQ(r.code, 2) << c.said << "\n" << r.output;
    EXPECT_NE(r.output.find(c.said), std::string::npos) << r.output;
  }
  std::filesystem::remove(path);
  // Anything but a regular file: refused by kind at once, not waited on or read without end.
  const std::vector<const char*> kinds = {"a folder", "a named pipe", "a device", "larger than"};
  const auto hostile = test::hostileFiles();
  for (size_t i = 0; i < hostile.size(); ++i) {
    if (std::string(hostile[i].what).find("sparse") != std::string::npos) continue;  // within the format's largest
    hostile[i].make(path);
    r = test::runLapline("--replay " + path + " --headless");
    EXPECT_EQ(r.code, 2) << hostile[i].what;
    EXPECT_NE(r.output.find("cannot read the replay " + path + ": " + kinds[i]), std::string::npos) << r.output;
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }
}

std::string tempPath(const std::string& name) {
  return (std::filesystem::temp_directory_path() / ("lapline-" + std::to_string(::getpid()) + "-" + name)).string();
}

// A long race written piece by piece as it runs: nothing under the real name until it is
// finished, then a file that reads back exactly as the same race kept whole in memory.
TEST(ReplayWriter, StreamedPiecesReadBackAsTheWholeRace) {
  const std::string path = tempPath("streamed.lapreplay");
  std::filesystem::remove(path);
  ReplayFile whole;
  whole.setup = sample().setup;
  whole.result = sample().result;
  {
    ReplayWriter w(path, whole.setup, 64);  // pieces of 64 bytes: many of them
    for (int i = 0; i < 3000; ++i) {
      const ReplayFile::Frame f{16667 + i % 3, 16667 * (i % 5), static_cast<uint8_t>(i % 4),
                                static_cast<uint8_t>(i == 7 ? ReplayFile::kOfferAnswered : 0)};
      const VehicleInput in{i % 10 < 6 ? 1.0f : 0.0f, 0, static_cast<float>(i % 17) / 17, 0, i % 50 == 0 ? 1.0f : 0};
      w.addFrame(f);
      whole.addFrame(f);
      w.addStep(in);
      whole.addStep(in);
    }
    EXPECT_FALSE(std::filesystem::exists(path)) << "a race under way is only a part file";
    EXPECT_TRUE(std::filesystem::exists(path + ".part"));
    ASSERT_EQ(w.finish(whole.result), "");
    EXPECT_EQ(w.frameCount(), 3000u);
    const std::string copy = tempPath("streamed-copy.lapreplay");
    ASSERT_EQ(w.copyTo(copy), "");
    EXPECT_EQ(FileBytes::read(copy, 1u << 30), FileBytes::read(path, 1u << 30));
    std::filesystem::remove(copy);
  }
  EXPECT_FALSE(std::filesystem::exists(path + ".part"));
  ReplayFile back;
  ASSERT_EQ(back.load(path), "");
  EXPECT_EQ(back.setup, whole.setup);
  EXPECT_EQ(back.result, whole.result);
  EXPECT_EQ(back.frameCount(), 3000u);
  EXPECT_EQ(back.allFrames(), whole.allFrames());
  const std::vector<VehicleInput> steps = back.allSteps(), wholeSteps = whole.allSteps();
  ASSERT_EQ(steps.size(), wholeSteps.size());
  EXPECT_EQ(std::memcmp(steps.data(), wholeSteps.data(), steps.size() * sizeof(VehicleInput)), 0);

  // Played from the file a piece at a time: the same frames and steps, and again after a rewind.
  ReplayStream stream;
  ASSERT_EQ(stream.open(path), "");
  EXPECT_EQ(stream.setup, whole.setup);
  EXPECT_EQ(stream.result, whole.result);
  EXPECT_EQ(stream.frameCount(), 3000u);
  EXPECT_EQ(stream.stepCount(), 3000u);
  for (int pass = 0; pass < 2; ++pass) {
    std::vector<ReplayFile::Frame> streamed;
    for (ReplayFile::Frame f; stream.nextFrame(f);) streamed.push_back(f);
    EXPECT_EQ(streamed, whole.allFrames()) << "pass " << pass;
    EXPECT_EQ(stream.framesTaken(), 3000u);
    std::vector<VehicleInput> streamedSteps;
    for (VehicleInput in; stream.nextStep(in);) streamedSteps.push_back(in);
    ASSERT_EQ(streamedSteps.size(), wholeSteps.size());
    EXPECT_EQ(std::memcmp(streamedSteps.data(), wholeSteps.data(), steps.size() * sizeof(VehicleInput)), 0);
    stream.rewind();
  }

  // Cut anywhere, in the middle of a piece or between two, the file is refused by name.
  const std::string bytes = *FileBytes::read(path, 1u << 30);
  const size_t firstPiece = bytes.find('\x01', 14 + 2 + 4 + 4 + 4 + whole.setup.mode.size() + 4 + 4 + 1 + 4 + 8);
  for (size_t cut : {bytes.size() / 2, bytes.size() / 3 + 1, bytes.size() - 20, firstPiece}) {
    const std::string cutPath = tempPath("cut.lapreplay");
    FileBytes::writeReplacing(cutPath, bytes.substr(0, cut));
    ReplayFile f;
    const std::string err = f.load(cutPath);
    EXPECT_NE(err.find("the replay " + cutPath + " is cut short"), std::string::npos) << cut << ": " << err;
    EXPECT_EQ(ReplayStream().open(cutPath), err) << "played as loaded";
    std::filesystem::remove(cutPath);
  }
  std::filesystem::remove(path);
}

// A race left before its end, or one whose file cannot be written, leaves nothing behind and
// an older replay under the name untouched.
TEST(ReplayWriter, AnUnfinishedOrUnwritableRaceLeavesNoFile) {
  const std::string path = tempPath("left.lapreplay");
  ASSERT_EQ(FileBytes::writeReplacing(path, "older"), "");
  {
    ReplayWriter w(path, sample().setup, 16);
    for (int i = 0; i < 100; ++i) w.addStep(VehicleInput{static_cast<float>(i), 0, 0, 0, 0});
    EXPECT_TRUE(std::filesystem::exists(path + ".part"));
  }
  EXPECT_FALSE(std::filesystem::exists(path + ".part"));
  EXPECT_EQ(FileBytes::read(path, 1u << 30), "older");
  std::filesystem::remove(path);

  const std::string blocked = tempPath("not-a-folder");
  std::ofstream(blocked) << "a file where the folder should be";
  ReplayWriter w(blocked + "/last.lapreplay", sample().setup);
  w.addStep(VehicleInput{});
  const std::string err = w.finish(sample().result);
  EXPECT_NE(err.find("cannot write " + blocked + "/last.lapreplay"), std::string::npos) << err;
  EXPECT_NE(w.copyTo(tempPath("never.lapreplay")), "");
  std::filesystem::remove(blocked);
}

// In the game: the race under way is only a part file in <data>/replays, and leaving the race
// before its end (here back to the menu) takes that away and leaves no replay.
TEST(ReplayWriter, ARaceLeftBeforeItsEndLeavesNoReplay) {
  test::TestWorld world(LAPLINE_DEFAULT_ASSETS, std::string(LAPLINE_FIXTURES) + "/race/fixture_scenes.json");
  Store::setInt("FirstRace", 1);
  CheckpointsLaps::totalLaps = 2;
  ASSERT_EQ(world.engine().loadSceneNow(1), "");
  world.frames(30);
  const std::filesystem::path last = std::filesystem::path(world.dataDir()) / "replays" / "last.lapreplay";
  EXPECT_TRUE(std::filesystem::exists(last.string() + ".part"));
  EXPECT_FALSE(std::filesystem::exists(last));
  // Loading the menu takes the place of finishing the race, so the replay must be dropped by the
  // scene change alone.
  ASSERT_EQ(world.engine().loadSceneNow(0), "");
  world.frames(1);
  EXPECT_FALSE(std::filesystem::exists(last.string() + ".part"));
  EXPECT_FALSE(std::filesystem::exists(last));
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
  // In the ghost's place: refused by kind, never waited on (a pipe hung every race on the
  // track) nor read whole (the format's largest is 56 MB).
  test::TempFolder dir("ghost");
  const std::vector<std::string> kinds = {"a folder, not a file", "a named pipe, not a regular file",
                                          "a device, not a regular file", "larger than 56000031 bytes"};
  const auto hostile = test::hostileFiles();
  for (size_t i = 0; i < hostile.size(); ++i) {
    const std::string file = dir.at("ghost-T1.lapghost");
    hostile[i].make(file);
    GhostLap g;
    EXPECT_EQ(g.load(file), "cannot read the ghost lap " + file + ": " + kinds[i]) << hostile[i].what;
  }
}

}  // namespace
}  // namespace lapline
