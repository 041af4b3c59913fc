// The race sub-command refuses what is out of range before any race starts.
#include <gtest/gtest.h>

#include "app/RaceCommandRun.h"

namespace lapline::test {
namespace {

TEST(RaceCommand, OutOfRangeChoicesNameTheValidRangeAndExitTwo) {
  struct Case {
    const char* args;
    const char* message;
  } cases[] = {
      {"--track 0", "--track takes a track number from 1"},
      {"--track 8", "--track takes 1 to 7, not 8"},  // seven tracks in the scene list
      {"--track 1 --mode drag", "--mode takes season, pvp or knockout, not 'drag'"},
      {"--track 1 --laps 0", "--laps takes 1 to 99"},
      {"--track 1 --car 0", "--car takes a car number from 1"},
      {"--track 1 --car 99", "--car takes 1 to "},  // the range is known once the track is loaded
      {"--track 1 --color 20", "--color takes 0 to 19"},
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
  EXPECT_NE(r.code, 0);
  EXPECT_NE(r.output.find("--track"), std::string::npos) << r.output;
}

}  // namespace
}  // namespace lapline::test
