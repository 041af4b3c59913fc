/*
 * Feeds small JSON scenes to the scene reader and checks what comes back: a scene, or no scene and
 * an error text that names the file, the object path and the fault. The tables call readSceneText
 * directly, so a refusal is inspected as a returned value. The later tests go through TestWorld
 * instead, where the engine acts on the result and its warnings land in the log. Values that fit
 * their type but lie outside a field's range only warn.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/physics/RigidBody.h"
#include "platform/scene/SceneReader.h"
#include "support/Probe.h"
#include "support/TestWorld.h"

using namespace lapline;
using lapline::test::TestWorld;

namespace {

struct BadFile {
  const char* what;
  const char* json;
  const char* message;  // the error must contain this
};

// Each row holds a single fault, so its error must be a single line. One reader serves all the
// rows, so a refusal must leave nothing behind that upsets the next read.
TEST(SceneReader, MalformedFilesGiveOneClearError) {
  TestWorld world;
  // The big numbers sit just past a type's edge. 4294967297 is 2^32 + 1 and would become 1 if cut
  // to 32 bits, -2147483649 is one below the smallest int, and 1e39 is above the largest float,
  // about 3.4e38.
  const BadFile rows[] = {
      {"bad JSON", R"({"objects": [)", "bad.scene.json: not valid JSON"},
      {"no objects key", R"({"things": []})", "bad.scene.json: expected {\"objects\": [...]}"},
      {"unknown component type", R"({"objects": [{"name": "A", "components": [{"type": "Nope"}]}]})",
       "bad.scene.json: /A: unknown component type 'Nope'"},
      {"unknown field", R"({"objects": [{"name": "A", "components": [{"type": "Probe", "colour": 1}]}]})",
       "bad.scene.json: /A: Probe.colour: no field 'colour' on Probe"},
      {"wrongly typed value", R"({"objects": [{"name": "A", "children": [{"name": "B", "components": [{"type": "Probe", "spawnOnFrame": "x"}]}]}]})",
       "bad.scene.json: /A/B: Probe.spawnOnFrame: expected a whole number, got the string \"x\""},
      {"whole number beyond int", R"({"objects": [{"name": "A", "components": [{"type": "Probe", "spawnOnFrame": 4294967297}]}]})",
       "Probe.spawnOnFrame: expected a whole number within the int range, got the whole number 4294967297"},
      {"negative whole number beyond int", R"({"objects": [{"name": "A", "components": [{"type": "Probe", "spawnOnFrame": -2147483649}]}]})",
       "Probe.spawnOnFrame: expected a whole number within the int range, got the whole number -2147483649"},
      {"whole float beyond int", R"({"objects": [{"name": "A", "components": [{"type": "Probe", "spawnOnFrame": 1e20}]}]})",
       "Probe.spawnOnFrame: expected a whole number within the int range"},
      {"number beyond float", R"({"objects": [{"name": "A", "components": [{"type": "Probe", "delay": -1e300}]}]})",
       "Probe.delay: expected a number within the float range"},
      {"position beyond float", R"({"objects": [{"name": "A", "position": [0, 1e39, 0]}]})", "/A: 'position': expected a number within the float range"},
      {"layer beyond int", R"({"objects": [{"name": "A", "layer": 4294967297}]})", "/A: 'layer': unknown layer"},
      {"bad vector", R"({"objects": [{"name": "A", "position": [1, 2]}]})", "/A: 'position': expected [x, y, z]"},
      {"unknown layer", R"({"objects": [{"name": "A", "layer": "Nowhere"}]})", "/A: 'layer': unknown layer"},
      {"missing name", R"({"objects": [{"tag": "x"}]})", "an object needs a \"name\""},
      {"template cycle", R"({"objects": [{"template": "core/CycleA"}]})", "template instances form a cycle through 'core/CycleA'"},
      {"unknown template", R"({"objects": [{"template": "core/Nothing"}]})", "unknown template 'core/Nothing'"},
      {"path outside templates", R"({"objects": [{"template": "../../etc/passwd"}]})", "bad template name"},
      {"override of a missing child", R"({"objects": [{"template": "core/Spawned", "overrides": {"Nope": {"active": false}}}]})",
       "override names 'Nope'"},
      {"a good file reads", R"({"objects": [{"name": "A", "components": [{"type": "Probe", "target": "/A"}]}]})", ""},
  };
  for (const auto& r : rows) {
    auto res = world.engine().reader().readSceneText(r.json, "bad.scene.json", "Bad", -1);
    // An empty message marks a row that must read. It shows that a Probe and a target path are
    // accepted, so the refusals above come from their faults and not from the set-up.
    if (std::string(r.message).empty()) {
      EXPECT_TRUE(res.scene) << r.what << ": " << res.error;
      continue;
    }
    EXPECT_FALSE(res.scene) << r.what;
    // A substring is enough, so a row may leave out the end of an error, such as the refused value
    // after "unknown layer".
    EXPECT_NE(res.error.find(r.message), std::string::npos) << r.what << ": got \"" << res.error << "\"";
    EXPECT_EQ(res.error.find('\n'), std::string::npos) << r.what;
  }
}

// `n` objects, each the only child of the one before; `inner` is the innermost object.
std::string nested(int n, const std::string& inner = R"({"name": "A"})") {
  std::string s = inner;
  // Wraps from the inside out. The count starts at 1 because `inner` is itself a level: n = 3
  // wraps twice, and n = 1 returns `inner` unchanged.
  for (int i = 1; i < n; ++i) s = R"({"name": "A", "children": [)" + s + "]}";
  return s;
}

std::string pathOfA(int n) {
  std::string p;
  for (int i = 0; i < n; ++i) p += "/A";
  return p;
}

// Two limits meet here: 512 levels of JSON nesting and kMaxObjectDepth objects. n nested objects
// take 2n + 1 JSON levels, counting the outer object and its list, so the "one object deeper" row
// reaches the object limit only while 2 * kMaxObjectDepth + 3 is at most 512.
TEST(SceneReader, DeepTreesAndHugeValuesAreRefusedWithShortMessages) {
  namespace fs = std::filesystem;
  std::string tmpl = (fs::temp_directory_path() / "lapline-deep-XXXXXX").string();
  // mkdtemp writes the final name over the X's in place, so it needs the writable buffer of
  // `tmpl`.
  const std::string assets = mkdtemp(tmpl.data());  // its own: test programs run side by side
  fs::create_directories(assets + "/templates");
  // The stream is a temporary and closes at the end of this statement, so the template is complete
  // on disk before the reader looks for it. The template row puts 39 objects around its 100
  // levels, 139 in all, and needs a kMaxObjectDepth below that.
  std::ofstream(assets + "/templates/Deep.template.json") << nested(100);
  SceneReader reader(assets);
  const int limit = SceneReader::kMaxObjectDepth;
  struct Row {
    const char* what;
    // Owned strings, unlike BadFile's pointers, because these texts are put together at run time
    // and a pointer into a temporary would dangle.
    std::string json;
    std::string message;  // the error must hold it; empty: the file reads
  };
  const std::string deepList = std::string(100000, '[') + std::string(100000, ']');
  // The layer of 500 lists sits inside three more levels, 503 in all. That stays under 512, so the
  // text parses and the layer check itself has to refuse the value and shorten it.
  const std::vector<Row> rows{
      {"objects nested 11,400 deep", R"({"objects": [)" + nested(11400) + "]}",
       "deep.scene.json: lists and objects nest more than 512 levels deep"},
      {"objects as deep as allowed", R"({"objects": [)" + nested(limit) + "]}", ""},
      {"one object deeper", R"({"objects": [)" + nested(limit + 1) + "]}",
       "deep.scene.json: " + pathOfA(limit) + ": objects nest more than " +
           std::to_string(limit) + " levels deep"},
      {"deep through a template", R"({"objects": [)" + nested(40, R"({"template": "Deep"})") + "]}",
       "Deep.template.json: /A/A"},
      {"a layer nested 100,000 lists deep", R"({"objects": [{"name": "A", "layer": )" + deepList + "}]}",
       "nest more than 512 levels deep"},
      {"a layer nested 500 lists deep",
       R"({"objects": [{"name": "A", "layer": )" + std::string(500, '[') + std::string(500, ']') + "}]}",
       "'layer': unknown layer [[[[[["},
      {"a layer of a million characters", R"({"objects": [{"name": "A", "layer": ")" + std::string(1000000, 'x') + "\"}]}",
       "'layer': unknown layer \"xxxxxxxx"},
  };
  for (const Row& r : rows) {
    // Adds the row's name to each failure in this pass, so the checks below need not print it.
    SCOPED_TRACE(r.what);
    auto res = reader.readSceneText(r.json, "deep.scene.json", "Deep", -1);
    if (r.message.empty()) {
      EXPECT_TRUE(res.scene) << res.error;
      continue;
    }
    ASSERT_FALSE(res.scene);
    EXPECT_NE(res.error.find(r.message), std::string::npos) << res.error.substr(0, 400);
    // A depth error may spell out the whole object path, two characters a level, so it is exempt
    // from the length limit. The other errors must stay short even when the value is a million
    // characters long.
    if (res.error.find("levels deep") == std::string::npos) {
      EXPECT_LT(res.error.size(), 200u) << res.error.substr(0, 400);
    }
  }
  fs::remove_all(assets);
}

// One fault must not hide the next: not within a component, between the components of an object,
// or among its children. The errors come in file order, a nameless child is reported under its
// parent's path, and the valid object D adds no line.
TEST(SceneReader, EveryErrorOfAFileIsReportedInOneGo) {
  TestWorld world;
  auto res = world.engine().reader().readSceneText(R"({"objects": [
    {"name": "A", "components": [{"type": "Probe", "colour": 1, "spawnOnFrame": "x"}]},
    {"name": "B", "layer": "Nowhere"},
    {"name": "C", "components": [{"type": "Nope"}, {"type": "Probe", "delay": 1e300}],
     "children": [{"tag": "x"}, {"template": "core/Nothing"}]},
    {"name": "D", "components": [{"type": "Probe", "id": "fine"}]}]})",
                                                   "many.scene.json", "Many", -1);
  EXPECT_FALSE(res.scene);
  const std::string want =
      "many.scene.json: /A: Probe.colour: no field 'colour' on Probe\n"
      "many.scene.json: /A: Probe.spawnOnFrame: expected a whole number, got the string \"x\"\n"
      "many.scene.json: /B: 'layer': unknown layer \"Nowhere\"\n"
      "many.scene.json: /C: unknown component type 'Nope'\n"
      "many.scene.json: /C: Probe.delay: expected a number within the float range, got the number 1e+300\n"
      "many.scene.json: /C: an object needs a \"name\"\n"
      "many.scene.json: /C: unknown template 'core/Nothing'";
  // Both texts are cut at the first " (no ", so a remark that starts that way may follow the last
  // error without being compared. Where it is absent, find gives npos and substr keeps the whole
  // text.
  EXPECT_EQ(res.error.substr(0, res.error.find(" (no ")), want.substr(0, want.find(" (no ")));
  // Six newlines separate seven errors. This counts over the uncut text, so it also catches an
  // extra line that the cut above would hide.
  EXPECT_EQ(std::count(res.error.begin(), res.error.end(), '\n'), 6) << res.error;
}

TEST(SceneReader, ANumberOutsideItsFieldsRangeIsAWarningNamingFileObjectFieldAndValue) {
  TestWorld world;
  world.loadText(R"({"objects": [
    {"name": "Crate", "components": [{"type": "RigidBody", "mass": -5}, {"type": "SphereCollider", "radius": 0}]},
    {"name": "Car", "components": [{"type": "RigidBody"}, {"type": "CarController", "maxSteerAngle": 120, "gears": 5}]}]})",
                 "Range");
  // The warning takes its file name from the scene name given to loadText, and the value is loaded
  // unchanged, as the last check of this test confirms with a mass of -5.
  EXPECT_TRUE(world.loggedContaining("Range.scene.json: /Crate: RigidBody.mass is -5 kg, which is not at least 0 kg; it is kept as written"));
  EXPECT_TRUE(world.loggedContaining("/Car: CarController.maxSteerAngle is 120 degrees, which is not 0 to 90 degrees"));
  EXPECT_EQ(world.countContaining("kept as written"), 2);  // the radius of 0 and the gears are fine
  EXPECT_FLOAT_EQ(world.scene().find("/Crate")->getComponent<RigidBody>()->mass, -5.0f);
}

TEST(SceneReader, RefusedRuntimeLoadKeepsTheCurrentScene) {
  TestWorld world;
  world.loadText(R"({"objects": [{"name": "Keep"}]})");
  std::string bad = testing::TempDir() + "/broken.scene.json";
  FILE* f = std::fopen(bad.c_str(), "w");
  std::fputs("{\"objects\": [{\"name\": 3}]}", f);
  // Closing flushes the text, so it must come before the load or the engine could find an empty
  // file.
  std::fclose(f);
  world.engine().loadScene(bad);
  // Runs a frame before checking, so that a load put off until the frame has had its chance to
  // replace the scene.
  world.frames(1);
  EXPECT_NE(world.scene().find("/Keep"), nullptr);
  EXPECT_TRUE(world.loggedContaining("scene load refused"));
}

TEST(SceneReader, AmbiguousPathWarnsAndTakesTheFirst) {
  TestWorld world;
  world.loadText(R"({"objects": [
    {"name": "Twin", "children": [{"name": "X"}]}, {"name": "Twin"},
    {"name": "User", "components": [{"type": "Probe", "target": "/Twin/X"}]}]})");
  // The count is of the objects sharing the name at the unclear step of the path. Only the first
  // Twin has an X, so the target can resolve only through that one.
  EXPECT_TRUE(world.loggedContaining("is ambiguous: 2 objects are named 'Twin'"));
  EXPECT_EQ(world.scene().find("/User")->getComponent<test::Probe>()->target.get(), world.scene().find("/Twin/X"));
}

}  // namespace
