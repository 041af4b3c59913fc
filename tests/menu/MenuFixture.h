#pragma once
// The real menu scene in a fresh test world, with shorthands for its panels.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "menu/MenuGUI.h"
#include "support/TestWorld.h"

namespace lapline::test {

class MenuFixture : public ::testing::Test {
 protected:
  MenuFixture() { fresh(); }
  // A new world: empty store, process-wide values back to their start.
  void fresh() {
    world_.reset();
    world_ = std::make_unique<TestWorld>(LAPLINE_DEFAULT_ASSETS);
  }
  TestWorld& world() { return *world_; }
  // Loads the menu; `frames` of 1 runs its start-up.
  void load(int frames = 1) {
    std::string err = world_->engine().loadSceneNow(std::string(LAPLINE_DEFAULT_ASSETS) + "/scenes/menu.scene.json");
    ASSERT_EQ(err, "");
    world_->frames(frames);
  }
  SceneObject& obj(const std::string& path) {
    SceneObject* o = world_->scene().find(path);
    if (!o) throw std::runtime_error("no " + path);
    return *o;
  }
  SceneObject& panel(const std::string& name) { return obj("/Canvas/" + name); }
  bool on(const std::string& name) { return panel(name).activeSelf(); }
  MenuGUI& menu() { return *obj("/Menu").getComponent<MenuGUI>(); }

  std::unique_ptr<TestWorld> world_;
};

}  // namespace lapline::test
