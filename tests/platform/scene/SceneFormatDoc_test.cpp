// Every JSON example of docs/scene-format.md loads as it stands (its explaining comments left
// out), so the page cannot drift from the reader: a renamed field or type fails here.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/scene/Scene.h"
#include "support/TestWorld.h"

namespace lapline {
namespace {

namespace fs = std::filesystem;

struct Example {
  int line = 0;          // of the opening fence, for messages
  std::string file;      // the file the line above names (`assets/templates/X.template.json`:), if any
  std::vector<Json> values;
};

// A block is one JSON value, or one value a line (the page's list of bindings).
std::vector<Json> parseBlock(const std::string& text) {
  try {
    return {Json::parse(text, nullptr, true, true)};
  } catch (const Json::exception&) {
  }
  std::vector<Json> lines;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);)
    if (l.find_first_not_of(" \t") != std::string::npos) lines.push_back(Json::parse(l, nullptr, true, true));
  return lines;
}

std::vector<Example> jsonExamples(const std::string& path) {
  std::ifstream in(path);
  std::vector<Example> out;
  std::string line, previous, above;
  int n = 0;
  while (std::getline(in, line)) {
    ++n;
    if (line == "```json") {
      Example e;
      e.line = n;
      if (above.size() > 3 && above.front() == '`' && above.ends_with("`:")) e.file = above.substr(1, above.size() - 3);
      std::string text;
      while (std::getline(in, line) && line != "```") {
        ++n;
        text += line + "\n";
      }
      ++n;
      e.values = parseBlock(text);
      out.push_back(std::move(e));
    }
    if (!line.empty()) above = line;
  }
  return out;
}

std::string sceneOf(const Json& objects) { return Json{{"objects", objects}}.dump(); }

// A refused load has failed the test already (with the reader's message); the next example
// is still tried.
void load(test::TestWorld& w, const std::string& scene) {
  try {
    w.loadText(scene);
  } catch (const std::runtime_error&) {
  }
}

class SceneFormatDocTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string tmpl = (fs::temp_directory_path() / "lapline-docs-XXXXXX").string();
    assets_ = mkdtemp(tmpl.data());
    // The game's assets, with the page's own templates beside the game's.
    const fs::path real = LAPLINE_DEFAULT_ASSETS;
    for (const auto& entry : fs::directory_iterator(real))
      if (entry.path().filename() != "templates") fs::create_directory_symlink(entry.path(), fs::path(assets_) / entry.path().filename());
    fs::create_directories(fs::path(assets_) / "templates");
    for (const auto& entry : fs::directory_iterator(real / "templates"))
      fs::create_directory_symlink(entry.path(), fs::path(assets_) / "templates" / entry.path().filename());
  }
  void TearDown() override { fs::remove_all(assets_); }

  std::string assets_;
};

TEST_F(SceneFormatDocTest, EveryJsonExampleOfThePageLoads) {
  std::vector<Example> examples = jsonExamples(std::string(LAPLINE_SOURCE_DIR) + "/docs/scene-format.md");
  ASSERT_GE(examples.size(), 6u);
  // Templates first: the page's scenes name them.
  for (const Example& e : examples)
    if (e.file.starts_with("assets/templates/")) {
      const fs::path to = fs::path(assets_) / e.file.substr(std::string("assets/").size());
      fs::create_directories(to.parent_path());
      std::ofstream(to) << e.values.at(0).dump();
    }
  test::TestWorld w(assets_);
  int loaded = 0;
  for (const Example& e : examples) {
    SCOPED_TRACE("the example at docs/scene-format.md:" + std::to_string(e.line));
    ASSERT_FALSE(e.values.empty());
    const int errorsBefore = w.errorCount();
    for (const Json& v : e.values) {
      if (e.file.starts_with("assets/templates/")) {
        // Held by the scene that creates it.
      } else if (v.contains("scenes")) {
        const std::string list = assets_ + "/scenes-example.json";
        std::ofstream(list) << v.dump();
        EXPECT_EQ(w.engine().sceneList().load(list), "");
      } else if (v.contains("objects")) {
        load(w, v.dump());
      } else if (v.contains("op")) {
        Json button = {{"type", "Button"}, {"onClick", Json::array({v})}};
        load(w, sceneOf(Json::array({{{"name", "Example"}, {"components", Json::array({button})}}})));
      } else if (v.contains("type")) {
        load(w, sceneOf(Json::array({{{"name", "Example"}, {"components", Json::array({v})}}})));
      } else {
        load(w, sceneOf(Json::array({v})));
      }
      ++loaded;
    }
    EXPECT_EQ(w.errorCount(), errorsBefore);
  }
  EXPECT_GE(loaded, 8);
}

}  // namespace
}  // namespace lapline
