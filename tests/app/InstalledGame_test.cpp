// The game moved out of its build tree, as an install leaves it: it starts from its own
// folder's share/, and refuses a missing, incomplete or other version's assets folder with
// one message and exit code 2.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>

#include "app/RaceCommandRun.h"
#include "platform/system/GameVersion.h"
#include "support/TempDir.h"

namespace lapline::test {
namespace {
namespace fs = std::filesystem;

// A prefix of its own with a copy of the game in bin/; its share/ is laid out per test row.
struct Prefix {
  TempDir dir{"lapline-installed"};
  const fs::path root = dir.path;
  Prefix() {
    fs::create_directories(root / "bin");
    fs::copy_file(LAPLINE_BINARY, root / "bin" / "lapline");
  }
  // The source tree's assets at `rel` under the prefix (each top folder linked, the scenes
  // copied so a row can take one away), with a stamp of `version`.
  fs::path lay(const std::string& rel, const std::string& version) {
    std::error_code ec;
    fs::remove_all(root / "share", ec);
    const fs::path dir = root / rel;
    fs::create_directories(dir);
    for (const auto& e : fs::directory_iterator(LAPLINE_DEFAULT_ASSETS)) {
      if (e.path().filename() == "scenes") fs::copy(e.path(), dir / "scenes", fs::copy_options::recursive);
      else fs::create_directory_symlink(e.path(), dir / e.path().filename());
    }
    std::ofstream(dir / "version") << version << "\n";
    return dir;
  }
  // The game, out of any build tree, with no data folder of a player and no other install.
  CommandResult start(const std::string& args) const {
    return runCommand("XDG_DATA_DIRS=" + (root / "nowhere").string() + " " + (root / "bin" / "lapline").string() + " " + args);
  }
};

TEST(InstalledGame, StartsFromItsOwnFolderAndRefusesAssetsItCannotUse) {
  Prefix p;
  const std::string v = GameVersion::text();
  EXPECT_EQ(p.start("--version").output, "lapline " + v + "\n");

  struct Row {
    const char* layout;
    std::function<void(const fs::path&)> spoil;  // what is wrong with the folder; null: nothing
    int code;
    std::string said;
  };
  const std::vector<Row> rows{
      {"share/lapline", nullptr, 0, ""},  // a cmake --install prefix
      {"share/games/lapline", nullptr, 0, ""},  // Debian's games, from /usr/games
      {"share/lapline", [](const fs::path& d) { std::ofstream(d / "version") << "0.0.9\n"; }, 2,
       "/share/lapline/version says version 0.0.9: "},
      {"share/lapline", [](const fs::path& d) { fs::remove(d / "scenes" / "track3.scene.json"); }, 2,
       "is incomplete: scenes/track3.scene.json is missing (Lapline " + v + " expects"},
      {"share/lapline", [](const fs::path& d) { fs::remove_all(d); }, 2,
       "no assets folder found (looked in " + (p.root / "share/games/lapline").string() + ", " +
           (p.root / "share/lapline").string()},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(std::string(r.layout) + " " + r.said);
    const fs::path dir = p.lay(r.layout, v);
    if (r.spoil) r.spoil(dir);
    const CommandResult c = p.start("--headless --frames 2");
    EXPECT_EQ(c.code, r.code) << c.output;
    if (!r.said.empty()) {
      EXPECT_NE(c.output.find(r.said), std::string::npos) << c.output;
      EXPECT_EQ(std::count(c.output.begin(), c.output.end(), '\n'), 1) << "one message: " << c.output;
    }
  }
}

}  // namespace
}  // namespace lapline::test
