#include "platform/core/LogFileSink.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "support/HostileFiles.h"

namespace lapline {
namespace {

namespace fs = std::filesystem;

// Opens the file separately from the sink, so it sees only what has already left the sink's
// buffer.
std::string slurp(const fs::path& p) {
  std::ifstream in(p);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

class LogFileSinkTest : public testing::Test {
 protected:
  void SetUp() override {
    // The process id and test name keep runs in parallel from sharing a folder.
    dir = fs::path(testing::TempDir()) / ("logfile-" + std::to_string(::getpid()) + "-" +
                                           testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
    path = (dir / "lapline.log").string();
  }
  void TearDown() override { fs::remove_all(dir); }
  fs::path dir;
  std::string path;
};

TEST_F(LogFileSinkTest, MarksFrameAndLevelFoldsRepeatsAndWritesErrorsAtOnce) {
  LogFileSink sink(path);
  ASSERT_TRUE(sink.ok()) << sink.error();
  // The first line is written and the other 49 are counted. The count comes out when a different
  // line arrives, under that line's frame, 7.
  for (int i = 0; i < 50; ++i) sink.write(LogLine{LogLevel::Info, "Lap 1", 0, 3});
  sink.write(LogLine{LogLevel::Error, "boom", 0, 7});
  // No flush: an error must already be on disk.
  std::string text = slurp(path);
  EXPECT_NE(text.find("--- lapline started "), std::string::npos);
  EXPECT_NE(text.find("[3] Lap 1\n[7] (the last line repeated 49 more times)\n[7] error: boom\n"), std::string::npos) << text;
}

TEST_F(LogFileSinkTest, StaysUnderItsCapAndKeepsTheNewestLines) {
  const uint64_t cap = 1024;
  {
    // The inner block ends the sink's life before the sizes are read.
    LogFileSink sink(path, cap);
    for (int i = 0; i < 500; ++i) sink.write(LogLine{LogLevel::Info, "line " + std::to_string(i), 0, 0});
    // At 5000 characters this line cannot fit whole in a file of 1024 bytes, yet both files must
    // stay within the cap.
    sink.write(LogLine{LogLevel::Info, std::string(5000, 'x'), 0, 0});  // one line over the cap
    sink.write(LogLine{LogLevel::Info, "last", 0, 0});
  }
  EXPECT_LE(fs::file_size(path), cap);
  ASSERT_TRUE(fs::exists(path + ".1"));
  EXPECT_LE(fs::file_size(path + ".1"), cap);
  EXPECT_NE(slurp(path).find("last"), std::string::npos);

  // A later run appends, and rotates first when the file is already full.
  { LogFileSink again(path, cap); again.write(LogLine{LogLevel::Info, "second run", 0, 0}); }
  EXPECT_LE(fs::file_size(path), cap);
  EXPECT_NE(slurp(path).find("second run"), std::string::npos);
}

TEST_F(LogFileSinkTest, AnUnwritableFolderIsReportedNotFatal) {
  // The folder "missing" is never created, so opening fails. The constructor keeps the error
  // instead of throwing, and write and flush must still be callable.
  LogFileSink sink((dir / "missing" / "lapline.log").string());
  EXPECT_FALSE(sink.ok());
  EXPECT_NE(sink.error().find("cannot write the log file"), std::string::npos);
  sink.write(LogLine{LogLevel::Error, "goes nowhere", 0, 0});
  sink.flush();
}

// A named pipe where the log file belongs is refused at once (opening it would wait for a
// reader for ever); a folder is refused as unwritable; the game goes on without its log file.
TEST_F(LogFileSinkTest, APipeOrAFolderInItsPlaceIsRefusedAtOnce) {
  for (const test::HostileFile& h : test::hostileFiles()) {
    const std::string kind = h.what;
    if (kind != "a named pipe" && kind != "a folder") continue;
    h.make(path);
    LogFileSink sink(path);
    EXPECT_FALSE(sink.ok()) << h.what;
    EXPECT_NE(sink.error().find("cannot write the log file " + path + ": "), std::string::npos) << h.what;
    if (kind == "a named pipe") {
      EXPECT_EQ(sink.error(), "cannot write the log file " + path + ": it is a named pipe");
    }
    sink.write(LogLine{LogLevel::Error, "goes nowhere", 0, 0});
  }
}

}  // namespace
}  // namespace lapline
