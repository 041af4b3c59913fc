// GL programs kept between starts as the driver's binaries: a warm start draws the same picture
// from them, a damaged or foreign file is refused and replaced, and a folder that cannot be
// written costs a warning, never a program.
#include "platform/render/gl/ProgramCache.h"

#include <epoxy/gl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "platform/core/Fnv1a.h"
#include "platform/render/Materials.h"
#include "platform/render/gl/GlWork.h"
#include "platform/render/gl/Programs.h"
#include "platform/render/gl/Renderer.h"
#include "platform/render/gl/Shaders.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"
#include "platform/window/GlWindow.h"
#include "support/HiddenWindow.h"
#include "support/HostileFiles.h"
#include "support/TestWorld.h"

namespace lapline {
namespace {

namespace fs = std::filesystem;
using gl::ProgramCache;

// Runs on a hidden 64 by 48 window, which supplies the GL context that building programs needs.
class ProgramCacheTest : public test::HiddenWindowTest<64, 48> {
 protected:
  void SetUp() override {
    HiddenWindowTest::SetUp();
    // A skip in the base SetUp returns only from that function, so without this check the GL calls
    // below would run with no context.
    if (IsSkipped()) return;
    GLint formats = 0;
    glGetIntegerv(GL_NUM_PROGRAM_BINARY_FORMATS, &formats);
    if (formats <= 0) GTEST_SKIP() << "this GL keeps no program binaries";
    // The process id keeps parallel test processes apart. Tests in one process share the name,
    // which is why the folder is emptied next.
    folder_ = fs::temp_directory_path() / ("lapline-programs-test-" + std::to_string(::getpid()));
    fs::remove_all(folder_);
    ProgramCache::setFolder(folder_.string());
  }
  void TearDown() override {
    // Turned off before the folder goes, so nothing later in this process stores into it. TearDown
    // runs after a skipped SetUp as well, when folder_ may still be empty; the error code keeps
    // the removal from throwing.
    ProgramCache::setFolder("");
    std::error_code ec;
    fs::remove_all(folder_, ec);
  }

  // The sky program: built through the cache, as the renderer builds it.
  static unsigned buildSky() {
    // Goes through the cache, so it may load a stored binary or compile and store a new one. The
    // caller owns the returned program and deletes it.
    std::string err;
    unsigned id = gl::buildProgram(*gl::findShaderProgram("sky"), gl::GlslDialect::Core330, err);
    EXPECT_NE(id, 0u) << err;
    return id;
  }
  // The file is found from the text of both shader stages, so the dialect here has to match
  // buildSky() or the path would belong to another program.
  static std::string skyFile() {
    const auto& sky = *gl::findShaderProgram("sky");
    return ProgramCache::fileFor(gl::shaderText(sky.vertex, gl::GlslDialect::Core330, false),
                                 gl::shaderText(sky.fragment, gl::GlslDialect::Core330, true));
  }
  // A file that cannot be opened reads as an empty string.
  static std::string readAll(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  static void writeAll(const std::string& file, const std::string& bytes) {
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
  }

  fs::path folder_;
};

TEST_F(ProgramCacheTest, AWarmStartDrawsTheSamePictureFromTheCachedPrograms) {
  test::TestWorld w;
  w.loadText(R"({"objects": [
    {"name": "Cam", "tag": "MainCamera", "position": [0, 1, -4], "components": [{"type": "Camera"}]},
    {"name": "Sun", "rotation": [50, 30, 0], "components": [{"type": "Light"}]},
    {"name": "Box", "rotation": [20, 30, 0], "components": [{"type": "MeshRenderer", "mesh": "cube"}]}
  ]})");
  auto picture = [&] {
    std::string err;
    auto r = gl::Renderer::create(LAPLINE_FIXTURES, err);
    EXPECT_TRUE(r) << err;
    if (!r) return std::vector<uint8_t>{};
    r->renderFrame(&w.scene(), 64, 48);
    int pw = 0, ph = 0;
    return r->readFrame(pw, ph);
  };
  const std::vector<uint8_t> cold = picture();
  EXPECT_GT(ProgramCache::counts().stored, 2);
  EXPECT_EQ(ProgramCache::counts().loaded, 0);
  const int stored = ProgramCache::counts().stored;
  const std::vector<uint8_t> warm = picture();
  // Every program it builds is loaded, none compiled: the start-up's and those the scene drew
  // with the first time (not the variants it could have asked for and did not).
  EXPECT_GT(ProgramCache::counts().loaded, 2);
  EXPECT_LE(ProgramCache::counts().loaded, stored);
  EXPECT_EQ(ProgramCache::counts().stored, stored);
  EXPECT_EQ(ProgramCache::counts().refused, 0);
  EXPECT_TRUE(cold == warm);
}

// A first start builds the programs any scene may want behind the menu, one a frame, into the
// cache; a later start's scene loads them all from it.
TEST_F(ProgramCacheTest, BuildingAheadFillsTheCacheOneProgramAFrame) {
  std::string err;
  auto r = gl::Renderer::create(LAPLINE_FIXTURES, err);
  ASSERT_TRUE(r) << err;
  const int atStart = ProgramCache::counts().stored;
  const size_t variants = gl::Programs::everyVariant().size();
  size_t calls = 0;
  for (int stored = atStart; r->buildOneAhead(); ++calls) {
    EXPECT_EQ(ProgramCache::counts().stored, stored + 1) << "one program a call, no more";
    stored = ProgramCache::counts().stored;
    ASSERT_LE(calls, variants);
  }
  EXPECT_EQ(ProgramCache::counts().stored, atStart + static_cast<int>(calls));
  EXPECT_EQ(calls, variants) << "every variant (none was in the cache but the start-up's)";
  EXPECT_FALSE(r->buildOneAhead()) << "nothing is left";

  // A later start: its scene loads every program it builds.
  ProgramCache::setFolder(folder_.string());  // counts from zero
  test::TestWorld w;
  w.loadText(R"({"objects": [
    {"name": "Cam", "tag": "MainCamera", "position": [0, 1, -4], "components": [{"type": "Camera"}]},
    {"name": "Sun", "rotation": [50, 30, 0], "components": [{"type": "Light"}]},
    {"name": "Box", "components": [{"type": "MeshRenderer", "mesh": "cube"}]},
    {"name": "Lamp", "active": false, "components": [{"type": "Light", "kind": "Point"}]}
  ]})");
  auto later = gl::Renderer::create(LAPLINE_FIXTURES, err);
  ASSERT_TRUE(later) << err;
  later->renderFrame(&w.scene(), 64, 48);
  EXPECT_GT(ProgramCache::counts().loaded, 4);
  EXPECT_EQ(ProgramCache::counts().stored, 0) << "nothing compiled";
  EXPECT_FALSE(later->buildOneAhead());
}

// A scene's next load builds the variants its loads drew with, not every one its materials could
// ask for; one it meets later is built once in the frame and known from then on.
TEST_F(ProgramCacheTest, ASceneBuildsWhatItsEarlierLoadsDrewWith) {
  MaterialTable::clear();
  MaterialTable::loadText(R"({"coat": {"baseColor": [0.8, 0.1, 0.1, 1], "clearcoat": 1}})", "test");
  test::TestWorld w;
  auto load = [&](const char* name) -> Scene& {
    return w.loadText(R"({"objects": [
      {"name": "Cam", "tag": "MainCamera", "position": [0, 1, -4], "components": [{"type": "Camera"}]},
      {"name": "Box", "components": [{"type": "MeshRenderer", "mesh": "cube"}]},
      {"name": "Coated", "active": false, "position": [2, 0, 0], "components": [{"type": "MeshRenderer", "mesh": "cube", "material": "coat"}]}
    ]})", name);
  };
  std::string err;
  auto r = gl::Renderer::create(LAPLINE_FIXTURES, err);
  ASSERT_TRUE(r) << err;
  auto draw = [&](Scene& s) {
    r->renderFrame(&s, 64, 48);
    return r->stats().variants;
  };
  const int everything = draw(load("A"));  // never drawn before: every variant it can ask for
  draw(load("B"));
  const int drawnWith = draw(load("A"));
  EXPECT_LT(drawnWith, everything) << "the hidden coated box's variants wait";
  Scene& a = w.scene();
  const int inFrames = gl::glWork().programsInFrame;
  a.find("/Coated")->setActive(true);
  EXPECT_GT(draw(a), drawnWith);
  EXPECT_EQ(gl::glWork().programsInFrame, inFrames + 1) << "built once, when first drawn";
  draw(load("B"));
  Scene& again = load("A");
  again.find("/Coated")->setActive(true);
  draw(again);
  EXPECT_EQ(gl::glWork().programsInFrame, inFrames + 1) << "known since, so built with the load";
  MaterialTable::clear();
}

TEST_F(ProgramCacheTest, ADamagedOrForeignFileIsRefusedAndWrittenAgain) {
  glDeleteProgram(buildSky());
  const std::string good = readAll(skyFile());
  ASSERT_GT(good.size(), 40u);
  // Another program's file put under the sky's name.
  std::string depthText;
  {
    std::string err;
    glDeleteProgram(gl::buildProgram(*gl::findShaderProgram("depth"), gl::GlslDialect::Core330, err));
    const auto& d = *gl::findShaderProgram("depth");
    depthText = readAll(ProgramCache::fileFor(gl::shaderText(d.vertex, gl::GlslDialect::Core330, false),
                                              gl::shaderText(d.fragment, gl::GlslDialect::Core330, true)));
  }
  struct Case {
    const char* what;
    std::function<std::string()> bytes;
    const char* reason;  // in the log line
  };
  const Case cases[] = {
      {"empty", [] { return std::string(); }, "not a cached program"},
      {"cut short", [&] { return good.substr(0, good.size() / 2); }, "cut short"},
      {"one byte of the binary changed", [&] { std::string b = good; b[40] ^= 0x20; return b; }, "damaged"},
      {"one more byte", [&] { return good + "x"; }, "cut short or too long"},
      {"a binary the driver refuses, under a sound check sum", [&] {
         std::string b = good.substr(0, good.size() - 8);
         for (size_t i = 40; i < b.size(); i += 7) b[i] = static_cast<char>(b[i] ^ 0x5a);
         uint64_t sum = fnv1a(b.data(), b.size());
         return b + std::string(reinterpret_cast<const char*>(&sum), 8);
       }, "the driver no longer takes it"},
      {"not ours", [&] { return std::string("PNG and more") + good.substr(12); }, "not a cached program"},
      {"another program", [&] { return depthText; }, "it holds another program"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::TestWorld w;
    writeAll(skyFile(), c.bytes());
    ProgramCache::setFolder(folder_.string());  // counts from zero
    unsigned id = buildSky();
    EXPECT_NE(id, 0u);
    glDeleteProgram(id);
    EXPECT_EQ(ProgramCache::counts().refused, 1);
    EXPECT_EQ(ProgramCache::counts().stored, 1);
    EXPECT_TRUE(w.loggedContaining("was not used (" + std::string(c.reason)));
    EXPECT_EQ(w.errorCount(), 0);
    EXPECT_EQ(readAll(skyFile()), good);  // written again from the program built from source
  }
  // No file at all, or a sparse 40 GB one (bad_alloc at every track start before): refused by
  // kind without being read, removed and written again.
  for (const test::HostileFile& h : test::hostileFiles()) {
    SCOPED_TRACE(h.what);
    test::TestWorld w;
    h.make(skyFile());
    ProgramCache::setFolder(folder_.string());
    glDeleteProgram(buildSky());
    EXPECT_EQ(ProgramCache::counts().refused, 1);
    EXPECT_EQ(readAll(skyFile()), good);
  }
}

TEST_F(ProgramCacheTest, AFolderThatCannotBeWrittenIsReportedOnceAndEveryProgramStillBuilds) {
  test::TestWorld w;
  fs::create_directories(folder_);
  const fs::path blocked = folder_ / "a-file";
  // A plain file stands where a parent folder is needed, so creating the folder fails for any
  // user, which permission bits would not ensure.
  writeAll(blocked.string(), "not a folder");
  ProgramCache::setFolder((blocked / "programs").string());
  for (int i = 0; i < 3; ++i) {
    std::string err;
    // The last argument differs in each round, so the loop is not one program built three times.
    unsigned id = gl::buildProgram(*gl::findShaderProgram("lit"), gl::GlslDialect::Core330, err, static_cast<unsigned>(i));
    EXPECT_NE(id, 0u) << err;
    glDeleteProgram(id);
  }
  // One warning for three builds: after the first failure the cache stops storing, as storing()
  // shows below.
  EXPECT_EQ(w.countContaining("cannot keep compiled programs"), 1);
  EXPECT_EQ(ProgramCache::counts().stored, 0);
  EXPECT_FALSE(ProgramCache::storing());
}

TEST_F(ProgramCacheTest, TheFirstFileOfADriverRemovesTheFilesOfTheOthers) {
  const fs::path other = folder_ / "0123456789abcdef";  // another driver's folder
  fs::create_directories(other);
  writeAll((other / "fedcba9876543210.glprog").string(), "an old driver's program");
  fs::create_directories(folder_ / "notes");  // not a name the cache gives: left alone
  // The name has the form of a driver's folder, but it is a plain file, so it must survive.
  writeAll((folder_ / "0123456789abcdee").string(), "a file, not a driver's folder");
  ProgramCache::setFolder(folder_.string());
  // The first program stored for this driver triggers the clearing.
  glDeleteProgram(buildSky());
  EXPECT_FALSE(fs::exists(other));
  EXPECT_TRUE(fs::exists(folder_ / "notes"));
  EXPECT_TRUE(fs::exists(folder_ / "0123456789abcdee"));
  EXPECT_TRUE(fs::exists(skyFile()));
  // Files sit two levels down: the chosen folder, one folder per driver, then the program.
  EXPECT_EQ(fs::path(skyFile()).parent_path().parent_path(), folder_);
}

// A start that ended inside the driver while it read a cached binary (a forged one can crash
// it) leaves the marker; the next start clears the cache and builds from source.
TEST_F(ProgramCacheTest, AStartThatEndedInsideTheDriverClearsTheCache) {
  glDeleteProgram(buildSky());
  ASSERT_TRUE(fs::exists(skyFile()));
  ProgramCache::setFolder(folder_.string());
  glDeleteProgram(buildSky());
  EXPECT_EQ(ProgramCache::counts().loaded, 1);
  EXPECT_FALSE(fs::exists(folder_ / "driver-reading")) << "the marker goes once the driver has read the binary";

  writeAll((folder_ / "driver-reading").string(), skyFile());  // as a crash in glProgramBinary leaves it
  test::TestWorld w;
  ProgramCache::setFolder(folder_.string());
  EXPECT_FALSE(fs::exists(skyFile()));
  EXPECT_FALSE(fs::exists(folder_ / "driver-reading"));
  EXPECT_TRUE(w.loggedContaining("the last start ended while the driver read the cached program " + skyFile()));
  glDeleteProgram(buildSky());
  EXPECT_EQ(ProgramCache::counts().loaded, 0);
  EXPECT_EQ(ProgramCache::counts().stored, 1);
}

TEST_F(ProgramCacheTest, WithoutAFolderNothingIsWritten) {
  ProgramCache::setFolder("");
  glDeleteProgram(buildSky());
  // SetUp removed the folder, so finding it here would mean the cache had created it.
  EXPECT_FALSE(fs::exists(folder_));
  EXPECT_EQ(ProgramCache::counts().stored, 0);
}

}  // namespace
}  // namespace lapline
