// The renderer over a whole race as a player's window draws it: the track's load builds
// everything the race can draw, so no frame after it builds a program, reads a model or makes a
// target (each a hitch of tens to hundreds of milliseconds on a software GL), and the way back
// to the menu lets go of what the track alone used.
#include <gtest/gtest.h>

#include <memory>

#include "app/scenario/Autopilot.h"
#include "platform/core/Time.h"
#include "platform/render/gl/GlWork.h"
#include "platform/render/gl/Renderer.h"
#include "platform/scene/Scene.h"
#include "platform/vehicle/CarController.h"
#include "race/CheckpointsLaps.h"
#include "support/HiddenWindow.h"
#include "support/SeasonRace.h"
#include "support/TestWorld.h"

namespace lapline {
namespace {

constexpr int kW = 320, kH = 180;

class GlRendererRace : public test::HiddenWindowTest<kW, kH> {
 protected:
  void SetUp() override {
    HiddenWindowTest::SetUp();
    if (IsSkipped()) return;
    std::string err;
    renderer_ = gl::Renderer::create(LAPLINE_DEFAULT_ASSETS, err);
    ASSERT_TRUE(renderer_) << err;
    gl::setActiveRenderer(renderer_.get());
  }
  void TearDown() override {
    gl::setActiveRenderer(nullptr);
    renderer_.reset();
  }
  void draw() { renderer_->renderFrame(world_.engine().activeScene(), kW, kH, true); }

  test::TestWorld world_{LAPLINE_DEFAULT_ASSETS, std::string(LAPLINE_DEFAULT_ASSETS) + "/scenes/scenes.json"};
  std::unique_ptr<gl::Renderer> renderer_;
};

TEST_F(GlRendererRace, ALapBuildsNothingAfterTheTracksLoad) {
  ASSERT_EQ(world_.engine().loadSceneNow(0), "");
  world_.frames(1);
  draw();
  const gl::FrameStats menu = renderer_->stats();

  ASSERT_TRUE(test::startSeasonRace(world_, 1, 1, Difficulty::Normal));
  const int builtInFrames = gl::glWork().programsInFrame;
  draw();  // the load's frame: everything the track can draw is built here, before its draws
  const gl::GlWork loaded = gl::glWork();
  EXPECT_EQ(loaded.programsInFrame, builtInFrames) << "the load's own draws met a program it had not built";
  EXPECT_GT(renderer_->stats().variants, menu.variants);

  auto driver = std::make_shared<Autopilot>();
  ASSERT_TRUE(driver->takeRoute(world_.scene()));
  auto* player = world_.scene().find("/PlayerCar")->getComponent<CarController>();
  // The countdown, the lap (shadows coming and going, the ghost, the flare, the motion blur at
  // speed) and the end panel.
  double t = 0;
  int endFrames = 0;
  for (int f = 0; f < 60 * 150 && endFrames < 120; ++f, t += 1.0 / 60) {
    if (t >= 5.0 && !player->playerControls()->script()) player->playerControls()->takeOver(driver);
    world_.frames(1);
    draw();
    if (Time::timeScale() == 0 && t > 5.0) ++endFrames;
  }
  EXPECT_EQ(CheckpointsLaps::completedLaps, 1) << "the autopilot finished its lap";
  const gl::GlWork& after = gl::glWork();
  EXPECT_EQ(after.programsInFrame, loaded.programsInFrame) << "a program was built in the middle of the race";
  EXPECT_EQ(after.programsAhead, loaded.programsAhead);
  EXPECT_EQ(after.modelsLoaded, loaded.modelsLoaded) << "a model was read in the middle of the race";
  EXPECT_EQ(after.targetsMade, loaded.targetsMade) << "a target was made in the middle of the race";

  // Home: the menu's own programs and models, no more.
  ASSERT_EQ(world_.engine().loadSceneNow(0), "");
  world_.frames(1);
  draw();
  EXPECT_EQ(renderer_->stats().variants, menu.variants);
  EXPECT_EQ(renderer_->stats().models, menu.models);
}

}  // namespace
}  // namespace lapline
