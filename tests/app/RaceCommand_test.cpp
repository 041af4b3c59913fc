// The race sub-command refuses what is out of range before any race starts.
#include <gtest/gtest.h>

#include <filesystem>

#include "app/RaceCommandRun.h"
#include "platform/store/SqliteStoreFile.h"

namespace lapline::test {
namespace {

TEST(RaceCommand, OutOfRangeChoicesNameTheValidRangeAndExitTwo) {
  struct Case {
    const char* args;
    const char* message;
  } cases[] = {
      {"--track 0", "--track takes a track from 1 to 7, not 0"},  // seven tracks in the scene list
      {"--track 8", "--track takes a track from 1 to 7, not 8"},
      {"--track 99999999999", "--track takes a track from 1 to 7, not 99999999999"},  // past an int
      {"--track three", "--track takes a track from 1 to 7, not 'three'"},
      {"--track 2.5", "--track takes a track from 1 to 7, not '2.5'"},
      {"", "race needs --track, a track from 1 to 7"},
      {"--track 1 --laps many", "--laps takes 1 to 99, not 'many'"},
      {"--track 1 --mode drag", "--mode takes season, pvp or knockout, not 'drag'"},
      {"--track 1 --laps 0", "--laps takes 1 to 99"},
      {"--track 1 --car 0", "--car takes a car number from 1"},
      {"--track 1 --car 99", "--car takes 1 to "},  // the range is known once the track is loaded
      {"--track 1 --color 20", "--color takes 0 to 19, not 20"},
      {"--track 1 --color -1", "--color takes 0 to 19, not -1"},
      {"--track 1 --car -99999999999", "--car takes a car number from 1, not -99999999999"},
  };
  for (const Case& c : cases) {
    CommandResult r = runLapline(std::string("race --headless ") + c.args);
    EXPECT_EQ(r.code, 2) << c.args << "\n" << r.output;
    EXPECT_NE(r.output.find(c.message), std::string::npos) << c.args << "\n" << r.output;
    EXPECT_EQ(r.output.find("GO!"), std::string::npos) << c.args << ": no race may start";
  }
}

TEST(RaceCommand, TheTrackIsRequired) {
  CommandResult r = runLapline("race --headless");
  EXPECT_EQ(r.code, 2);
  EXPECT_NE(r.output.find("--track"), std::string::npos) << r.output;
}

// A refused command stores nothing: every choice is checked, the cars' count on the track too,
// before the first write.
TEST(RaceCommand, ARefusedCommandLeavesTheStoreAsItWas) {
  namespace fs = std::filesystem;
  std::string tmpl = (fs::temp_directory_path() / "lapline-refused-XXXXXX").string();
  const std::string data = mkdtemp(tmpl.data());
  for (const char* args : {"--track 1 --car 5 --color 3", "--track 9 --car 2 --color 3", "--track 1 --car 2 --laps 0"}) {
    CommandResult r = runLapline("race --headless --data-dir " + data + " " + args);
    EXPECT_EQ(r.code, 2) << args << "\n" << r.output;
    auto o = SqliteStoreFile::open(data + "/store.sqlite");
    ASSERT_TRUE(o.file) << o.error;
    for (const char* key : {"CurrentVehicle", "CarColor"}) EXPECT_EQ(o.values.count(key), 0u) << args << ": " << key;
  }
  fs::remove_all(data);
}

}  // namespace
}  // namespace lapline::test
