#include "platform/render/gl/ShadowMap.h"

#include <algorithm>
#include <cmath>

#include "platform/render/RenderQuality.h"
#include "platform/render/gl/FrameScene.h"
#include "platform/render/gl/GlState.h"
#include "platform/render/gl/MeshCache.h"
#include "platform/render/gl/PieceSender.h"
#include "platform/render/gl/Programs.h"
#include "platform/render/gl/Renderer.h"

namespace lapline::gl {

bool ShadowMap::init(std::string& error) {
  texture_ = newTexture();
  resize(RenderQuality::shadowMapPx > 0 ? std::min(RenderQuality::shadowMapPx, kSizePx * 4) : kSizePx);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
  fbo_ = newFramebuffer();
  glBindFramebuffer(GL_FRAMEBUFFER, fbo_.get());
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, texture_.get(), 0);
  GLenum none = GL_NONE;
  glDrawBuffers(1, &none);
  glReadBuffer(GL_NONE);
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
    error = "the shadow map frame buffer is incomplete";
    return false;
  }
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  return true;
}

void ShadowMap::resize(int px) {
  sizePx_ = px;
  drawn_ = false;
  glBindTexture(GL_TEXTURE_2D, texture_.get());
  // 16 bits over the light's 120 m of depth are steps of 2 mm, far finer than the shadow's
  // bias; half the memory of a 24-bit map.
  glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT16, px, px, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_SHORT, nullptr);
}

bool ShadowMap::falls(const DrawItem& item) const {
  return on_ && box_.overlaps(item.bmin, item.bmax) && overlapsBox(item.bmin, item.bmax, reachMin_, reachMax_);
}

void ShadowMap::render(const FrameScene& scene, const Vector3& camPos, const Frustum& view, const GpuMesh* cube,
                       const LinkedProgram<DepthUniforms>& depth, GlStateCache& state, PieceSender& pieces, FrameStats& stats) {
  on_ = false;
  const int wantPx = std::clamp(RenderQuality::shadowMapPx, 0, kSizePx * 4);
  if (wantPx == 0) return;
  if (wantPx != sizePx_) resize(wantPx);
  const Vector3& sunToward = scene.sunToward;
  // A caster counts only where its shadow can fall inside the main view: its bounds stretched
  // away from the sun as far as the shadow of its top reaches on ground a little below it (a
  // car behind the chase camera casts nothing anyone sees).
  const float drop = 1.0f / std::max(sunToward.y, 0.05f);
  auto stretched = [&](const DrawItem& it, Vector3& mn, Vector3& mx) {
    Vector3 s = -sunToward * ((it.bmax.y - it.bmin.y + kDropM) * drop);
    mn = {std::min(it.bmin.x, it.bmin.x + s.x), std::min(it.bmin.y, it.bmin.y + s.y), std::min(it.bmin.z, it.bmin.z + s.z)};
    mx = {std::max(it.bmax.x, it.bmax.x + s.x), std::max(it.bmax.y, it.bmax.y + s.y), std::max(it.bmax.z, it.bmax.z + s.z)};
  };
  auto shadowSeen = [&](const DrawItem& it) {
    Vector3 mn, mx;
    stretched(it, mn, mx);
    return view.overlaps(mn, mx);
  };
  // Centre on those casters near the camera (the cars), so the small map covers what matters.
  Vector3 mn{1e9f, 1e9f, 1e9f}, mx{-1e9f, -1e9f, -1e9f};
  int n = 0;
  for (const DrawItem& it : scene.items) {
    if (!it.casts) continue;
    Vector3 c = (it.bmin + it.bmax) * 0.5f;
    if ((c - camPos).sqrMagnitude() > kReachM * kReachM || !shadowSeen(it)) continue;
    mn = {std::min(mn.x, it.bmin.x), std::min(mn.y, it.bmin.y), std::min(mn.z, it.bmin.z)};
    mx = {std::max(mx.x, it.bmax.x), std::max(mx.y, it.bmax.y), std::max(mx.z, it.bmax.z)};
    ++n;
  }
  if (n == 0 || sunToward.y <= 0.02f) return;
  Vector3 centre = (mn + mx) * 0.5f;
  // Keep the box a fixed size and move it in whole texels of the map: the shadow's edges do
  // not crawl as the cars and the camera move.
  Vector3 f = -sunToward;
  Quaternion rot = Quaternion::lookRotation(f, std::fabs(f.y) > 0.99f ? Vector3::forward() : Vector3::up());
  Vector3 r = rot * Vector3::right(), u = rot * Vector3::up();
  float texel = 2.0f * kHalfSizeM / sizePx_;
  float cx = std::round(Vector3::dot(centre, r) / texel) * texel;
  float cy = std::round(Vector3::dot(centre, u) / texel) * texel;
  float cz = Vector3::dot(centre, f);
  Vector3 snapped = r * cx + u * cy + f * cz;
  Vector3 eye = snapped - f * (kDepthM * 0.5f);
  Mat4 vp = Mat4::orthographic(kHalfSizeM, 1.0f, 0.0f, kDepthM) * Mat4::view(eye, rot);
  matrix_ = vp;
  box_ = Frustum(vp);

  Frustum fr(vp);
  std::vector<Caster>& now = casters_;
  now.clear();
  reachMin_ = {1e9f, 1e9f, 1e9f};
  reachMax_ = {-1e9f, -1e9f, -1e9f};
  for (const DrawItem& it : scene.items) {
    if (!it.casts || !fr.overlaps(it.bmin, it.bmax) || it.beyondReach(camPos) || !shadowSeen(it)) continue;
    Vector3 smn, smx;
    stretched(it, smn, smx);
    reachMin_ = {std::min(reachMin_.x, smn.x), std::min(reachMin_.y, smn.y), std::min(reachMin_.z, smn.z)};
    reachMax_ = {std::max(reachMax_.x, smx.x), std::max(reachMax_.y, smx.y), std::max(reachMax_.z, smx.z)};
    // Small detailed parts (wheels, a driver's helmet) cast the shadow of their box: under the
    // car it reads the same, for a fraction of the triangles.
    Vector3 ext = it.bmax - it.bmin;
    bool proxy = it.mesh->model && it.mesh->triangles() > kProxyTriangles && std::max({ext.x, ext.y, ext.z}) < kSmallPart;
    now.push_back({proxy ? cube : it.mesh, proxy ? boundsBox(it.world, it.mesh->bmin, it.mesh->bmax) : it.world});
  }
  stats.shadowCasters = static_cast<int>(now.size());
  on_ = !now.empty();
  if (!on_ || stillHolds(vp)) return;
  drawn_ = true;
  drawnMatrix_ = vp;
  drawnCasters_.swap(now);

  // Target, state, draw. Both faces: thin car parts still cast, and acne stays on the far side.
  glBindFramebuffer(GL_FRAMEBUFFER, fbo_.get());
  glViewport(0, 0, sizePx_, sizePx_);
  state.apply(pass::kOpaque);
  state.clear(GL_DEPTH_BUFFER_BIT);
  glUseProgram(depth.id.get());
  glUniformMatrix4fv(depth.u.viewProj, 1, GL_FALSE, vp.m);
  for (const Caster& c : drawnCasters_) {
    glUniformMatrix4fv(depth.u.model, 1, GL_FALSE, c.world.m);
    glBindVertexArray(c.mesh->vao.get());
    glDrawElements(GL_TRIANGLES, c.mesh->count, c.mesh->indexType, nullptr);
    ++stats.drawCalls;
    stats.triangles += c.mesh->triangles();
    stats.shadowTriangles += c.mesh->triangles();
    pieces.sent(c.mesh->triangles());
  }
}

// True when the map drawn last still shows these casters: the same box over the ground, the
// same casters, none moved by as much as half a texel (2.3 cm). A software GL waits for the
// map to be drawn before it can start on the picture, so the showroom's slowly turning car is
// drawn into the map every second or third frame, where its shadow's steps stay under a pixel
// of the soft edge; a racing car moves farther than that every frame.
bool ShadowMap::stillHolds(const Mat4& vp) const {
  const std::vector<Caster>& now = casters_;
  if (!drawn_ || now.size() != drawnCasters_.size()) return false;
  for (int i = 0; i < 16; ++i)
    if (vp.m[i] != drawnMatrix_.m[i]) return false;
  const float limit = 0.5f * 2.0f * kHalfSizeM / sizePx_;
  for (size_t i = 0; i < now.size(); ++i) {
    const Caster &a = now[i], &b = drawnCasters_[i];
    if (a.mesh != b.mesh) return false;
    for (int c = 0; c < 8; ++c) {
      Vector3 corner{c & 1 ? a.mesh->bmax.x : a.mesh->bmin.x, c & 2 ? a.mesh->bmax.y : a.mesh->bmin.y,
                     c & 4 ? a.mesh->bmax.z : a.mesh->bmin.z};
      if ((a.world.point(corner) - b.world.point(corner)).sqrMagnitude() > limit * limit) return false;
    }
  }
  return true;
}

bool ShadowMap::screenRect(const DrawItem& item, const Mat4& vp, const GLint viewport[4], GLint rect[4]) const {
  Vector3 mn{std::max(item.bmin.x, reachMin_.x), std::max(item.bmin.y, reachMin_.y), std::max(item.bmin.z, reachMin_.z)};
  Vector3 mx{std::min(item.bmax.x, reachMax_.x), std::min(item.bmax.y, reachMax_.y), std::min(item.bmax.z, reachMax_.z)};
  Vector3 size = item.bmax - item.bmin, part = mx - mn;
  if (part.x * part.z > 0.5f * size.x * size.z && part.y >= 0.5f * size.y) return false;
  float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
  for (int c = 0; c < 8; ++c) {
    Vector3 p{c & 1 ? mx.x : mn.x, c & 2 ? mx.y : mn.y, c & 4 ? mx.z : mn.z};
    float clip[4];
    for (int r = 0; r < 4; ++r) clip[r] = vp.at(r, 0) * p.x + vp.at(r, 1) * p.y + vp.at(r, 2) * p.z + vp.at(r, 3);
    if (clip[3] < 1e-3f) return false;
    x0 = std::min(x0, clip[0] / clip[3]), x1 = std::max(x1, clip[0] / clip[3]);
    y0 = std::min(y0, clip[1] / clip[3]), y1 = std::max(y1, clip[1] / clip[3]);
  }
  // To pixels, a pixel wider all round for rounding.
  auto px = [](float ndc, int origin, int extent) { return origin + (std::clamp(ndc, -1.0f, 1.0f) * 0.5f + 0.5f) * extent; };
  int left = static_cast<int>(std::floor(px(x0, viewport[0], viewport[2]))) - 1;
  int bottom = static_cast<int>(std::floor(px(y0, viewport[1], viewport[3]))) - 1;
  int right = static_cast<int>(std::ceil(px(x1, viewport[0], viewport[2]))) + 1;
  int top = static_cast<int>(std::ceil(px(y1, viewport[1], viewport[3]))) + 1;
  rect[0] = std::max(left, static_cast<int>(viewport[0]));
  rect[1] = std::max(bottom, static_cast<int>(viewport[1]));
  rect[2] = std::max(0, std::min(right, static_cast<int>(viewport[0] + viewport[2])) - rect[0]);
  rect[3] = std::max(0, std::min(top, static_cast<int>(viewport[1] + viewport[3])) - rect[1]);
  return true;
}

}  // namespace lapline::gl
