// The command line's start scene: a build index outside the list, or a list with nothing in
// it, is one error naming the list's file and what it has; never another scene.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "app/RaceCommandRun.h"
#include "support/TempDir.h"

namespace lapline {
namespace {

TEST(CommandLineTest, AStartSceneTheListDoesNotHaveIsAnErrorWithTheValidRange) {
  namespace fs = std::filesystem;
  std::string tmpl = (fs::temp_directory_path() / "lapline-empty-XXXXXX").string();
  const std::string empty = mkdtemp(tmpl.data());  // its own: test programs run side by side
  fs::create_directories(empty + "/scenes");
  std::ofstream(empty + "/scenes/scenes.json") << R"({"scenes": []})";
  const std::string list = std::string(LAPLINE_DEFAULT_ASSETS) + "/scenes/scenes.json";
  struct Row {
    std::string args;
    std::string said;
  };
  const std::vector<Row> rows{
      {"--scene 4294967297", "--scene 4294967297: no scene has build index 4294967297 (the scene list " + list +
                                 " has build indices 0–"},
      {"--scene -1", "--scene -1: no scene has build index -1 (the scene list " + list + " has build indices 0–"},
      {"--scene 99999999999999999999999", "no scene has build index 99999999999999999999999"},
      {"--assets " + empty, "no scene has build index 0 (the scene list " + empty + "/scenes/scenes.json holds no scenes)"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.args);
    auto res = test::runLapline("--headless --frames 1 " + r.args);
    EXPECT_EQ(res.code, 1);
    EXPECT_NE(res.output.find(r.said), std::string::npos) << res.output;
  }
  fs::remove_all(empty);
}

// A file the game was told to write that does not reach the disk is an error (exit 1), never
// "written".
TEST(CommandLineTest, AWriteThatFailsIsAnErrorNamingTheFile) {
  struct Row {
    std::string args;
    std::string said;
  };
  // The windowed screenshot gets a data folder of its own: the player's default one may be held
  // by a game running beside the tests.
  test::TempDir data("lapline-cli-data");
  const std::vector<Row> rows{
      {"race --headless --track 1 --laps 1 --autopilot --frames 30 --report /dev/full",
       "the report: cannot write /dev/full: No space left on device"},
      {"race --headless --track 1 --laps 1 --autopilot --frames 30 --report /nonexistent/r.json",
       "the report: cannot write /nonexistent/r.json"},
      {"--screenshot /dev/full --frames 1 --data-dir " + data.path.string(), "the picture: cannot write /dev/full: No space left on device"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.args);
    auto res = test::runLapline(r.args);
    EXPECT_EQ(res.code, 1);
    EXPECT_NE(res.output.find(r.said), std::string::npos) << res.output;
    EXPECT_EQ(res.output.find("Report written"), std::string::npos) << res.output;
  }
}

}  // namespace
}  // namespace lapline
