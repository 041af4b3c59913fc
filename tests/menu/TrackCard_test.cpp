// The track cards read the catalog through the platform's JSON file reading: a damaged catalog
// is one clear error naming the file, never a crash, and a sound one gives each track's entry.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "menu/TrackCard.h"
#include "support/TestWorld.h"

namespace lapline {
namespace {

namespace fs = std::filesystem;

TEST(TrackCardTest, TheCatalogIsReadOrRefusedNamingTheFile) {
  std::string tmpl = (fs::temp_directory_path() / "lapline-catalog-XXXXXX").string();
  const std::string assets = mkdtemp(tmpl.data());
  fs::create_directories(assets + "/tracks");
  const std::string file = assets + "/tracks/catalog.json";
  struct Row {
    const char* what;
    std::string text;  // empty: no file
    std::string error;  // empty: track 2 is read
  };
  const std::vector<Row> rows{
      {"a sound catalog", R"({"tracks": [{"buildIndex": 2, "name": "Red Canyon", "length": 1702, "outline": [[0, 1], [1, 0]]}]})", ""},
      {"no file", "", file + ": cannot be read"},
      {"cut short", R"({"tracks": [{"buildIndex": 2, )", file + ": not valid JSON: "},
      {"not the catalog's shape", R"({"cars": []})", file + ": expected {\"tracks\": [...]}"},
      {"nested past the limit", std::string(600, '[') + std::string(600, ']'), file + ": lists and objects nest more than 512"},
      {"no such track", R"({"tracks": [{"buildIndex": 3}]})", file + ": no track 2"},
  };
  test::TestWorld w(assets);
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    fs::remove(file);
    if (!r.text.empty()) std::ofstream(file) << r.text;
    TrackCard::forgetCatalog();
    std::string error;
    std::optional<TrackCard::Entry> e = TrackCard::entry(2, error);
    if (r.error.empty()) {
      ASSERT_TRUE(e) << error;
      EXPECT_EQ(e->name, "Red Canyon");
      EXPECT_EQ(e->length, 1702);
      EXPECT_EQ(e->outline.size(), 2u);
    } else {
      EXPECT_FALSE(e);
      EXPECT_EQ(error.substr(0, r.error.size()), r.error);
    }
  }
  TrackCard::forgetCatalog();
  fs::remove_all(assets);
}

}  // namespace
}  // namespace lapline
