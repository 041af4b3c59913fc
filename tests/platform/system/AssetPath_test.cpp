// Where the game finds its assets: the places it looks for an executable wherever it is
// installed, and the one message for a folder that is missing, incomplete or another version's.
#include "platform/system/AssetPath.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/system/GameVersion.h"
#include "support/TempDir.h"

namespace lapline {
namespace {
namespace fs = std::filesystem;

using Place = AssetPath::Place;

using test::TempDir;

// A small assets folder: a scene list of two scenes, both there, and a stamp when given.
fs::path makeAssets(const fs::path& dir, const std::string& stamp) {
  fs::create_directories(dir / "scenes");
  // File names in the list are relative to the scenes folder, which is why a lost track is later
  // reported as scenes/track1.scene.json.
  std::ofstream(dir / "scenes" / "scenes.json")
      << R"({"scenes": [{"name": "Menu", "file": "menu.scene.json"}, {"name": "Track1", "file": "track1.scene.json"}]})";
  std::ofstream(dir / "scenes" / "menu.scene.json") << R"({"objects": []})";
  std::ofstream(dir / "scenes" / "track1.scene.json") << R"({"objects": []})";
  // An empty stamp writes no file at all, a different case from a wrong version. The newline must
  // not reach the messages: a stamp of 0.0.9 is quoted with the colon straight after it.
  if (!stamp.empty()) std::ofstream(dir / AssetPath::kStampFile) << stamp << "\n";
  return dir;
}

TEST(AssetPath, LooksBesideTheExecutableAsInstalledThenInTheDataDirs) {
  // The executable's folder gives the prefix: /usr/games leads to /usr/share. The empty list then
  // adds its two default folders with two places each, so /usr/share appears twice; duplicates are
  // kept.
  const std::vector<Place> debian = AssetPath::searchPlaces("/usr/games/lapline", "");
  const std::vector<Place> want{
      {"/usr/share/games/lapline", true},       {"/usr/share/lapline", true},
      {"/usr/local/share/games/lapline", true}, {"/usr/local/share/lapline", true},
      {"/usr/share/games/lapline", true},       {"/usr/share/lapline", true},
  };
  EXPECT_EQ(debian, want) << "Debian's games; an empty $XDG_DATA_DIRS is /usr/local/share:/usr/share";

  // A prefix of cmake --install, and relative or empty entries of the list skipped.
  const std::vector<Place> prefix = AssetPath::searchPlaces("/opt/lapline/bin/lapline", "/srv/data:relative::/x/");
  // Two places under the executable's prefix, then two each for /srv/data and /x/ make six. The
  // trailing slash of /x/ is not doubled in the joined path.
  ASSERT_EQ(prefix.size(), 6u);
  EXPECT_EQ(prefix[0].dir, "/opt/lapline/share/games/lapline");
  EXPECT_EQ(prefix[1].dir, "/opt/lapline/share/lapline");
  EXPECT_EQ(prefix[2].dir, "/srv/data/games/lapline");
  EXPECT_EQ(prefix[5].dir, "/x/lapline");

  // A build tree: the marker beside the binary names the source tree, which has no stamp.
  TempDir t;
  fs::create_directories(t.path / "build");
  std::ofstream(t.path / "build" / AssetPath::kBuildTreeMarker) << "/src/lapline/assets\n";
  const std::vector<Place> built = AssetPath::searchPlaces((t.path / "build" / "lapline").string(), "/usr/share");
  // Two places from the executable's prefix, one from the marker and two from /usr/share make
  // five. The marker's place comes before the data folders, so a build tree's own assets win over
  // a copy found there.
  ASSERT_EQ(built.size(), 5u);
  EXPECT_EQ(built[2], (Place{"/src/lapline/assets", false}));
  EXPECT_EQ(built[3].dir, "/usr/share/games/lapline");
}

TEST(AssetPath, AFolderThatIsMissingIncompleteOrAnotherVersionsIsOneMessageNamingTheFile) {
  TempDir t;
  // Taken from the build under test so that the expected messages survive a version bump; 0.0.9
  // only has to differ from it.
  const std::string v = GameVersion::text();
  const fs::path good = makeAssets(t.path / "good", v);
  const fs::path old = makeAssets(t.path / "old", "0.0.9");
  const fs::path unstamped = makeAssets(t.path / "unstamped", "");
  const fs::path noScene = makeAssets(t.path / "noscene", v);
  fs::remove(noScene / "scenes" / "track1.scene.json");
  const fs::path noList = makeAssets(t.path / "nolist", v);
  fs::remove(noList / "scenes" / "scenes.json");
  struct Row {
    std::string dir;
    // Whether a stamp is required: the unstamped folder passes with false and fails with true.
    bool stamped;
    std::string said;  // empty: the folder serves
  };
  const Row rows[] = {
      {good.string(), true, ""},
      {unstamped.string(), false, ""},  // a source tree
      {(t.path / "none").string(), true, "the assets folder " + (t.path / "none").string() + " does not exist"},
      {old.string(), true, (old / "version").string() + " says version 0.0.9: " + old.string() +
                               " holds the assets of another version, and this is Lapline " + v},
      {old.string(), false, "says version 0.0.9"},  // a stamp, where there is one, always counts
      {unstamped.string(), true, (unstamped / "version").string() + " is missing"},
      {noScene.string(), true, "the assets folder " + noScene.string() +
                                   " is incomplete: scenes/track1.scene.json is missing (Lapline " + v + " expects"},
      {noList.string(), true, "scenes/scenes.json is missing (Lapline " + v + " expects it)"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.dir);
    const std::string err = AssetPath::check({r.dir, r.stamped});
    if (r.said.empty()) {
      EXPECT_EQ(err, "");
    } else {
      // A fragment is enough here, since several rows give only part of the message; a folder that
      // serves must give exactly nothing.
      EXPECT_NE(err.find(r.said), std::string::npos) << err;
    }
  }
}

TEST(AssetPath, TheFirstFolderThatExistsDecidesAndAGivenOneOverridesTheSearch) {
  TempDir t;
  const fs::path good = makeAssets(t.path / "good", GameVersion::text());
  const fs::path old = makeAssets(t.path / "old", "0.0.9");
  const std::string none = (t.path / "none").string();
  std::string dir;
  EXPECT_EQ(AssetPath::locate("", {{none, true}, {good.string(), true}, {old.string(), true}}, dir), "");
  EXPECT_EQ(dir, good.string()) << "a place that does not exist is passed over";

  // Emptied so that the check below shows a refusal leaves dir unset, not still holding the path
  // found a moment ago.
  dir.clear();
  const std::string err = AssetPath::locate("", {{old.string(), true}, {good.string(), true}}, dir);
  EXPECT_NE(err.find("says version 0.0.9"), std::string::npos) << "another version's folder is refused, not passed over: " << err;
  EXPECT_EQ(dir, "");

  // The listed place would be refused for its version, so success here shows that the given folder
  // decides.
  EXPECT_EQ(AssetPath::locate(good.string(), {{old.string(), true}}, dir), "");
  EXPECT_EQ(dir, good.string());
  // A given folder that is missing is an error even though the list holds a usable one; there is
  // no falling back.
  EXPECT_EQ(AssetPath::locate(none, {{good.string(), true}}, dir), "--assets " + none + ": the assets folder " + none + " does not exist");

  // Neither path exists, so nothing decides and the message lists both places in search order.
  EXPECT_EQ(AssetPath::locate("", {{none, true}, {none + "2", true}}, dir),
            "no assets folder found (looked in " + none + ", " + none + "2); reinstall the game or give its assets with --assets DIR");
}

}  // namespace
}  // namespace lapline
