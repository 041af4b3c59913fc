#pragma once
#include <cstdint>
#include <set>

#include "platform/render/Mat4.h"
#include "platform/render/gl/ColorTarget.h"

namespace lapline::gl {

struct CameraView;
struct FrameStats;
class GlStateCache;
class Programs;

// The image effects between the scene's picture and the frame: the blur (BlurEffect), then
// FXAA and the speed blur (MotionBlur) in one full-screen pass, which also scales a picture
// drawn smaller than the frame up to it, then the lens flare as sprites added over it. Owns the frame the pass writes
// (unless it writes the window's own) and the blur's two quarter-size halves. Each effect is
// left out where RenderQuality switches it off.
class PostEffects {
 public:
  static constexpr float kMaxMotionBlur = 0.92f;  // the speed blur's strength (0-1), at most

  // Draws `picture` (the scene's colour, pictureWidth × pictureHeight pixels) into the frame
  // of width × height with the effects of the camera `effects` (none for null), whose
  // view-projection is `vp`. With `toScreen` it writes the window's own frame buffer. Leaves
  // the frame's buffer bound.
  void run(GLuint picture, int pictureWidth, int pictureHeight, const CameraView* effects, const Vector3& sunToward,
           const Mat4& vp, int width, int height, bool toScreen, uint64_t frameNumber, GLuint emptyVao, Programs& programs,
           GlStateCache& state, FrameStats& stats);

  // The post program's variants a scene can ask for: with and without FXAA (a blur, the speed
  // blur and a smaller picture each leave it out), each with the speed blur where a camera
  // carries it.
  static std::set<unsigned> variantsFor(bool motion);
  // A new scene's targets, made before its first frame: the blur's halves and the frame for
  // `width` × `height`. Then one draw with each of the post programs in `variants`, and one with
  // the flare's, into the target the pass writes (the window with `toScreen`), over one pixel
  // that the frame's own pass draws again: a software GL compiles a program's machine code for
  // the target's format and blend state at its first draw, which would otherwise fall in the
  // middle of the race.
  void prepare(bool blur, int width, int height, bool toScreen, const std::set<unsigned>& variants,
               uint64_t frameNumber, GLuint emptyVao, Programs& programs, GlStateCache& state);

  const ColorTarget& frame() const { return frame_; }
  bool frameOnScreen() const { return frameOnScreen_; }

 private:
  // The blurred picture (in one of the halves); 0 when the camera has no blur on.
  GLuint blur(GLuint picture, const CameraView& effects, int width, int height, GLuint emptyVao, Programs& programs,
              GlStateCache& state, FrameStats& stats);

  // The blur's two quarter-size halves for a picture of w × h; their width.
  int makeBlurTargets(int w, int h);

  ColorTarget frame_, blurA_, blurB_;
  bool frameOnScreen_ = false;  // the last frame went straight to the window
};

}  // namespace lapline::gl
