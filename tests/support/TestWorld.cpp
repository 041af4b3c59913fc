#include "support/TestWorld.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "app/StartOrder.h"
#include "platform/core/LayerTable.h"
#include "platform/core/Time.h"
#include "platform/render/EditorDraw.h"
#include "platform/scene/Gui.h"
#include "platform/scene/TypeRegistry.h"

namespace lapline::test {

void resetProcessState() {
  TypeRegistry::get().resetValues();
  Time::reset();
  LayerTable::reset();
  Gui::clear();
  EditorDraw::setCapture(false);
  // No line of an earlier test; the numbering goes on, so a mark taken before still holds.
  Log::capture().clear();
  Log::capture().setCapacity(LogCapture::kDefaultCapacity);
  Log::capture().unwatchAll();
}

TestWorld::TestWorld(const std::string& assetsDir, const std::string& sceneList) {
  resetProcessState();
  EngineConfig cfg;
  cfg.assetsDir = assetsDir;
  std::string tmpl = (std::filesystem::temp_directory_path() / "lapline-test-XXXXXX").string();
  if (char* p = mkdtemp(tmpl.data())) dataDir_ = p;
  cfg.dataDir = dataDir_;
  engine_ = std::make_unique<Engine>(cfg);
  // The same platform modules as the game: store, physics, widgets, audio, ...
  StartOptions o;
  o.dataDir = dataDir_;
  o.assetsDir = assetsDir;
  std::string hookErr = startModules(*engine_, o);
  EXPECT_EQ(hookErr, "");
  if (!sceneList.empty()) {
    std::string err = engine_->sceneList().load(sceneList);
    EXPECT_EQ(err, "");
  }
  logStart_ = Log::capture().nextSeq();
}

TestWorld::~TestWorld() {
  engine_.reset();
  std::error_code ec;
  if (!dataDir_.empty()) std::filesystem::remove_all(dataDir_, ec);
  resetProcessState();
}

Scene& TestWorld::loadText(const std::string& json, const std::string& name) {
  // Through a file, so the load takes the same path as the game's. A file-path load has
  // build index -1; tests that need an index use a scene list. The file goes in this world's
  // own folder: test processes run in parallel and must not share a path.
  std::string dir = dataDir_ + "/scenes";
  std::filesystem::create_directories(dir);
  std::string tmp = dir + "/" + name + ".scene.json";
  FILE* f = std::fopen(tmp.c_str(), "w");
  std::fputs(json.c_str(), f);
  std::fclose(f);
  std::string err = engine_->loadSceneNow(tmp);
  EXPECT_EQ(err, "");
  if (!err.empty()) throw std::runtime_error(err);
  return scene();
}

Scene& TestWorld::loadFixture(const std::string& file) {
  std::string err = engine_->loadSceneNow(std::string(LAPLINE_FIXTURES) + "/" + file);
  EXPECT_EQ(err, "");
  if (!err.empty()) throw std::runtime_error(err);
  return scene();
}

void TestWorld::frames(int n) {
  for (int i = 0; i < n; ++i) engine_->runFrame();
}

bool TestWorld::logged(const std::string& text) const {
  for (auto* l : Log::capture().since(logStart_))
    if (l->text == text) return true;
  return false;
}

bool TestWorld::loggedContaining(const std::string& text) const {
  for (auto* l : Log::capture().since(logStart_))
    if (l->text.find(text) != std::string::npos) return true;
  return false;
}

int TestWorld::countContaining(const std::string& text) const {
  int n = 0;
  for (auto* l : Log::capture().since(logStart_)) n += l->text.find(text) != std::string::npos;
  return n;
}

int TestWorld::errorCount() const {
  int n = 0;
  for (auto* l : Log::capture().since(logStart_))
    if (l->level == LogLevel::Error) ++n;
  return n;
}

}  // namespace lapline::test
