#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/window/GlWindow.h"

namespace lapline::test {

// A hidden game window with its GL context, on SDL's offscreen driver when there is no
// display; null with the reason in `why` where no context can be made at all.
inline std::unique_ptr<GlWindow> openHiddenWindow(int width, int height, std::string& why) {
  useOffscreenIfNoDisplay();
  GlWindowOptions o;
  o.width = width;
  o.height = height;
  o.hidden = true;
  return GlWindow::open(o, why);
}

// A test suite drawing into one hidden W × H window: each test starts with its context current,
// and is skipped where no context can be made. A fixture overriding SetUp calls this one first
// and returns if the test was skipped.
template <int W, int H>
class HiddenWindowTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { window_ = openHiddenWindow(W, H, why_).release(); }
  static void TearDownTestSuite() {
    delete window_;
    window_ = nullptr;
  }
  void SetUp() override {
    if (!window_) GTEST_SKIP() << "no GL context can be made here: " << why_;
    window_->makeCurrent();
  }

  static inline GlWindow* window_ = nullptr;
  static inline std::string why_;
};

}  // namespace lapline::test
