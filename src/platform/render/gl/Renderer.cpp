#include "platform/render/gl/Renderer.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <optional>
#include <set>
#include <utility>
#include <stb_easy_font.h>
#include <stb_image_write.h>

#include "platform/core/Log.h"
#include "platform/render/BlurEffect.h"
#include "platform/render/Camera.h"
#include "platform/render/EditorDraw.h"
#include "platform/render/MotionBlur.h"
#include "platform/render/RenderQuality.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/SceneEffects.h"
#include "platform/render/RenderTargets.h"
#include "platform/render/WorldText.h"
#include "platform/render/gl/ColorTarget.h"
#include "platform/render/gl/DrawnVariants.h"
#include "platform/render/gl/Culling.h"
#include "platform/render/gl/FrameScene.h"
#include "platform/render/gl/GlState.h"
#include "platform/render/gl/MeshCache.h"
#include "platform/render/gl/Particles.h"
#include "platform/render/gl/PieceSender.h"
#include "platform/render/gl/PostEffects.h"
#include "platform/render/gl/Programs.h"
#include "platform/render/gl/ShadowMap.h"
#include "platform/render/gl/SkidDecals.h"
#include "platform/render/gl/Shaders.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"
#include "platform/system/FileBytes.h"
#include "platform/system/FreedMemory.h"

namespace lapline::gl {
namespace {

constexpr int kTextureCameraSizePx = 256;  // a camera that draws into a texture draws 256 × 256 pixels
// The lamps and headlights a pass lights with: those of the road in sight ahead (lamps every
// 36 m or so, the player's headlights and a car or two beside it). Each costs every pixel it
// reaches a few products on a software GL.
constexpr int kLightsPerPass = 6;

// The passes' records beyond the common two (GlState.h).
constexpr PassState kSkyState{.depthTest = true, .depthWrite = false, .depthFunc = GL_LEQUAL};  // only where nothing was drawn
constexpr PassState kOverlayState{};  // the editor's lines, over everything

// The inverse transpose of the upper 3 × 3, column-major, for normals under any scale.
void normalMatrix(const Mat4& m, float out[9]) {
  float a = m.at(0, 0), b = m.at(0, 1), c = m.at(0, 2);
  float d = m.at(1, 0), e = m.at(1, 1), f = m.at(1, 2);
  float g = m.at(2, 0), h = m.at(2, 1), i = m.at(2, 2);
  float A = e * i - f * h, B = -(d * i - f * g), C = d * h - e * g;
  float D = -(b * i - c * h), E = a * i - c * g, F = -(a * h - b * g);
  float G = b * f - c * e, H = -(a * f - c * d), I = a * e - b * d;
  float det = a * A + b * B + c * C;
  if (std::fabs(det) < 1e-12f) det = 1e-12f;
  // inverse = adj / det; its transpose has rows A B C / D E F / G H I.
  float inv = 1.0f / det;
  out[0] = A * inv; out[1] = B * inv; out[2] = C * inv;
  out[3] = D * inv; out[4] = E * inv; out[5] = F * inv;
  out[6] = G * inv; out[7] = H * inv; out[8] = I * inv;
}

Renderer* gActive = nullptr;

// The lit variant's bits that come from a material: a flat (minimap) draw's all, the others'
// before the shadow and the point lights, which depend on where the draw stands.
unsigned materialBits(const Material& m, bool flatPass) {
  unsigned bits = m.vertexColors ? unsigned(kLitVertexColors) : 0u;
  if (flatPass) return bits | kLitUnlit;
  if (m.noise > 0) bits |= kLitNoise;
  if (m.clearcoat > 0) bits |= kLitCoat;
  return bits;
}

// How far a screen camera sees: its far plane, nearer at a lower quality (the fog, which
// follows the far plane, closes in with it, so nothing pops out of clear air).
float farOf(const Camera& cam) { return cam.farClipPlane * std::clamp(RenderQuality::drawDistanceScale, 0.3f, 1.0f); }

// A camera's projection for a picture of this width over height, out to `farClip` metres.
Mat4 projectionOf(const Camera& cam, float aspect, float farClip) {
  float nearP = std::max(cam.nearClipPlane, 0.001f), farP = std::max(farClip, nearP + 0.01f);
  return cam.orthographic ? Mat4::orthographic(std::max(cam.orthographicSize, 0.01f), aspect, nearP, farP)
                          : Mat4::perspective(std::clamp(cam.fieldOfView, 1.0f, 179.0f), aspect, nearP, farP);
}

// Waits for the GL after each pass and adds its wall time to the pass's figure, while on.
class PassTimer {
 public:
  using Clock = std::chrono::steady_clock;
  explicit PassTimer(bool on) : on_(on) { lap(nullptr); }
  void lap(double* intoMs) {
    if (!on_) return;
    glFinish();
    Clock::time_point now = Clock::now();
    if (intoMs) *intoMs += std::chrono::duration<double, std::milli>(now - start_).count();
    start_ = now;
  }

 private:
  bool on_;
  Clock::time_point start_;
};

// What every draw of one camera's lit pass shares, set into each lit variant the pass uses
// once a pass.
struct LitPass {
  uint64_t serial;  // tells the passes apart: a variant holds the values of one pass
  Mat4 viewProj;
  Vector3 camPos;
  Vector3 camForward;
  float farPlane;  // metres
  bool flat;       // a camera into a texture (the minimap): flat colours, no light, fog or shadow
};

}  // namespace

// --- the renderer's state ---

struct Renderer::Impl {
  // A camera's texture (the minimap), by the camera's targetTexture name.
  struct RenderTexture {
    ColorTarget target;
    uint64_t frame = 0;  // the frame it was last drawn in
  };

  std::string assetsDir;
  Programs programs;
  GlStateCache state;
  PieceSender pieces;
  MeshCache meshes;
  FrameScene scene;  // gathered each frame
  LocalLights local;  // the pass's chosen lamps and headlights
  ShadowMap shadow;
  PostEffects post;
  SkidDecals skidDecals;
  Particles particles;
  const SceneEffects* effects = nullptr;  // this frame's scene's, if it has any
  std::map<std::string, RenderTexture> textures;
  ColorTarget picture;      // the screen cameras' picture, before the effects
  GlVertexArray emptyVao;   // for the full-screen triangles, made in the vertex shader
  GlVertexArray lineVao;    // the world texts' and the editor's vertices (Vertex, streamed)
  GlBuffer lineVbo;
  uint64_t frameNumber = 0;
  uint64_t sceneSerial = 0;      // the scene of the last frame
  std::string sceneName;         // and its name
  uint64_t litPasses = 0;
  FrameStats* stats = nullptr;

  bool init(std::string& error);
  void gather(Scene* s, int width, int height, bool toScreen);
  void prepareScene(Scene& s, int width, int height, bool toScreen);
  void warmLit(const WantedPrograms& wanted);
  static void keepDrawn(WantedPrograms& wanted, const DrawnVariants::Set& drawn);
  WantedPrograms wantedBy(const FrameScene& every, bool blur, bool motion) const;
  void prepareTextureCameras(const FrameScene& every);
  const CameraView* mainView() const;
  void drawTextureCameras();
  Mat4 drawScreenCameras(const CameraView* mainView, int width, int height, float aspect, bool editorOverlay, PassTimer& timer);
  void drawLit(const LitPass& pass, const Camera& cam, const Frustum& fr);
  LitProgram* useLit(unsigned bits, const LitPass& pass);
  void setLitPassUniforms(LitProgram& p, const LitPass& pass);
  void drawSky(const Mat4& vp);
  void drawEffects(const CameraView& v, const Camera& cam, const Mat4& vp);
  void drawTexts(const Mat4& vp);
  void drawEditor(const Mat4& vp);
  void drawLines(const std::vector<Vertex>& verts, GLenum mode, const Mat4& vp);
};

bool Renderer::Impl::init(std::string& error) {
  pieces.init(reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
  if (!programs.init(error)) return false;
  emptyVao = newVertexArray();
  lineVao = newVertexArray();
  lineVbo = newBuffer();
  glBindVertexArray(lineVao.get());
  glBindBuffer(GL_ARRAY_BUFFER, lineVbo.get());
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(0));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(24));
  glBindVertexArray(0);
  meshes.init();
  skidDecals.init();
  particles.init();
  if (!shadow.init(error)) return false;
  for (auto err : MaterialTable::load(assetsDir)) Log::error(err);
  return true;
}

void Renderer::Impl::gather(Scene* s, int width, int height, bool toScreen) {
  if (s && s->serial() != sceneSerial) prepareScene(*s, width, height, toScreen);
  scene.gather(s, meshes, frameNumber);
  effects = s ? SceneEffects::find(*s) : nullptr;
}

// A new scene, in its first frame (the end of its load): everything it can come to draw is read,
// uploaded and built now (every model, program variant and target of its render components,
// enabled or not), and what the scene before it used alone goes, so that no frame of a race
// reads a file or builds a program.
void Renderer::Impl::prepareScene(Scene& s, int width, int height, bool toScreen) {
  if (sceneSerial) DrawnVariants::add(sceneName, programs.drawn());
  scene.gatherEvery(s, meshes, frameNumber);
  if (sceneSerial && meshes.releaseModelsNotIn(frameNumber)) shadow.forget();
  sceneSerial = s.serial();
  sceneName = s.name();
  bool blur = false, motion = false;
  for (const CameraView& v : scene.cameras) {
    blur = blur || v.camera->gameObject().getComponent<BlurEffect>();
    motion = motion || v.camera->gameObject().getComponent<MotionBlur>();
  }
  WantedPrograms wanted = wantedBy(scene, blur, motion);
  wanted.effects = SceneEffects::find(s) != nullptr;
  if (const std::optional<DrawnVariants::Set> drawn = DrawnVariants::of(s.name())) keepDrawn(wanted, *drawn);
  programs.prepare(wanted);
  prepareTextureCameras(scene);
  warmLit(wanted);
  post.prepare(blur, width, height, toScreen, wanted.post, frameNumber, emptyVao.get(), programs, state);
  programs.markUndrawn();  // the warm-up's draws are not the scene's
}

// Every variant a draw of `every`'s items can ask for (Impl::drawLit's choice of bits): each
// material with and without the shadow where anything casts one, with and without the point
// lights where the scene has any, and flat where a camera draws into a texture; the post pass's
// for the cameras' effects (`blur`, `motion`: a camera carries a BlurEffect, a MotionBlur).
WantedPrograms Renderer::Impl::wantedBy(const FrameScene& every, bool blur, bool motion) const {
  WantedPrograms w;
  const bool casts = std::any_of(every.items.begin(), every.items.end(), [](const DrawItem& it) { return it.casts; });
  const bool toTexture = std::any_of(every.cameras.begin(), every.cameras.end(),
                                     [](const CameraView& v) { return v.camera->targetTexture.isSet(); });
  const bool points = !every.points.empty();
  for (const DrawItem& it : every.items) {
    const unsigned bits = materialBits(it.material, false);
    for (unsigned shadowBit : {0u, casts ? unsigned(kLitShadow) : 0u})
      for (unsigned pointsBit : {0u, points ? unsigned(kLitPoints) : 0u}) {
        w.lit.insert(bits | shadowBit | pointsBit);
        if (it.material.transparent) w.litBlended.insert(bits | shadowBit | pointsBit);
      }
    if (toTexture) w.lit.insert(materialBits(it.material, true));
  }
  w.blur = blur;
  w.post = PostEffects::variantsFor(motion);
  w.flat = !every.texts.empty();
  return w;
}

// One draw with each lit variant in each state its passes draw with (opaque; blended for a
// transparent part; flat into a camera's texture), into scratch targets of the formats those
// passes draw into: a software GL compiles a program's machine code for each such state and
// format at its first draw, which would otherwise fall in the middle of the race. What the
// cube covers there is thrown away with the targets.
void Renderer::Impl::warmLit(const WantedPrograms& wanted) {
  const LitPass pass{++litPasses, Mat4::identity(), Vector3::zero(), Vector3::forward(), 1000.0f, false};
  const GpuMesh& cube = *meshes.cube();
  auto drawWith = [&](unsigned bits, const PassState& st) {
    state.apply(st);
    if (useLit(bits, pass)) glDrawElements(GL_TRIANGLES, cube.count, cube.indexType, nullptr);
  };
  PassState blended = pass::kOpaque;
  blended.blend = true;
  blended.depthWrite = false;
  for (TargetDepth depth : {TargetDepth::Depth24Stencil8, TargetDepth::Depth24}) {
    const bool flat = depth == TargetDepth::Depth24;
    ColorTarget scratch;
    makeColorTarget(scratch, "warm-up", 4, 4, depth);
    glViewport(0, 0, 4, 4);
    glBindVertexArray(cube.vao.get());
    for (unsigned bits : wanted.lit) {
      if (((bits & kLitUnlit) != 0) != flat) continue;
      drawWith(bits, pass::kOpaque);
      if (wanted.litBlended.count(bits)) drawWith(bits, blended);
    }
  }
  glBindVertexArray(0);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

// Of the variants the scene can ask for, those its earlier loads drew with.
void Renderer::Impl::keepDrawn(WantedPrograms& wanted, const DrawnVariants::Set& drawn) {
  auto keep = [&](std::set<unsigned>& bits, const char* program) {
    for (auto it = bits.begin(); it != bits.end();) it = drawn.count({program, *it}) ? std::next(it) : bits.erase(it);
  };
  keep(wanted.lit, "lit");
  keep(wanted.litBlended, "lit");
  keep(wanted.post, "post");
}

// The textures of the scene's cameras that draw into one (the minimap), made now; those of
// cameras the scene does not have go.
void Renderer::Impl::prepareTextureCameras(const FrameScene& every) {
  std::set<std::string> names;
  for (const CameraView& v : every.cameras)
    if (v.camera->targetTexture.isSet()) names.insert(v.camera->targetTexture.name);
  for (auto it = textures.begin(); it != textures.end();) it = names.count(it->first) ? std::next(it) : textures.erase(it);
  for (const std::string& name : names)
    makeColorTarget(textures[name].target, "camera texture", kTextureCameraSizePx, kTextureCameraSizePx, TargetDepth::Depth24);
}

// The screen camera whose view the shadow and the effects follow: the one tagged "MainCamera",
// else the last.
const CameraView* Renderer::Impl::mainView() const {
  const CameraView* main = nullptr;
  for (const auto& v : scene.cameras)
    if (!v.camera->targetTexture.isSet() && (!main || v.camera->gameObject().compareTag("MainCamera"))) main = &v;
  return main;
}

LitProgram* Renderer::Impl::useLit(unsigned bits, const LitPass& pass) {
  LitProgram* p = programs.lit(bits, frameNumber);
  if (!p) p = programs.lit(bits & kLitUnlit, frameNumber);
  if (!p) return nullptr;
  glUseProgram(p->id.get());
  if (p->pass != pass.serial) {
    p->pass = pass.serial;
    setLitPassUniforms(*p, pass);
  }
  return p;
}

void Renderer::Impl::setLitPassUniforms(LitProgram& p, const LitPass& pass) {
  const LitUniforms& u = p.u;
  const Vector3& camPos = pass.camPos;
  const Vector3& sunToward = scene.sunToward;
  const Vector3& sunColor = scene.sunColor;
  glUniformMatrix4fv(u.viewProj, 1, GL_FALSE, pass.viewProj.m);
  glUniform3f(u.sunDir, sunToward.x, sunToward.y, sunToward.z);
  glUniform3f(u.sunColor, sunColor.x, sunColor.y, sunColor.z);
  Vector3 amb = linearRgb(RenderSettings::ambientLight);
  Vector3 skyLin = linearRgb(RenderSettings::skyColor);
  Vector3 horizon = untonemapped(RenderSettings::horizonColor);
  Vector3 skyAmb = skyLin * 0.55f + amb * 1.2f + Vector3(0.02f, 0.02f, 0.02f);
  // The warm bounce off sunlit ground, fading under a weak sun (a night's moon): any day
  // track's sun is strong enough for all of it.
  const float sunLum = 0.2126f * sunColor.x + 0.7152f * sunColor.y + 0.0722f * sunColor.z;
  const float bounce = std::clamp(sunLum / 0.7f, 0.0f, 1.0f);
  Vector3 groundAmb = Vector3(0.16f, 0.13f, 0.10f) * bounce + amb * 0.6f;
  glUniform3f(u.skyAmbient, skyAmb.x, skyAmb.y, skyAmb.z);
  glUniform3f(u.groundAmbient, groundAmb.x, groundAmb.y, groundAmb.z);
  glUniform3f(u.camPos, camPos.x, camPos.y, camPos.z);
  glUniform3f(u.fogColor, horizon.x, horizon.y, horizon.z);
  float fogDist = RenderSettings::fogDistance > 0 ? RenderSettings::fogDistance : pass.farPlane * 0.45f;
  glUniform1f(u.fogDensity, 1.0f / std::max(fogDist, 1.0f));
  glUniform1f(u.farPlane, pass.farPlane);
  glUniformMatrix4fv(u.shadowMat, 1, GL_FALSE, shadow.matrix().m);
  glUniform1f(u.shadowTexel, 1.0f / static_cast<float>(shadow.sizePx()));
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, shadow.texture());
  glUniform1i(u.shadowMap, 0);

  // The pass's chosen local lights; each draw sets how many of them it needs.
  constexpr int kMax = LocalLights::kMax;
  const std::vector<PointLight>& near = local.chosen();
  const int count = static_cast<int>(near.size());
  float pos[kMax * 4] = {}, col[kMax * 4] = {}, dir[kMax * 4] = {};
  for (int i = 0; i < count; ++i) {
    const PointLight& l = near[i];
    pos[i * 4] = l.pos.x;
    pos[i * 4 + 1] = l.pos.y;
    pos[i * 4 + 2] = l.pos.z;
    pos[i * 4 + 3] = 1.0f / (l.range * l.range);
    col[i * 4] = l.color.x;
    col[i * 4 + 1] = l.color.y;
    col[i * 4 + 2] = l.color.z;
    // A spot's light fades in over the outer 35 % of its cone's cosine range.
    col[i * 4 + 3] = 1.0f / std::max((1.0f - l.cosHalfAngle) * 0.35f, 1e-3f);
    dir[i * 4] = l.dir.x;
    dir[i * 4 + 1] = l.dir.y;
    dir[i * 4 + 2] = l.dir.z;
    dir[i * 4 + 3] = l.cosHalfAngle;
  }
  glUniform1i(u.pointCount, count);
  glUniform4fv(u.pointPos, kMax, pos);
  glUniform4fv(u.pointColor, kMax, col);
  glUniform4fv(u.pointDir, kMax, dir);
}

void Renderer::Impl::drawLit(const LitPass& pass, const Camera& cam, const Frustum& fr) {
  const bool flatPass = pass.flat;
  const Vector3& camPos = pass.camPos;
  // Without local lights in the scene every draw keeps the program without them.
  local.choose(flatPass ? std::vector<PointLight>{} : scene.points, camPos, pass.camForward, kLightsPerPass);
  const bool pointsOn = !local.chosen().empty();
  GLint viewport[4] = {0, 0, 1, 1};
  glGetIntegerv(GL_VIEWPORT, viewport);
  // One record for the pass, changed per part where its faces or its scissor differ. A
  // double-sided part keeps the front face the part before it set: its lighting turns its
  // normals by gl_FrontFacing, which reads it.
  PassState st = pass::kOpaque;
  std::vector<const DrawItem*> transparent;
  auto drawOne = [&](const DrawItem& item) {
    // Seen from a minimap camera, a detailed mesh off the minimap's own layer (a car) is a flat
    // mark: its bounds box in its colour.
    DrawItem it = item;
    if (flatPass && it.layer != scene.minimapLayer && it.mesh->model && it.mesh->triangles() > kProxyTriangles) {
      it.world = boundsBox(it.world, it.mesh->bmin, it.mesh->bmax);
      it.mesh = meshes.cube();
    }
    const Material& m = it.material;
    unsigned bits = materialBits(m, flatPass);
    if (!flatPass) {
      // What lies outside the shadow map's box, or where no caster's shadow can fall, receives
      // no shadow: its variant reads no map.
      if (shadow.falls(item)) bits |= kLitShadow;
    }
    // Only a draw that one of the chosen lights reaches loops over them, and only up to the last
    // that does.
    const int lightsReaching = pointsOn ? local.reaching(it.bmin, it.bmax) : 0;
    if (lightsReaching > 0) bits |= kLitPoints;
    // A receiver reaching well beyond where shadows fall (the showroom floor, a big piece of
    // ground) is drawn twice: with the shadow variant inside the screen rectangle of that part
    // of it, then with the plain one, which the depth test keeps off the pixels already drawn.
    const bool split = (bits & kLitShadow) && !m.transparent && shadow.screenRect(item, pass.viewProj, viewport, st.scissorBox);
    float nm[9];
    normalMatrix(it.world, nm);
    auto issue = [&](unsigned variantBits) {
      LitProgram* program = useLit(variantBits, pass);
      if (!program) return;
      const LitUniforms& u = program->u;
      glUniformMatrix4fv(u.model, 1, GL_FALSE, it.world.m);
      glUniformMatrix3fv(u.normalMat, 1, GL_FALSE, nm);
      glUniform4f(u.base, m.baseColor.r, m.baseColor.g, m.baseColor.b, m.baseColor.a);
      glUniform3f(u.emissive, m.emissive.x, m.emissive.y, m.emissive.z);
      glUniform4f(u.surface, m.roughness, m.metallic, m.clearcoat, m.noise);
      if (variantBits & kLitPoints) glUniform1i(u.pointCount, lightsReaching);
      glDrawElements(GL_TRIANGLES, it.mesh->count, it.mesh->indexType, nullptr);
      ++stats->drawCalls;
      stats->triangles += it.mesh->triangles();
      pieces.sent(it.mesh->triangles());
    };
    if (m.doubleSided || flatPass) {
      st.cull = false;
    } else {
      st.cull = true;
      // A mirroring transform turns the winding over as seen on screen.
      float det = it.world.at(0, 0) * (it.world.at(1, 1) * it.world.at(2, 2) - it.world.at(1, 2) * it.world.at(2, 1)) -
                  it.world.at(0, 1) * (it.world.at(1, 0) * it.world.at(2, 2) - it.world.at(1, 2) * it.world.at(2, 0)) +
                  it.world.at(0, 2) * (it.world.at(1, 0) * it.world.at(2, 1) - it.world.at(1, 1) * it.world.at(2, 0));
      bool cw = it.mesh->cwFront != (det < 0);
      st.frontFace = cw ? GL_CW : GL_CCW;
    }
    glBindVertexArray(it.mesh->vao.get());
    st.scissor = split;
    state.apply(st);
    issue(bits);
    if (split) {
      st.scissor = false;
      state.apply(st);
      issue(bits & ~unsigned(kLitShadow));
    }
  };
  // Opaque things near to far, so the depth test spares the GL shading what is hidden (a
  // software GL shades every pixel that passes): first what casts shadows (cars, scenery), which
  // stands on the ground, then the rest (floors, roads, terrain) by the distance to their far side.
  struct Opaque {
    bool ground;  // drawn after what casts
    float far;
    const DrawItem* item;
  };
  std::vector<Opaque> opaque;
  for (const DrawItem& it : scene.items) {
    if (!cam.cullingMask.contains(it.layer)) continue;
    if (!fr.overlaps(it.bmin, it.bmax) || it.beyondReach(camPos)) continue;
    if (it.material.transparent && !flatPass) {
      transparent.push_back(&it);
      continue;
    }
    float far = ((it.bmin + it.bmax) * 0.5f - camPos).magnitude() + (it.bmax - it.bmin).magnitude() * 0.5f;
    opaque.push_back({!it.casts, far, &it});
  }
  std::stable_sort(opaque.begin(), opaque.end(),
                   [](const Opaque& a, const Opaque& b) { return a.ground != b.ground ? b.ground : a.far < b.far; });
  for (const Opaque& o : opaque) drawOne(*o.item);
  if (!transparent.empty()) {
    std::sort(transparent.begin(), transparent.end(), [&](const DrawItem* a, const DrawItem* b) {
      return ((a->bmin + a->bmax) * 0.5f - camPos).sqrMagnitude() > ((b->bmin + b->bmax) * 0.5f - camPos).sqrMagnitude();
    });
    // Far to near over what is drawn, without hiding what lies behind from each other.
    st.blend = true;
    st.depthWrite = false;
    for (const DrawItem* it : transparent) drawOne(*it);
  }
}

void Renderer::Impl::drawSky(const Mat4& vp) {
  const LinkedProgram<SkyUniforms>& sky = programs.sky();
  state.apply(kSkyState);
  glUseProgram(sky.id.get());
  Mat4 inv = vp.inverse();
  glUniformMatrix4fv(sky.u.invViewProj, 1, GL_FALSE, inv.m);
  Vector3 z = untonemapped(RenderSettings::skyColor), h = untonemapped(RenderSettings::horizonColor);
  glUniform3f(sky.u.zenith, z.x, z.y, z.z);
  glUniform3f(sky.u.horizon, h.x, h.y, h.z);
  glUniform3f(sky.u.sunDir, scene.sunToward.x, scene.sunToward.y, scene.sunToward.z);
  glUniform3f(sky.u.sunColor, scene.sunColor.x, scene.sunColor.y, scene.sunColor.z);
  glUniform1f(sky.u.stars, std::clamp(RenderSettings::stars, 0.0f, 1.0f));
  glBindVertexArray(emptyVao.get());
  glDrawArrays(GL_TRIANGLES, 0, 3);
  ++stats->drawCalls;
}

// The skid marks, then the smoke, dust and sparks, over the scene and its sky.
void Renderer::Impl::drawEffects(const CameraView& v, const Camera& cam, const Mat4& vp) {
  if (!effects || (!RenderQuality::skidMarks && !RenderQuality::particles)) return;
  // Asked for as soon as a scene has effects (a race's first frame), not at the first slide:
  // a program built mid-race is a visible stall.
  if (!programs.effects()) return;
  EffectsView view;
  view.viewProj = vp;
  view.camPos = v.pos;
  view.camRight = v.rot * Vector3::right();
  view.camUp = v.rot * Vector3::up();
  float fogDist = RenderSettings::fogDistance > 0 ? RenderSettings::fogDistance : cam.farClipPlane * 0.45f;
  view.fogDensity = 1.0f / std::max(fogDist, 1.0f);
  // Smoke is lit by the sun and the sky: white by day, grey at dusk, dim at night.
  const Vector3& sun = scene.sunColor;
  const Color& amb = RenderSettings::ambientLight;
  float sunLuma = 0.2126f * sun.x + 0.7152f * sun.y + 0.0722f * sun.z;
  float ambLuma = 0.2126f * amb.r + 0.7152f * amb.g + 0.0722f * amb.b;
  view.puffShade = std::clamp(0.2f + 0.3f * sunLuma + 0.5f * ambLuma, 0.15f, 1.0f);
  if (RenderQuality::skidMarks) skidDecals.draw(effects->skids, view, programs, state, *stats);
  if (RenderQuality::particles) particles.draw(effects->particles, view, programs, state, *stats);
}

void Renderer::Impl::drawLines(const std::vector<Vertex>& verts, GLenum mode, const Mat4& vp) {
  const LinkedProgram<FlatUniforms>* flat = verts.empty() ? nullptr : programs.flat();
  if (!flat) return;
  glUseProgram(flat->id.get());
  glUniformMatrix4fv(flat->u.viewProj, 1, GL_FALSE, vp.m);
  glBindVertexArray(lineVao.get());
  glBindBuffer(GL_ARRAY_BUFFER, lineVbo.get());
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(verts.size() * sizeof(Vertex)), verts.data(), GL_STREAM_DRAW);
  glDrawArrays(mode, 0, static_cast<GLsizei>(verts.size()));
  ++stats->drawCalls;
}

void Renderer::Impl::drawTexts(const Mat4& vp) {
  if (scene.texts.empty()) return;
  std::vector<Vertex> tris;
  static char buffer[64 * 1024];
  for (const auto& [text, world] : scene.texts) {
    std::string s = text->text;
    if (s.size() > 400) s.resize(400);
    int quads = stb_easy_font_print(0, 0, s.data(), nullptr, buffer, sizeof buffer);
    float w = static_cast<float>(stb_easy_font_width(s.data()));
    float h = static_cast<float>(stb_easy_font_height(s.data()));
    // stb's glyphs stand 7 units in a 12-unit line (one characterSize).
    float k = text->characterSize / 12.0f;
    int a = static_cast<int>(text->anchor);
    float ax = (a % 3) * 0.5f * w, ay = (a / 3) * 0.5f * h;
    Color c = text->color;
    auto* v = reinterpret_cast<float*>(buffer);
    for (int q = 0; q < quads; ++q) {
      Vertex corner[4];
      for (int i = 0; i < 4; ++i) {
        float* p = v + (q * 4 + i) * 4;  // x, y, z, packed colour
        Vector3 wp = world.point({(p[0] - ax) * k, (ay - p[1]) * k, 0});
        corner[i] = {wp.x, wp.y, wp.z, 0, 0, 0, c.r, c.g, c.b, c.a};
      }
      tris.insert(tris.end(), {corner[0], corner[1], corner[2], corner[0], corner[2], corner[3]});
    }
  }
  state.apply(pass::kOpaque);
  drawLines(tris, GL_TRIANGLES, vp);
}

void Renderer::Impl::drawEditor(const Mat4& vp) {
  std::vector<Vertex> lines;
  auto push = [&](const Vector3& p, const Color& c) { lines.push_back({p.x, p.y, p.z, 0, 0, 0, c.r, c.g, c.b, c.a}); };
  for (const EditorShape& s : EditorDraw::visible()) {
    if (s.kind == EditorShape::Kind::Line) {
      push(s.from, s.color);
      push(s.to, s.color);
      continue;
    }
    const int segs = 24;
    for (int axis = 0; axis < 3; ++axis)
      for (int i = 0; i < segs; ++i) {
        float a0 = 6.2831853f * i / segs, a1 = 6.2831853f * (i + 1) / segs;
        auto pt = [&](float a) {
          float c = std::cos(a) * s.radius, sn = std::sin(a) * s.radius;
          return s.from + (axis == 0 ? Vector3(0, c, sn) : axis == 1 ? Vector3(c, 0, sn) : Vector3(c, sn, 0));
        };
        push(pt(a0), s.color);
        push(pt(a1), s.color);
      }
  }
  state.apply(kOverlayState);
  drawLines(lines, GL_LINES, vp);
}

// Cameras into textures (the minimap): flat colour, no sky, fog or shadow; once in
// RenderQuality::textureCameraEvery frames.
void Renderer::Impl::drawTextureCameras() {
  const uint64_t every = static_cast<uint64_t>(std::max(1, RenderQuality::textureCameraEvery));
  for (const auto& v : scene.cameras) {
    if (!v.camera->targetTexture.isSet()) continue;
    const Camera& cam = *v.camera;
    RenderTexture& t = textures[cam.targetTexture.name];
    if (t.frame != 0 && t.frame + every > frameNumber) continue;  // the last picture still shows
    makeColorTarget(t.target, "camera texture", kTextureCameraSizePx, kTextureCameraSizePx, TargetDepth::Depth24);
    if (!t.target.complete) continue;
    glBindFramebuffer(GL_FRAMEBUFFER, t.target.fbo.get());
    glViewport(0, 0, kTextureCameraSizePx, kTextureCameraSizePx);
    Color bg = cam.backgroundColor;
    glClearColor(bg.r, bg.g, bg.b, bg.a);
    state.clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    Mat4 vp = projectionOf(cam, 1.0f, cam.farClipPlane) * Mat4::view(v.pos, v.rot);
    int64_t before = stats->triangles;
    drawLit({++litPasses, vp, v.pos, v.forward, cam.farClipPlane, true}, cam, Frustum(vp));
    stats->textureTriangles += stats->triangles - before;
    t.frame = frameNumber;
  }
}

// The screen's cameras in depth order into the picture of width × height pixels, each over the
// one before (its depth cleared), the sky behind the first; the main view's view-projection
// (identity without one). `aspect` is the screen's, which a smaller picture keeps.
Mat4 Renderer::Impl::drawScreenCameras(const CameraView* main, int width, int height, float aspect, bool editorOverlay,
                                       PassTimer& timer) {
  makeColorTarget(picture, "picture", width, height, TargetDepth::Depth24Stencil8);
  glBindFramebuffer(GL_FRAMEBUFFER, picture.fbo.get());
  glViewport(0, 0, width, height);
  glClearColor(0.1f, 0.12f, 0.15f, 1.0f);
  state.clear(GL_DEPTH_BUFFER_BIT);  // the sky fills every pixel the scene leaves
  bool first = true;
  Mat4 mainVp;
  for (const auto& v : scene.cameras) {
    if (v.camera->targetTexture.isSet()) continue;
    const Camera& cam = *v.camera;
    const float farClip = farOf(cam);
    Mat4 vp = projectionOf(cam, aspect, farClip) * Mat4::view(v.pos, v.rot);
    if (&v == main) mainVp = vp;
    state.clear(GL_DEPTH_BUFFER_BIT);
    drawLit({++litPasses, vp, v.pos, v.forward, farClip, false}, cam, Frustum(vp));
    timer.lap(&stats->sceneMs);
    // The sky after the scene, only where nothing was drawn (the cleared depth of 1).
    if (first) drawSky(vp);
    first = false;
    timer.lap(&stats->skyMs);
    if (&v == main) drawEffects(v, cam, vp);
    timer.lap(&stats->effectsMs);
    drawTexts(vp);
    if (editorOverlay) drawEditor(vp);
  }
  if (first) {  // no camera: the sky alone, seen level toward the north
    state.clear(GL_COLOR_BUFFER_BIT);
    Mat4 vp = Mat4::perspective(60, aspect, 0.3f, 1000) * Mat4::view({0, 1.5f, 0}, Quaternion::identity());
    drawSky(vp);
  }
  return mainVp;
}

// --- the public face ---

Renderer::Renderer() : impl_(std::make_unique<Impl>()) { impl_->stats = &stats_; }

Renderer::~Renderer() {
  if (gActive == this) gActive = nullptr;
  if (impl_->sceneSerial) DrawnVariants::add(impl_->sceneName, impl_->programs.drawn());
}

std::unique_ptr<Renderer> Renderer::create(const std::string& assetsDir, std::string& error) {
  std::unique_ptr<Renderer> r(new Renderer());
  r->impl_->assetsDir = assetsDir;
  if (!r->impl_->init(error)) return nullptr;
  return r;
}

// The frame's passes, each as target, state, draw.
void Renderer::renderFrame(Scene* scene, int width, int height, bool toScreen) {
  Impl& d = *impl_;
  stats_ = {};
  ++d.frameNumber;
  width = std::max(width, 1);
  height = std::max(height, 1);
  d.state.forget();  // the widgets' drawer set state of its own since the last frame
  const bool preparedScene = scene && scene->serial() != d.sceneSerial;
  d.gather(scene, width, height, toScreen);
  stats_.cameras = static_cast<int>(d.scene.cameras.size());
  PassTimer timer(timePasses);
  const CameraView* main = d.mainView();

  // The 3D picture's own size: the screen's, or less at a lower quality (the effects scale it
  // up; the widgets are drawn over the frame at the screen's size).
  const float aspect = static_cast<float>(width) / height;
  const float scale = std::clamp(RenderQuality::resolutionScale, 0.25f, 1.0f);
  const int pictureW = std::max(1, static_cast<int>(std::lround(static_cast<float>(width) * scale)));
  const int pictureH = std::max(1, static_cast<int>(std::lround(static_cast<float>(height) * scale)));
  stats_.pictureWidth = pictureW;
  stats_.pictureHeight = pictureH;

  // 1. The shadow map, for the main view.
  d.shadow.off();
  if (main) {
    const Mat4 view = projectionOf(*main->camera, aspect, farOf(*main->camera)) * Mat4::view(main->pos, main->rot);
    d.shadow.render(d.scene, main->pos, Frustum(view), d.meshes.cube(), d.programs.depth(), d.state, d.pieces, stats_);
  }
  timer.lap(&stats_.shadowMs);
  // 2. Cameras into textures (the minimap), before the screen's widgets show them.
  d.drawTextureCameras();
  timer.lap(&stats_.textureMs);
  // 3. The screen's cameras into the picture.
  const Mat4 mainVp = d.drawScreenCameras(main, pictureW, pictureH, aspect, editorOverlay, timer);
  timer.lap(&stats_.sceneMs);
  // 4. The image effects from the picture into the frame (or the window), at the screen's size.
  d.post.run(d.picture.color.get(), pictureW, pictureH, main, d.scene.sunToward, mainVp, width, height, toScreen,
             d.frameNumber, d.emptyVao.get(), d.programs, d.state, stats_);
  timer.lap(&stats_.postMs);
  stats_.models = d.meshes.modelCount();
  stats_.variants = d.programs.variantCount();
  d.state.apply(pass::kScreen);  // what the widgets and the copy to the window expect
  glBindVertexArray(0);
  glUseProgram(0);
  // The scene before this one and what the GL held for it alone are gone now.
  if (preparedScene) giveBackFreedMemory();
}

std::vector<uint8_t> Renderer::readFrame(int& width, int& height) const {
  const ColorTarget& f = impl_->post.frame();
  const bool onScreen = impl_->post.frameOnScreen();
  width = f.width;
  height = f.height;
  if (onScreen) width = height = 0;
  std::vector<uint8_t> px(static_cast<size_t>(width) * height * 4);
  if (!f.fbo || onScreen) return px;
  glBindFramebuffer(GL_READ_FRAMEBUFFER, f.fbo.get());
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, f.width, f.height, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
  // GL's rows start at the bottom.
  std::vector<uint8_t> row(static_cast<size_t>(f.width) * 4);
  for (int y = 0; y < f.height / 2; ++y) {
    uint8_t* a = px.data() + static_cast<size_t>(y) * f.width * 4;
    uint8_t* b = px.data() + static_cast<size_t>(f.height - 1 - y) * f.width * 4;
    std::copy(a, a + row.size(), row.data());
    std::copy(b, b + row.size(), a);
    std::copy(row.data(), row.data() + row.size(), b);
  }
  for (size_t i = 3; i < px.size(); i += 4) px[i] = 255;
  glBindFramebuffer(GL_FRAMEBUFFER, f.fbo.get());
  return px;
}

void Renderer::presentToScreen(int drawableWidth, int drawableHeight) {
  if (!impl_->post.frameOnScreen()) {
    const ColorTarget& f = impl_->post.frame();
    glBindFramebuffer(GL_READ_FRAMEBUFFER, f.fbo.get());
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glBlitFramebuffer(0, 0, f.width, f.height, 0, 0, drawableWidth, drawableHeight, GL_COLOR_BUFFER_BIT, GL_LINEAR);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
  }
  // A software GL starts drawing the frame's last pass now rather than at the swap.
  glFlush();
}

bool Renderer::buildOneAhead() { return impl_->programs.storeNextMissing(); }

unsigned Renderer::textureOf(const std::string& name) const {
  auto it = impl_->textures.find(name);
  const uint64_t every = static_cast<uint64_t>(std::max(1, RenderQuality::textureCameraEvery));
  if (it == impl_->textures.end() || it->second.frame == 0 || it->second.frame + every <= impl_->frameNumber) return 0;
  return it->second.target.color.get();
}

void setActiveRenderer(Renderer* r) { gActive = r; }

std::string writePng(const std::string& file, const std::vector<uint8_t>& rgba, int width, int height) {
  if (width <= 0 || height <= 0 || rgba.size() < static_cast<size_t>(width) * height * 4) return "there is no picture to write";
  // Encoded in memory and written by us: stb's own file writer never looks at fwrite's result.
  std::string png;
  auto append = [](void* to, void* data, int size) { static_cast<std::string*>(to)->append(static_cast<const char*>(data), size_t(size)); };
  if (!stbi_write_png_to_func(append, &png, width, height, 4, rgba.data(), width * 4)) return "cannot encode the picture " + file;
  const std::string err = FileBytes::writeInPlace(file, png);
  return err.empty() ? err : "the picture: " + err;
}

}  // namespace lapline::gl

namespace lapline {
unsigned renderTextureGlId(const std::string& name) { return gl::gActive ? gl::gActive->textureOf(name) : 0; }
}  // namespace lapline
