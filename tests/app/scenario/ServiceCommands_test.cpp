/*
 * Runs one position check per row as a two-line script, in a new world each time, and compares the
 * exit code and error text.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "app/scenario/ScenarioRunner.h"
#include "support/TestWorld.h"

namespace lapline {
namespace {

// The optional last number is the tolerance: with 0.1, a y of 1.05 passes against the actual 1,
// while 1.5 is 0.5 off and fails with code 1. Malformed checks give code 2 instead.
TEST(ServiceCommands, ExpectPosition) {
  struct Row {
    const char* check;
    int code;
    const char* message;
  } rows[] = {
      {"expect position /Track/Start 15 1 0", 0, ""},
      {"expect position /Track/Start 15 1.05 0 0.1", 0, ""},
      {"expect position /Track/Start 15 1.5 0 0.1", 1, "found: 15 1 0"},
      {"expect position /Nope 0 0 0", 1, "no object /Nope"},
      {"expect position /Track/Start 15 x 0", 2, "'x'"},
      {"expect position /Track/Start 15 1", 2, "'position' takes 4 to 5 words"},
      {"until position /Track/Start 15 1 0 within 1", 0, ""},
  };
  for (const auto& row : rows) {
    test::TestWorld w;
    std::string script = std::string("scene ") + LAPLINE_FIXTURES + "/services/positions.scene.json\n" + row.check + "\n";
    std::ostringstream out, err;
    int code = scenario::Runner(w.engine(), out, err).run(script);
    EXPECT_EQ(code, row.code) << row.check << "\n" << err.str();
    EXPECT_NE(err.str().find(row.message), std::string::npos) << row.check << "\n" << err.str();
  }
}

}  // namespace
}  // namespace lapline
