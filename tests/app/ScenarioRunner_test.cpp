#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "app/scenario/ScenarioRunner.h"
#include "platform/core/Log.h"
#include "support/Probe.h"
#include "support/TestWorld.h"

using namespace lapline;
using lapline::test::TestWorld;

namespace {

struct ScriptRun {
  int code;
  std::string out, err;
};

ScriptRun runScript(TestWorld& w, std::string text) {
  for (size_t at; (at = text.find("FIXTURES")) != std::string::npos;) text.replace(at, 8, LAPLINE_FIXTURES);
  std::ostringstream out, err;
  scenario::Runner r(w.engine(), out, err);
  int code = r.run(text);
  return {code, out.str(), err.str()};
}

TEST(ScenarioRunner, EngineCommandsOverAFixtureScene) {
  TestWorld w;
  std::ifstream in(std::string(LAPLINE_SOURCE_DIR) + "/tests/app/engine_script.txt");
  std::stringstream ss;
  ss << in.rdbuf();
  ScriptRun r = runScript(w, ss.str());
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_NE(r.out.find("/Rig active=true"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("Probe.staticCounter = 7"), std::string::npos) << r.out;
}

TEST(ScenarioRunner, ExitCodesAndMessages) {
  struct Row {
    const char* script;
    int code;
    const char* message;
  };
  const Row rows[] = {
      {"scene FIXTURES/core/probes.scene.json\nexpect active /Rig\n", 0, ""},
      {"scene FIXTURES/core/probes.scene.json\n\n# comment\nexpect active /Rig/Hidden\n", 1,
       "line 4: expect active /Rig/Hidden\n  found: inactive"},
      {"scene FIXTURES/core/probes.scene.json\nexpect active /Nope\n", 1, "no object /Nope"},
      {"frames 1\nwiggle 3\n", 2, "line 2: unknown command 'wiggle'"},
      {"frames\n", 2, "line 1: 'frames' takes 1 words"},
      {"expect text \"unclosed\n", 2, "line 1: unclosed quote"},
      {"scene FIXTURES/core/probes.scene.json\nframes x\n", 2, "line 2: 'x' is not a whole number"},
      {"scene FIXTURES/core/probes.scene.json\nexpect value No.such 1\n", 2, "unknown process-wide value 'No.such'"},
      {"scene FIXTURES/core/probes.scene.json\nuntil active /Rig/Hidden within 0.5\n", 1, "not within 0.5 s"},
      {"scene FIXTURES/core/probes.scene.json\nuntil active /Later within 0.5\n", 1,
       "not within 0.5 s; found: no object /Later"},
      {"scene FIXTURES/core/probes.scene.json\nexpect log \"say \\\"hi\\\"\"\n", 1, "line 2"},
  };
  for (const auto& row : rows) {
    TestWorld w;
    ScriptRun r = runScript(w, row.script);
    EXPECT_EQ(r.code, row.code) << row.script << r.err;
    EXPECT_NE(r.err.find(row.message), std::string::npos) << row.script << "got: " << r.err;
  }
}

// Without a leading `scene` the game starts in scene 0: commands that only prepare the store or
// values leave its first frame pending; the first command that looks or acts runs it first,
// unless that command runs frames itself.
TEST(ScenarioRunner, StartFrameRunsBeforeTheFirstLookOrAction) {
  struct Row {
    const char* script;
    int framesRun;
  };
  const Row rows[] = {
      {"set int K 1\nsetvalue Probe.staticCounter 3\n", 0},
      {"set int K 1\nexpect int K 1\n", 1},
      {"expect active /One\n", 1},
      {"set int K 1\nframes 1\n", 1},
      {"frames 2\n", 2},
      {"call /One Probe Ping\nframes 1\n", 2},
  };
  for (const auto& row : rows) {
    TestWorld w(LAPLINE_FIXTURES, std::string(LAPLINE_FIXTURES) + "/core_scenes.json");
    test::probeLog().clear();
    ScriptRun r = runScript(w, row.script);
    ASSERT_EQ(r.code, 0) << row.script << r.err;
    int frames = static_cast<int>(std::count(test::probeLog().begin(), test::probeLog().end(), "one:onFrame"));
    EXPECT_EQ(frames, row.framesRun) << row.script;
  }
}

// Durations are read exactly: whole frames up to the first that reaches the time asked for.
TEST(ScenarioRunner, SecondsAndDtAreExactDecimals) {
  struct Row {
    const char* dt;
    const char* seconds;
    int frames;  // -1: the script is refused as malformed
  };
  const Row rows[] = {
      {"", "0.1", 6},              // 0.1 in single precision is a hair above six sixtieths
      {"", "1", 60},
      {"", "0", 0},
      {"", "0.0166667", 2},        // a microsecond past one frame of 1/60 s
      {"0.1", "0.3", 3},           // 0.1 + 0.1 + 0.1 is not 0.3 in binary
      {"0.02", "5.1", 255},
      {"0.05", ".25", 5},
      {"0.0000004", "1", -1},      // dt rounds to no time at all
      {"0.0000005", "0.000001", 1}, // halves round up to one microsecond
      {"", "1e-3", -1},
      {"", "-1", -1},
      {"", "1.2.3", -1},
      {"", ".", -1},
  };
  for (const auto& row : rows) {
    TestWorld w(LAPLINE_FIXTURES, std::string(LAPLINE_FIXTURES) + "/core_scenes.json");
    test::probeLog().clear();
    std::string script = std::string(*row.dt ? "dt " + std::string(row.dt) + "\n" : "") + "seconds " + row.seconds + "\n";
    ScriptRun r = runScript(w, script);
    std::string what = std::string("dt '") + row.dt + "', seconds " + row.seconds;
    if (row.frames < 0) {
      EXPECT_EQ(r.code, 2) << what;
      continue;
    }
    ASSERT_EQ(r.code, 0) << what << r.err;
    EXPECT_EQ(std::count(test::probeLog().begin(), test::probeLog().end(), "one:onFrame"), row.frames) << what;
  }
}

// A long stretch of log in a ring far smaller than it: the log checks still see every line
// since the mark, errors that left the ring included; print log says what it no longer has.
TEST(ScenarioRunner, LogChecksSeeEveryLineSinceTheMarkPastTheRing) {
  const std::string touches = "call /Rig Probe Touch\ncall /Rig Probe Touch\ncall /Rig Probe Touch\n";
  struct Row {
    std::string checks;
    int code;
    const char* message;
  };
  const Row rows[] = {
      {"expect logcount \"rig step 1\" 3\nexpect logcontains \"step 2 Hid\"\nexpect nolog \"nothing like this\"\n", 0, ""},
      {"expect logcount \"rig step 1\" 2\n", 1, "found: 3 lines"},
      {"expect nolog \"rig step 1\"\n", 1, "found: 3 such lines"},
      {"until log \"rig step 1\" within 1\n", 0, ""},
      {"expect noerror\n", 1, "refers to no object (/Nowhere)"},
      {"mark\nexpect nolog \"rig step 1\"\nexpect noerror\n", 0, ""},
  };
  for (const Row& row : rows) {
    TestWorld w;
    Log::capture().setCapacity(2);
    const std::string script = "scene FIXTURES/core/probes.scene.json\nmark\ncall /Rig/Hidden Probe Touch\n" + touches +
                               "frames 3\n" + row.checks;
    ScriptRun r = runScript(w, script);
    EXPECT_EQ(r.code, row.code) << row.checks << r.err;
    EXPECT_NE(r.err.find(row.message), std::string::npos) << row.checks << "got: " << r.err;
  }
  TestWorld w;
  Log::capture().setCapacity(2);
  ScriptRun r = runScript(w, "scene FIXTURES/core/probes.scene.json\nmark\n" + touches + "print log\n");
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_NE(r.out.find("earlier lines since the mark are no longer kept; the log keeps the newest 2)"), std::string::npos)
      << r.out;
}

TEST(ScenarioRunner, QuotedWordsAndEscapes) {
  auto lines = scenario::Runner::parse("expect log \"a \\\"b\\\" \\\\ c\"  # trailing\n");
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].words, (std::vector<std::string>{"expect", "log", "a \"b\" \\ c"}));
}

}  // namespace
