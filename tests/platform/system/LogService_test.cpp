/*
 * Checks that a started engine sends log lines both to the console, which folds repeats into a
 * counted entry, and to a file in the data folder, which sums them up in one line.
 */
#include "platform/system/LogService.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "support/TestWorld.h"

namespace lapline {
namespace {

TEST(LogService, StartUpInstallsTheConsoleAndTheLogFileInTheDataFolder) {
  std::string file;
  {
    test::TestWorld world;
    auto* service = world.engine().module<LogService>();
    ASSERT_NE(service, nullptr);
    ASSERT_NE(service->file(), nullptr);
    file = world.dataDir() + "/lapline.log";
    EXPECT_EQ(service->file()->path(), file);
    // The console shows one entry with count 3. The file gets the line once, then "repeated 2 more
    // times" before the error.
    for (int i = 0; i < 3; ++i) Log::info("Total Cars : 20");
    Log::error("Something broke");
    ASSERT_FALSE(service->console().entries().empty());
    EXPECT_EQ(service->console().entries().back().line.text, "Something broke");
    EXPECT_EQ(service->console().entries()[service->console().entries().size() - 2].count, 3u);
    // The service still has the file open, so the lines must already have been written out.
    std::ifstream in(file);
    std::stringstream ss;
    ss << in.rdbuf();
    EXPECT_NE(ss.str().find("Total Cars : 20\n"), std::string::npos);
    EXPECT_NE(ss.str().find("(the last line repeated 2 more times)\n"), std::string::npos);
    EXPECT_NE(ss.str().find("error: Something broke\n"), std::string::npos);
  }
  // Gone with the engine: a later line reaches no sink of that world.
  Log::error("after the world");
}

}  // namespace
}  // namespace lapline
