/*
 * Checks the size-limited file reader directly, then through the loaders of themes, settings,
 * scenes and materials. A read gives either the whole content or nothing plus a reason, and a
 * separate check gives the same reasons as plain text. The later tests put one unsuitable kind of
 * file after another where a small regular file belongs and pair the kinds by index with the
 * expected reasons, so those lists must keep the order in which the kinds are supplied.
 */
#include "platform/system/FileBytes.h"

#include <gtest/gtest.h>

#include <functional>

#include "platform/render/Materials.h"
#include "platform/scene/GameConfig.h"
#include "platform/scene/SceneList.h"
#include "platform/scene/SceneReader.h"
#include "platform/ui/UiTheme.h"
#include "support/HostileFiles.h"
#include "support/TestWorld.h"

namespace lapline {
namespace {

TEST(FileBytesTest, ARegularFileIsReadWholeUpToItsLimit) {
  test::TempFolder dir;
  const std::string f = dir.at("ten.bin");
  test::writeText(f, std::string("0123456789"));
  std::string why;
  EXPECT_EQ(FileBytes::read(f, 10, &why), "0123456789");
  // The limit is inclusive: ten bytes pass at 10 and are refused at 9, with no partial content
  // returned.
  EXPECT_EQ(FileBytes::read(f, 9, &why), std::nullopt);
  EXPECT_EQ(why, "larger than 9 bytes");
  EXPECT_EQ(FileBytes::checkRegular(f, 10), "");
  EXPECT_EQ(FileBytes::checkRegular(f, 9), "larger than 9 bytes");
  test::writeText(f, "");
  // An empty file is a success holding an empty string, distinct from the nullopt of a refusal.
  EXPECT_EQ(FileBytes::read(f, 10), "");
  // Past one piece of reading, byte for byte.
  std::string big(3'000'001, 'x');
  // Every 997th byte gets the low byte of its index (0, 229, 202, ...), so a piece lost, repeated
  // or put out of order would not compare equal.
  for (size_t i = 0; i < big.size(); i += 997) big[i] = char(i);
  test::writeText(f, big);
  EXPECT_EQ(FileBytes::read(f, big.size()), big);
}

// Each is refused at once with its kind named: nothing waits on a pipe, nothing reads a device
// without end, nothing allocates a sparse file's size.
TEST(FileBytesTest, AnythingButASmallRegularFileIsRefusedByKind) {
  test::TempFolder dir;
  const std::vector<std::pair<const char*, const char*>> want = {
      {"a folder", "a folder, not a file"},
      {"a named pipe", "a named pipe, not a regular file"},
      {"a link to /dev/zero", "a device, not a regular file"},
      {"a sparse 40 GB file", "larger than 1048576 bytes"},
  };
  const auto kinds = test::hostileFiles();
  ASSERT_EQ(kinds.size(), want.size());
  for (size_t i = 0; i < kinds.size(); ++i) {
    const std::string f = dir.at("file");
    kinds[i].make(f);
    std::string why;
    // The limit of 1u << 20 is the 1048576 quoted for the sparse file.
    EXPECT_EQ(FileBytes::read(f, 1u << 20, &why), std::nullopt) << kinds[i].what;
    EXPECT_EQ(why, want[i].second) << kinds[i].what;
    EXPECT_EQ(FileBytes::checkRegular(f, 1u << 20), want[i].second) << kinds[i].what;
  }
  std::string why;
  EXPECT_EQ(FileBytes::read(dir.at("missing"), 10, &why), std::nullopt);
  EXPECT_EQ(why, "no such file");
}

// Every reader of the game's settings, scenes and tables refuses each kind by the file's name,
// at once, and goes on as it does for a missing file (the built-in theme, no scene, ...).
TEST(FileBytesTest, EveryReaderRefusesWhatIsNotASmallRegularFileByName) {
  test::TempFolder dir;
  test::TestWorld world;
  struct Reader {
    const char* what;
    std::string file;
    std::function<std::string(const std::string& file)> read;  // the error, or what was logged
  };
  const std::string assets = dir.at("assets");
  const std::vector<Reader> readers = {
      {"the theme", dir.at("theme.json"), [](const std::string& f) { return UiTheme::load(f); }},
      {"the game config", dir.at("game.json"), [](const std::string& f) { return GameConfig::load(f); }},
      {"the scene list", dir.at("scenes.json"), [](const std::string& f) { SceneList l; return l.load(f); }},
      {"a scene", dir.at("one.scene.json"), [&](const std::string& f) { return SceneReader(assets).readScene(f, "one", 1).error; }},
      {"a template", assets + "/templates/car.template.json", [&](const std::string&) {
         // The path is not passed in: the scene text asks for the template car, which is looked up
         // under assets at the path this row names. The error must still name that file.
         return SceneReader(assets).readSceneText(R"({"objects": [{"template": "car"}]})", "t.scene.json", "t", 1).error;
       }},
      {"a material table", assets + "/config/materials.json", [&](const std::string&) {
         std::string all;
         for (const std::string& e : MaterialTable::load(assets)) all += e;
         return all;
       }},
  };
  // Matched to the kinds by index. The last one stops before the number, so it holds whatever
  // limit a reader uses.
  const std::vector<std::string> reasons = {"a folder, not a file", "a named pipe, not a regular file",
                                            "a device, not a regular file", "larger than"};
  const auto kinds = test::hostileFiles();
  for (const Reader& r : readers)
    for (size_t k = 0; k < kinds.size(); ++k) {
      kinds[k].make(r.file);
      const std::string said = r.read(r.file);
      EXPECT_NE(said.find(r.file), std::string::npos) << r.what << " as " << kinds[k].what << ": " << said;
      EXPECT_NE(said.find(reasons[k]), std::string::npos) << r.what << " as " << kinds[k].what << ": " << said;
      std::error_code ec;
      // Clears the path for the next kind; the error_code overload keeps a failed removal from
      // throwing.
      std::filesystem::remove_all(r.file, ec);
    }
  // The current theme is set through a static call and would outlive this test, so a default one
  // is put back for tests that follow in the same process.
  UiTheme::setCurrent(UiTheme{});
}

}  // namespace
}  // namespace lapline
