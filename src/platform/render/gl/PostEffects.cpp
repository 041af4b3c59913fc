#include "platform/render/gl/PostEffects.h"

#include <algorithm>
#include <cmath>

#include "platform/render/BlurEffect.h"
#include "platform/render/Camera.h"
#include "platform/render/MotionBlur.h"
#include "platform/render/RenderQuality.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/gl/FrameScene.h"
#include "platform/render/gl/GlState.h"
#include "platform/render/gl/Programs.h"
#include "platform/render/gl/Renderer.h"
#include "platform/render/gl/Shaders.h"
#include "platform/scene/SceneObject.h"

namespace lapline::gl {

std::set<unsigned> PostEffects::variantsFor(bool motion) {
  // FXAA drops out under a blur, under the speed blur and at a picture smaller than the frame
  // (a lower quality), so the variant without it is always among them.
  std::set<unsigned> bits;
  for (unsigned fxaa : {0u, unsigned(kPostFxaa)})
    for (unsigned m : {0u, motion ? unsigned(kPostMotion) : 0u}) bits.insert(fxaa | m);
  return bits;
}

void PostEffects::prepare(bool blur, int w, int h, bool toScreen, const std::set<unsigned>& variants,
                          uint64_t frameNumber, GLuint emptyVao, Programs& programs, GlStateCache& state) {
  if (blur) makeBlurTargets(w, h);
  if (!toScreen) makeColorTarget(frame_, "frame", w, h, TargetDepth::None);
  const GLuint out = toScreen ? 0 : frame_.fbo.get();
  // What the programs read: a texture of the picture's kind, its sides no power of two like the
  // picture's (the software GL's machine code differs for those).
  ColorTarget source;
  makeColorTarget(source, "warm-up", 3, 3, TargetDepth::None);
  glBindFramebuffer(GL_FRAMEBUFFER, out);
  glViewport(0, 0, 1, 1);
  state.apply(pass::kScreen);
  glBindVertexArray(emptyVao);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, source.color.get());
  for (unsigned bits : variants) {
    PostProgram* post = programs.post(bits, frameNumber);
    if (!post) continue;
    glUseProgram(post->id.get());
    glUniform1i(post->u.scene, 0);
    glDrawArrays(GL_TRIANGLES, 0, 3);
  }
  glBindTexture(GL_TEXTURE_2D, 0);
  // The flare's sprites are added over the frame in their own blend state.
  if (const LinkedProgram<FlareUniforms>* f = RenderSettings::flareStrength > 0 ? programs.flare() : nullptr) {
    state.apply(pass::kAdded);
    glUseProgram(f->id.get());
    glUniform4f(f->u.flare, 0.5f, 0.5f, 0.0f, static_cast<float>(w) / h);
    glDrawArrays(GL_TRIANGLES, 0, 30);
    state.apply(pass::kScreen);
  }
  glBindFramebuffer(GL_FRAMEBUFFER, out);
}

int PostEffects::makeBlurTargets(int w, int h) {
  const int bw = std::max(1, w / 4), bh = std::max(1, h / 4);
  makeColorTarget(blurA_, "blur", bw, bh, TargetDepth::None);
  makeColorTarget(blurB_, "blur", bw, bh, TargetDepth::None);
  return bw;
}

GLuint PostEffects::blur(GLuint picture, const CameraView& effects, int w, int h, GLuint emptyVao, Programs& programs,
                         GlStateCache& state, FrameStats& stats) {
  auto* b = effects.camera->gameObject().getComponent<BlurEffect>();
  if (!b || !b->enabled()) return 0;
  const LinkedProgram<BlurUniforms>* blur = programs.blur();
  if (!blur) return 0;
  // Target: the two quarter-size halves, in turn. The first pass shrinks the picture into one.
  const int bw = makeBlurTargets(w, h), bh = blurA_.height;
  state.apply(pass::kScreen);
  glUseProgram(blur->id.get());
  glBindVertexArray(emptyVao);
  glActiveTexture(GL_TEXTURE0);
  glUniform1i(blur->u.source, 0);
  glViewport(0, 0, bw, bh);
  GLuint src = picture;
  ColorTarget* dst = &blurA_;
  int passes = std::clamp(b->iterations, 1, 8) + 1;
  for (int i = 0; i < passes; ++i) {
    glBindFramebuffer(GL_FRAMEBUFFER, dst->fbo.get());
    glBindTexture(GL_TEXTURE_2D, src);
    float off = (i == 0 ? 1.0f : (i + 0.5f) * std::max(b->blurSpread, 0.1f) * 2.0f);
    float texW = i == 0 ? 1.0f / w : 1.0f / bw, texH = i == 0 ? 1.0f / h : 1.0f / bh;
    glUniform2f(blur->u.offset, off * texW * (i == 0 ? 2.0f : 1.0f), off * texH * (i == 0 ? 2.0f : 1.0f));
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++stats.drawCalls;
    src = dst->color.get();
    dst = dst == &blurA_ ? &blurB_ : &blurA_;
  }
  return src;
}

void PostEffects::run(GLuint picture, int pictureWidth, int pictureHeight, const CameraView* effects, const Vector3& sunToward,
                      const Mat4& vp, int w, int h, bool toScreen, uint64_t frameNumber, GLuint emptyVao, Programs& programs,
                      GlStateCache& state, FrameStats& stats) {
  GLuint source = picture;
  bool blurOn = false;
  float motion = 0.0f;
  if (effects) {
    if (GLuint blurred = blur(picture, *effects, pictureWidth, pictureHeight, emptyVao, programs, state, stats)) {
      blurOn = true;
      source = blurred;
    }
    if (auto* mb = effects->camera->gameObject().getComponent<MotionBlur>(); mb && mb->enabled() && RenderQuality::motionBlur)
      motion = std::clamp(mb->blurAmount, 0.0f, kMaxMotionBlur);
  }
  // Target: the frame.
  frameOnScreen_ = toScreen;
  if (!toScreen) makeColorTarget(frame_, "frame", w, h, TargetDepth::None);
  GLuint out = toScreen ? 0 : frame_.fbo.get();
  glBindFramebuffer(GL_FRAMEBUFFER, out);
  glViewport(0, 0, w, h);
  state.apply(pass::kScreen);
  glBindVertexArray(emptyVao);
  // Lens flare: from the sun's place on screen, fading out toward the edges.
  float flare = 0.0f;
  float sx = 0, sy = 0;
  if (effects && RenderQuality::lensFlare && !effects->camera->orthographic && RenderSettings::flareStrength > 0 &&
      sunToward.y > -0.05f) {
    Vector3 far = effects->pos + sunToward * 1000.0f;
    float clip[4];
    for (int r = 0; r < 4; ++r) clip[r] = vp.at(r, 0) * far.x + vp.at(r, 1) * far.y + vp.at(r, 2) * far.z + vp.at(r, 3);
    if (clip[3] > 0) {
      sx = clip[0] / clip[3] * 0.5f + 0.5f;
      sy = clip[1] / clip[3] * 0.5f + 0.5f;
      float edge = std::max(std::fabs(sx - 0.5f), std::fabs(sy - 0.5f)) * 2.0f;  // 1 at the screen's edge
      flare = std::clamp(1.2f - edge, 0.0f, 1.0f) * std::min(RenderSettings::flareStrength, 4.0f);
    }
  }
  // FXAA reads the picture pixel for pixel: only over a picture as large as the frame. While
  // the speed blur is on (a gear change, a drift: moments) the blur takes its place: the two
  // together would cost a third more than either, and a streaking picture shows no stairs.
  const bool fxaa = !blurOn && motion <= 0 && RenderQuality::fxaa && pictureWidth == w && pictureHeight == h;
  unsigned bits = (fxaa ? unsigned(kPostFxaa) : 0u) | (motion > 0 ? unsigned(kPostMotion) : 0u);
  PostProgram* post = programs.post(bits, frameNumber);
  if (!post) post = programs.post(0, frameNumber);
  if (!post) {  // logged; nothing to draw the picture with
    glBindFramebuffer(GL_FRAMEBUFFER, out);
    return;
  }
  // Draw.
  glUseProgram(post->id.get());
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, source);
  glUniform1i(post->u.scene, 0);
  glUniform2f(post->u.texel, 1.0f / pictureWidth, 1.0f / pictureHeight);
  glUniform1f(post->u.motion, motion);
  glUniform1f(post->u.aspect, static_cast<float>(w) / h);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  ++stats.drawCalls;
  // The lens flare: five sprites added over the frame, each only where it shows.
  if (const LinkedProgram<FlareUniforms>* f = flare > 0 ? programs.flare() : nullptr) {
    const float peak = 0.35f * flare;  // the glow's brightest channel at the sun (of 1)
    const float reach = peak > 0.5f / 255 ? std::log(peak * 510.0f) / 9.0f : 0.0f;
    state.apply(pass::kAdded);
    glUseProgram(f->id.get());
    glUniform4f(f->u.flare, sx, sy, flare, static_cast<float>(w) / h);
    glUniform3f(f->u.flareColor, 1.0f, 0.9f, 0.7f);
    glUniform1f(f->u.glowReach, reach);
    glDrawArrays(GL_TRIANGLES, 0, 30);
    ++stats.drawCalls;
  }
  glBindFramebuffer(GL_FRAMEBUFFER, out);
}

}  // namespace lapline::gl
