// The renderer's GL plumbing on a real context: the state record, the colour targets and the
// handles that own GL objects.
#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <vector>

#include "platform/render/gl/ColorTarget.h"
#include "platform/render/gl/GlObjects.h"
#include "platform/render/gl/GlState.h"
#include "support/HiddenWindow.h"
#include "support/TestWorld.h"

namespace lapline::gl {
namespace {

// Drives the state cache, colour targets and object handles, then asks GL itself what happened, so
// a wrong record cannot vouch for itself. The tests share one window size, which also serves as
// the size of a target that must work. Each test builds its own cache, target or handle, and those
// that change state first put it where a missed call would show.
constexpr int kW = 64, kH = 48;

class GlPlumbing : public test::HiddenWindowTest<kW, kH> {};

bool on(GLenum cap) { return glIsEnabled(cap) == GL_TRUE; }

TEST_F(GlPlumbing, TheStateRecordSetsEveryFieldThenOnlyWhatChanges) {
  GlStateCache state;
  PassState transparent = pass::kOpaque;
  transparent.blend = true;
  transparent.depthWrite = false;
  transparent.cull = true;
  transparent.frontFace = GL_CW;
  transparent.scissor = true;
  transparent.scissorBox[2] = transparent.scissorBox[3] = 8;
  state.apply(transparent);
  // Starts at the opposite of the expected value, so a query that wrote nothing would fail the
  // check.
  GLboolean mask = GL_TRUE;
  glGetBooleanv(GL_DEPTH_WRITEMASK, &mask);
  GLint front = 0, box[4] = {};
  glGetIntegerv(GL_FRONT_FACE, &front);
  glGetIntegerv(GL_SCISSOR_BOX, box);
  EXPECT_TRUE(on(GL_DEPTH_TEST) && on(GL_BLEND) && on(GL_CULL_FACE) && on(GL_SCISSOR_TEST));
  EXPECT_EQ(mask, GL_FALSE);
  EXPECT_EQ(front, GL_CW);
  EXPECT_EQ(box[2], 8);

  state.apply(pass::kScreen);
  EXPECT_FALSE(on(GL_DEPTH_TEST) || on(GL_BLEND) || on(GL_CULL_FACE) || on(GL_SCISSOR_TEST));
  // Changed behind its back (as the widgets' drawer does between frames): the cache does not
  // look, until it is told to forget.
  glEnable(GL_BLEND);
  state.apply(pass::kScreen);
  EXPECT_TRUE(on(GL_BLEND));
  state.forget();
  state.apply(pass::kScreen);
  EXPECT_FALSE(on(GL_BLEND));
}

TEST_F(GlPlumbing, AClearReachesTheWholeTargetWhateverTheRecord) {
  GlStateCache state;
  PassState clipped = pass::kOpaque;
  clipped.depthWrite = false;
  clipped.scissor = true;
  clipped.scissorBox[2] = clipped.scissorBox[3] = 2;
  ColorTarget t;
  makeColorTarget(t, "test", kW, kH, TargetDepth::Depth24);
  ASSERT_TRUE(t.complete);
  // Depth writes off and a 2 x 2 scissor both limit a plain glClear, so the clear below has to
  // lift them itself.
  state.apply(clipped);
  glClearColor(0, 1, 0, 1);
  state.clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  std::vector<uint8_t> px(kW * kH * 4);
  glReadPixels(0, 0, kW, kH, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
  // Samples the first, middle and last pixels: 0, 48 * 64 / 2 + 32 = 1568 and 3071. The last two
  // lie outside the 2 x 2 scissor; + 1 picks the green byte.
  for (int i : {0, (kW * kH / 2 + kW / 2) * 4, (kW * kH - 1) * 4}) EXPECT_EQ(px[i + 1], 255) << "pixel " << i / 4;
  GLboolean mask = GL_FALSE;
  glGetBooleanv(GL_DEPTH_WRITEMASK, &mask);
  EXPECT_EQ(mask, GL_TRUE);
  // The record must follow the mask the clear changed, or a later apply would skip a call it
  // needs.
  EXPECT_TRUE(state.current().depthWrite);
}

TEST_F(GlPlumbing, AColourTargetTheGlCannotDrawIntoIsLoggedOnceAndTriedAgainAtAnotherSize) {
  test::TestWorld world;
  ColorTarget t;
  makeColorTarget(t, "huge", 100000, 4, TargetDepth::Depth24Stencil8);
  EXPECT_FALSE(t.complete);
  // Same size again: the failure is remembered, so the error count stays at one.
  makeColorTarget(t, "huge", 100000, 4, TargetDepth::Depth24Stencil8);
  EXPECT_EQ(world.errorCount(), 1);
  EXPECT_TRUE(world.loggedContaining("the huge frame buffer of 100000 x 4 pixels is incomplete"));
  makeColorTarget(t, "huge", kW, kH, TargetDepth::Depth24Stencil8);
  EXPECT_TRUE(t.complete);
  EXPECT_EQ(t.width, kW);
  // glGetError hands back one recorded error per call, so loop until none from the refused size is
  // left.
  while (glGetError() != GL_NO_ERROR) {
  }
}

TEST_F(GlPlumbing, AHandleDeletesItsObjectOnceAndAMovedOneNothing) {
  GlBuffer a = newBuffer();
  // A name from glGenBuffers becomes a buffer object only once bound; before that glIsBuffer says
  // false.
  glBindBuffer(GL_ARRAY_BUFFER, a.get());
  // Kept apart because the handle reads 0 once moved from.
  const GLuint id = a.get();
  ASSERT_TRUE(glIsBuffer(id));
  {
    GlBuffer b = std::move(a);
    EXPECT_EQ(a.get(), 0u);
    EXPECT_FALSE(a);
    a.reset();  // nothing to delete
    EXPECT_TRUE(glIsBuffer(id));
  }
  EXPECT_FALSE(glIsBuffer(id));
}

}  // namespace
}  // namespace lapline::gl
