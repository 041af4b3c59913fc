#include "platform/render/gl/Renderer.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <set>
#include <utility>
#include <stb_easy_font.h>
#include <stb_image_write.h>

#include "platform/core/LayerTable.h"
#include "platform/core/Log.h"
#include "platform/render/BlurEffect.h"
#include "platform/render/Camera.h"
#include "platform/render/EditorDraw.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ModelLibrary.h"
#include "platform/render/MotionBlur.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/RenderTargets.h"
#include "platform/render/WorldText.h"
#include "platform/render/gl/Shaders.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"
#include "platform/system/FileBytes.h"

namespace lapline::gl {
namespace {

constexpr int kShadowSize = 1024;
constexpr float kShadowHalfSize = 24.0f;    // world units around the cars near the camera
constexpr float kShadowReach = 70.0f;       // casters farther than this from the camera cast none
constexpr float kShadowDepth = 120.0f;      // light-space depth range
constexpr float kShadowDrop = 3.0f;         // m: how far below a caster's bounds the ground under it may lie
constexpr int kTargetTextureSize = 256;
constexpr int kMaxPointLights = 8;
constexpr float kSunScale = 2.3f;           // linear sun radiance per unit of Light.intensity
constexpr float kMaxMotionBlur = 0.92f;

struct Vertex {
  float px, py, pz, nx, ny, nz, r, g, b, a;
};

struct CpuMesh {
  std::vector<Vertex> vertices;
  std::vector<uint32_t> indices;
};

// A mesh's vertex as the GL buffer holds it (24 bytes, not Vertex's 40; the software GL keeps
// every buffer in main memory): the normal in signed 16-bit steps, the colour in 8 bits a
// channel, as the models store their colours.
struct PackedVertex {
  float px, py, pz;
  int16_t nx, ny, nz, pad;
  uint8_t r, g, b, a;
};
static_assert(sizeof(PackedVertex) == 24);

struct GpuMesh {
  GLuint vao = 0, vbo = 0, ebo = 0;
  GLsizei count = 0;
  GLenum indexType = GL_UNSIGNED_INT;  // 16-bit where the vertices allow
  Vector3 bmin, bmax;
  bool cwFront = true;  // faces whose numeric cross product is the outward normal
  bool model = false;   // a part of a model (the only meshes detailed enough to stand in for)
};

float linear(float c) { return srgbToLinear(std::clamp(c, 0.0f, 1.0f)); }
Vector3 linearRgb(const Color& c) { return {linear(c.r), linear(c.g), linear(c.b)}; }

// The linear radiance that the tone map turns into this display (sRGB) colour, so that sky
// and fog colours show as designers wrote them.
Vector3 untonemapped(const Color& c) {
  auto inv = [](float srgb) {
    float t = std::min(linear(srgb), 0.97f);
    const float a = 2.51f, b = 0.03f, cc = 2.43f, d = 0.59f, e = 0.14f;
    float qa = t * cc - a, qb = t * d - b, qc = t * e;
    float disc = std::max(qb * qb - 4 * qa * qc, 0.0f);
    return std::max((-qb - std::sqrt(disc)) / (2 * qa), 0.0f);
  };
  return {inv(c.r), inv(c.g), inv(c.b)};
}

// --- built-in shapes (the unit sizes of the usual engine primitives) ---

void addQuadFace(CpuMesh& m, Vector3 c, Vector3 u, Vector3 v, Vector3 n) {
  uint32_t base = static_cast<uint32_t>(m.vertices.size());
  Vector3 p[4] = {c - u - v, c + u - v, c + u + v, c - u + v};
  for (auto& q : p) m.vertices.push_back({q.x, q.y, q.z, n.x, n.y, n.z, 1, 1, 1, 1});
  // Wound so that cross(b - a, c - a) is the outward normal.
  bool outward = Vector3::dot(Vector3::cross(p[1] - p[0], p[2] - p[0]), n) > 0;
  if (outward)
    m.indices.insert(m.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
  else
    m.indices.insert(m.indices.end(), {base, base + 2, base + 1, base, base + 3, base + 2});
}

CpuMesh makeCube() {
  CpuMesh m;
  const Vector3 ax[3] = {Vector3::right(), Vector3::up(), Vector3::forward()};
  for (int a = 0; a < 3; ++a)
    for (int s = -1; s <= 1; s += 2) {
      Vector3 n = ax[a] * static_cast<float>(s);
      addQuadFace(m, n * 0.5f, ax[(a + 1) % 3] * 0.5f, ax[(a + 2) % 3] * 0.5f, n);
    }
  return m;
}

CpuMesh makePlane() {  // 10 × 10 in XZ, facing up, in 10 × 10 cells so fog and lights vary
  CpuMesh m;
  const int n = 10;
  for (int z = 0; z <= n; ++z)
    for (int x = 0; x <= n; ++x)
      m.vertices.push_back({-5.0f + x, 0, -5.0f + z, 0, 1, 0, 1, 1, 1, 1});
  for (int z = 0; z < n; ++z)
    for (int x = 0; x < n; ++x) {
      uint32_t a = z * (n + 1) + x, b = a + 1, c = a + n + 1, d = c + 1;
      // cross((b - a), (d - a)) with b along +X and d along +X+Z points down: wind a, c, d.
      m.indices.insert(m.indices.end(), {a, c, d, a, d, b});
    }
  return m;
}

CpuMesh makeQuad() {  // 1 × 1 in XY, facing −Z (seen from in front of the object)
  CpuMesh m;
  addQuadFace(m, {0, 0, 0}, {0.5f, 0, 0}, {0, 0.5f, 0}, Vector3::back());
  return m;
}

CpuMesh makeSphere() {  // diameter 1
  CpuMesh m;
  const int rings = 14, segs = 24;
  for (int r = 0; r <= rings; ++r) {
    float th = 3.14159265f * r / rings;
    for (int s = 0; s <= segs; ++s) {
      float ph = 6.2831853f * s / segs;
      Vector3 n(std::sin(th) * std::cos(ph), std::cos(th), std::sin(th) * std::sin(ph));
      m.vertices.push_back({n.x * 0.5f, n.y * 0.5f, n.z * 0.5f, n.x, n.y, n.z, 1, 1, 1, 1});
    }
  }
  for (int r = 0; r < rings; ++r)
    for (int s = 0; s < segs; ++s) {
      uint32_t a = r * (segs + 1) + s, b = a + 1, c = a + segs + 1, d = c + 1;
      m.indices.insert(m.indices.end(), {a, b, d, a, d, c});
    }
  return m;
}

CpuMesh makeCylinder() {  // radius 0.5, height 2 along Y
  CpuMesh m;
  const int segs = 32;
  for (int s = 0; s <= segs; ++s) {
    float ph = 6.2831853f * s / segs;
    float c = std::cos(ph), sn = std::sin(ph);
    m.vertices.push_back({c * 0.5f, -1, sn * 0.5f, c, 0, sn, 1, 1, 1, 1});
    m.vertices.push_back({c * 0.5f, 1, sn * 0.5f, c, 0, sn, 1, 1, 1, 1});
  }
  for (int s = 0; s < segs; ++s) {
    uint32_t a = s * 2, b = a + 1, c = a + 2, d = a + 3;
    m.indices.insert(m.indices.end(), {a, b, d, a, d, c});
  }
  for (int cap = -1; cap <= 1; cap += 2) {
    uint32_t centre = static_cast<uint32_t>(m.vertices.size());
    float y = static_cast<float>(cap);
    m.vertices.push_back({0, y, 0, 0, y, 0, 1, 1, 1, 1});
    for (int s = 0; s <= segs; ++s) {
      float ph = 6.2831853f * s / segs;
      m.vertices.push_back({std::cos(ph) * 0.5f, y, std::sin(ph) * 0.5f, 0, y, 0, 1, 1, 1, 1});
    }
    for (int s = 0; s < segs; ++s) {
      uint32_t a = centre + 1 + s, b = a + 1;
      if (cap > 0)
        m.indices.insert(m.indices.end(), {centre, b, a});
      else
        m.indices.insert(m.indices.end(), {centre, a, b});
    }
  }
  return m;
}

// Checks a mesh's winding against its normals: true when cross(b − a, c − a) mostly agrees
// with the vertex normals (our convention), false when the file winds the other way.
bool crossIsOutward(const std::vector<Vertex>& v, const std::vector<uint32_t>& idx) {
  int agree = 0, disagree = 0;
  size_t step = std::max<size_t>(3, (idx.size() / 3 / 64) * 3);
  for (size_t i = 0; i + 2 < idx.size(); i += step) {
    const Vertex &a = v[idx[i]], &b = v[idx[i + 1]], &c = v[idx[i + 2]];
    Vector3 f = Vector3::cross({b.px - a.px, b.py - a.py, b.pz - a.pz}, {c.px - a.px, c.py - a.py, c.pz - a.pz});
    Vector3 n{a.nx + b.nx + c.nx, a.ny + b.ny + c.ny, a.nz + b.nz + c.nz};
    float d = Vector3::dot(f, n);
    if (d > 0) ++agree;
    if (d < 0) ++disagree;
  }
  return agree >= disagree;
}

int16_t snorm16(float v) { return static_cast<int16_t>(std::lround(std::clamp(v, -1.0f, 1.0f) * 32767.0f)); }
uint8_t unorm8(float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

GpuMesh upload(const CpuMesh& m) {
  GpuMesh g;
  if (m.vertices.empty() || m.indices.empty()) return g;
  std::vector<PackedVertex> packed;
  packed.reserve(m.vertices.size());
  for (const Vertex& v : m.vertices) {
    Vector3 n{v.nx, v.ny, v.nz};
    float len = n.magnitude();
    n = len > 1e-12f ? n * (1.0f / len) : Vector3::up();
    packed.push_back({v.px, v.py, v.pz, snorm16(n.x), snorm16(n.y), snorm16(n.z), 0, unorm8(v.r), unorm8(v.g), unorm8(v.b), unorm8(v.a)});
  }
  glGenVertexArrays(1, &g.vao);
  glGenBuffers(1, &g.vbo);
  glGenBuffers(1, &g.ebo);
  glBindVertexArray(g.vao);
  glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(packed.size() * sizeof(PackedVertex)), packed.data(), GL_STATIC_DRAW);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ebo);
  if (m.vertices.size() <= 65536) {
    std::vector<uint16_t> small(m.indices.begin(), m.indices.end());
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(small.size() * sizeof(uint16_t)), small.data(), GL_STATIC_DRAW);
    g.indexType = GL_UNSIGNED_SHORT;
  } else {
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(m.indices.size() * sizeof(uint32_t)), m.indices.data(), GL_STATIC_DRAW);
  }
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(PackedVertex), reinterpret_cast<void*>(0));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_SHORT, GL_TRUE, sizeof(PackedVertex), reinterpret_cast<void*>(12));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(PackedVertex), reinterpret_cast<void*>(20));
  glBindVertexArray(0);
  g.count = static_cast<GLsizei>(m.indices.size());
  g.bmin = g.bmax = {m.vertices[0].px, m.vertices[0].py, m.vertices[0].pz};
  for (const auto& v : m.vertices) {
    g.bmin = {std::min(g.bmin.x, v.px), std::min(g.bmin.y, v.py), std::min(g.bmin.z, v.pz)};
    g.bmax = {std::max(g.bmax.x, v.px), std::max(g.bmax.y, v.py), std::max(g.bmax.z, v.pz)};
  }
  g.cwFront = crossIsOutward(m.vertices, m.indices);
  return g;
}

void destroy(GpuMesh& g) {
  if (g.vao) glDeleteVertexArrays(1, &g.vao);
  if (g.vbo) glDeleteBuffers(1, &g.vbo);
  if (g.ebo) glDeleteBuffers(1, &g.ebo);
  g = {};
}

struct Frustum {
  float p[6][4];
  explicit Frustum(const Mat4& vp) {
    for (int i = 0; i < 3; ++i)
      for (int s = 0; s < 2; ++s) {
        float sign = s ? -1.0f : 1.0f;
        float* q = p[i * 2 + s];
        for (int c = 0; c < 4; ++c) q[c] = vp.at(3, c) + sign * vp.at(i, c);
      }
  }
  bool overlaps(const Vector3& mn, const Vector3& mx) const {
    for (const auto& q : p) {
      Vector3 v{q[0] >= 0 ? mx.x : mn.x, q[1] >= 0 ? mx.y : mn.y, q[2] >= 0 ? mx.z : mn.z};
      if (q[0] * v.x + q[1] * v.y + q[2] * v.z + q[3] < 0) return false;
    }
    return true;
  }
};

bool overlapsBox(const Vector3& amn, const Vector3& amx, const Vector3& bmn, const Vector3& bmx) {
  return amn.x <= bmx.x && bmn.x <= amx.x && amn.y <= bmx.y && bmn.y <= amx.y && amn.z <= bmx.z && bmn.z <= amx.z;
}

void worldBounds(const Mat4& m, const Vector3& mn, const Vector3& mx, Vector3& omn, Vector3& omx) {
  Vector3 c = m.point((mn + mx) * 0.5f);
  Vector3 e = (mx - mn) * 0.5f;
  Vector3 r{std::fabs(m.at(0, 0)) * e.x + std::fabs(m.at(0, 1)) * e.y + std::fabs(m.at(0, 2)) * e.z,
            std::fabs(m.at(1, 0)) * e.x + std::fabs(m.at(1, 1)) * e.y + std::fabs(m.at(1, 2)) * e.z,
            std::fabs(m.at(2, 0)) * e.x + std::fabs(m.at(2, 1)) * e.y + std::fabs(m.at(2, 2)) * e.z};
  omn = c - r;
  omx = c + r;
}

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

struct Program {
  GLuint id = 0;
  uint64_t pass = 0;  // the drawItems pass whose uniforms it holds (lit variants)
  uint64_t lastFrame = 0;  // the frame it was last asked for in (variants)
  std::unordered_map<std::string, GLint> loc;
  GLint u(const char* name) {
    auto it = loc.find(name);
    if (it != loc.end()) return it->second;
    GLint l = glGetUniformLocation(id, name);
    loc.emplace(name, l);
    return l;
  }
};

struct RenderTexture {
  GLuint fbo = 0, color = 0, depth = 0;
  uint64_t frame = 0;  // the frame it was last drawn in
};

struct ColorTarget {
  GLuint fbo = 0, color = 0, depth = 0;
  int w = 0, h = 0;
};

void makeColorTarget(ColorTarget& t, int w, int h, bool withDepth) {
  if (t.fbo && t.w == w && t.h == h) return;
  if (t.fbo) glDeleteFramebuffers(1, &t.fbo);
  if (t.color) glDeleteTextures(1, &t.color);
  if (t.depth) glDeleteRenderbuffers(1, &t.depth);
  t = {};
  t.w = w;
  t.h = h;
  glGenTextures(1, &t.color);
  glBindTexture(GL_TEXTURE_2D, t.color);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glGenFramebuffers(1, &t.fbo);
  glBindFramebuffer(GL_FRAMEBUFFER, t.fbo);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t.color, 0);
  if (withDepth) {
    glGenRenderbuffers(1, &t.depth);
    glBindRenderbuffer(GL_RENDERBUFFER, t.depth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, w, h);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, t.depth);
  }
}

void destroy(ColorTarget& t) {
  if (t.fbo) glDeleteFramebuffers(1, &t.fbo);
  if (t.color) glDeleteTextures(1, &t.color);
  if (t.depth) glDeleteRenderbuffers(1, &t.depth);
  t = {};
}

Renderer* gActive = nullptr;

// A screen camera's projection for a picture of this width over height.
Mat4 projectionOf(const Camera& cam, float aspect) {
  float nearP = std::max(cam.nearClipPlane, 0.001f), farP = std::max(cam.farClipPlane, nearP + 0.01f);
  return cam.orthographic ? Mat4::orthographic(std::max(cam.orthographicSize, 0.01f), aspect, nearP, farP)
                          : Mat4::perspective(std::clamp(cam.fieldOfView, 1.0f, 179.0f), aspect, nearP, farP);
}

// The mesh's own bounds as a box in the world: a unit cube under this matrix stands in for a
// detailed mesh where its outline is all that shows (the minimap, the shadow of a wheel).
Mat4 boundsBox(const Mat4& world, const Vector3& mn, const Vector3& mx) {
  Vector3 size = mx - mn;
  return world * Mat4::trs((mn + mx) * 0.5f, Quaternion::identity(),
                           {std::max(size.x, 0.01f), std::max(size.y, 0.01f), std::max(size.z, 0.01f)});
}

constexpr int kProxyTriangles = 64;   // meshes above this may be drawn as their bounds box
constexpr float kSmallPart = 1.3f;    // world units: a part this small casts its box's shadow

}  // namespace

// --- the renderer's state ---

struct Renderer::Impl {
  struct ModelPart {
    GpuMesh mesh;
    int material = -1;
  };
  // A model as uploaded: its meshes in GL buffers and its materials; the file's CPU copy is
  // not kept.
  struct Model {
    std::vector<ModelMaterial> materials;
    std::vector<ModelPart> parts;
    bool hasPaintSlot = false;
    uint64_t lastFrame = 0;  // the frame it was last gathered in
  };
  // What a MeshRenderer's mesh name stands for, resolved once per name.
  struct MeshEntry {
    const GpuMesh* builtin = nullptr;
    Model* model = nullptr;
    bool missing = false;
  };
  // One thing to draw this frame.
  struct Item {
    const GpuMesh* mesh;
    Mat4 world;
    Vector3 bmin, bmax;  // world
    Material material;
    int layer;
    bool casts;
    float drawFrom, drawDistance;  // drawn from this distance of the camera to its bounds up to that (0: any)
    // Whether a camera at `eye` is outside the distances it is drawn at. A full form drawn up to
    // D and a low-poly one inside its bounds drawn from D: one of the two always shows.
    bool beyondReach(const Vector3& eye) const {
      if (drawDistance <= 0 && drawFrom <= 0) return false;
      float dx = std::max({bmin.x - eye.x, eye.x - bmax.x, 0.0f});
      float dy = std::max({bmin.y - eye.y, eye.y - bmax.y, 0.0f});
      float dz = std::max({bmin.z - eye.z, eye.z - bmax.z, 0.0f});
      float d2 = dx * dx + dy * dy + dz * dz;
      return d2 < drawFrom * drawFrom || (drawDistance > 0 && d2 > drawDistance * drawDistance);
    }
  };
  struct PointLight {
    Vector3 pos;
    float range;
    Vector3 color;
  };
  struct CameraView {
    Camera* camera;
    Mat4 world;  // the camera object's pose (rotation and position only)
    Vector3 pos, forward;
    Quaternion rot;
  };

  std::string assetsDir;
  Program depth, sky, blur, flat;
  // Variants by feature bits (kLit…, kPost…), built on first use: a software GL runs every
  // branch of a shader, so each draw takes the variant with only the parts it needs.
  std::unordered_map<unsigned, Program> litVariants, postVariants;
  std::set<std::pair<std::string, unsigned>> brokenPrograms;  // (program, bits) that did not build: logged once
  uint64_t litPass = 0;
  Mat4 litVp;
  Vector3 litCamPos;
  float litFar = 0;
  GLuint emptyVao = 0;
  GLuint lineVao = 0, lineVbo = 0;
  std::map<std::string, GpuMesh> builtins;
  GpuMesh fallbackCube;
  std::unordered_map<std::string, MeshEntry> meshes;
  std::unordered_map<std::string, std::unique_ptr<Model>> models;
  std::set<std::string> warnedMaterials;
  std::map<std::string, RenderTexture> targets;
  ColorTarget scene, history, frame, blurA, blurB;
  bool frameOnScreen = false;  // the last frame went straight to the window
  bool historyValid = false;
  GLuint shadowFbo = 0, shadowTex = 0;
  uint64_t frameNumber = 0;
  uint64_t sceneSerial = 0;  // the scene of the last frame
  bool releaseVariants = false;  // at the end of a new scene's first frame

  // Gathered each frame.
  std::vector<Item> items;
  std::vector<CameraView> cameras;
  std::vector<PointLight> points;
  std::vector<std::pair<const WorldText*, Mat4>> texts;
  bool haveSun = false;
  Vector3 sunToward{0.3f, 0.75f, -0.5f};  // direction toward the sun
  Vector3 sunColor{2.5f, 2.3f, 2.0f};
  Mat4 shadowMatrix;
  bool shadowOn = false;
  // What the shadow map holds: each caster's mesh and pose when it was drawn, and the sun.
  struct ShadowCaster {
    const GpuMesh* mesh;
    Mat4 world;
  };
  std::vector<ShadowCaster> shadowCasters, shadowCastersNow;
  Mat4 shadowDrawnMatrix;
  bool shadowDrawn = false;
  // Where this frame's casters can put a shadow: their bounds stretched away from the sun down
  // to ground a little below them (world box). Nothing outside it needs the shadow taps.
  Vector3 shadowReachMin, shadowReachMax;

  int roadLayer = 9, terrainLayer = 10, minimapLayer = 12;

  FrameStats* stats = nullptr;

  // A software GL (llvmpipe) bins each triangle into the screen tiles it covers, in system
  // memory, about 300 bytes a triangle, and holds all of it until the frame is drawn: a frame
  // of 48k triangles held 14 MB more at its peak than the same frame sent in pieces. So there
  // the frame goes in pieces of kPieceTriangles: each piece is flushed to the rasteriser
  // threads, and before the next is flushed the one before it must be done, so at most two
  // pieces' triangles are held at once, and the rasteriser starts while the rest is still
  // being binned. Pieces of 4,000 cost no frame time; pieces of 2,000 hold 2-4 MB less over a
  // lap for about 0.3 ms a frame (a lap's median 10.0 -> 10.2 ms). A GPU keeps its own queue
  // and gains nothing from a wait, so only a software GL is sent in pieces.
  static constexpr int kPieceTriangles = 2000;
  bool sendInPieces = false;
  int pieceTriangles = 0;   // sent since the last piece was flushed
  GLsync pieceBefore = nullptr;  // the fence after the piece flushed last
  void sent(int triangles);
  void dropPieceFence();

  bool init(std::string& error);
  void release();
  const MeshEntry& resolveMesh(const std::string& name);
  Model* loadModel(const std::string& name);
  void releaseModelsNotIn(uint64_t frame);
  Material materialFor(const MeshRenderer& mr, const ModelMaterial* own);
  void gather(Scene& s);
  void gatherObject(SceneObject& o, const Mat4& parent);
  void renderShadows(const Vector3& camPos, const Frustum& view);
  bool shadowMapStillHolds(const Mat4& vp) const;
  bool shadowRect(const Item& item, const Mat4& vp, const GLint viewport[4], int rect[4]) const;
  void drawItems(const Mat4& vp, const Vector3& camPos, const Camera& cam, bool flatPass, const Frustum& fr);
  void drawSky(const Mat4& vp);
  void drawTexts(const Mat4& vp);
  void drawEditor(const Mat4& vp);
  void drawLines(const std::vector<Vertex>& verts, GLenum mode, const Mat4& vp);
  void postProcess(const CameraView* effects, const Mat4& vp, int w, int h, bool toScreen);
  Program* variant(std::unordered_map<unsigned, Program>& variants, const char* program, unsigned bits);
  Program* useLit(unsigned bits);
  // Whether a program built on first use is there, building it now if need be (a program that
  // does not build is logged once and its pass left out).
  bool built(Program& p, const char* name);
  // Builds a program first needed in the middle of a frame; 0 when it does not build (logged
  // once, and not tried again).
  GLuint buildMidFrame(const char* program, unsigned bits);
  void setLitFrameUniforms(Program& p);
};

Program* Renderer::Impl::variant(std::unordered_map<unsigned, Program>& variants, const char* program, unsigned bits) {
  auto it = variants.find(bits);
  if (it != variants.end()) {
    it->second.lastFrame = frameNumber;
    return &it->second;
  }
  GLuint id = buildMidFrame(program, bits);
  if (!id) return nullptr;
  Program& p = variants[bits];
  p.id = id;
  p.lastFrame = frameNumber;
  return &p;
}

GLuint Renderer::Impl::buildMidFrame(const char* program, unsigned bits) {
  if (brokenPrograms.count({program, bits})) return 0;
  std::string error;
  // A software GL holds the pass drawn so far (its binned triangles) until it is finished;
  // finished first, that memory serves the compiler's, rather than both at once at the
  // frame's peak. Only the frames that meet a new program wait.
  glFinish();
  GLuint id = buildProgram(*findShaderProgram(program), contextDialect(), error, bits);
  if (!id) {
    brokenPrograms.insert({program, bits});
    Log::error(error);
  }
  return id;
}

bool Renderer::Impl::built(Program& p, const char* name) {
  if (!p.id) p.id = buildMidFrame(name, 0);
  return p.id != 0;
}

// The lit variant with these bits, its frame uniforms set for the current pass; a variant that
// does not build falls back to the plain one, and null (logged) when that does not build either.
Program* Renderer::Impl::useLit(unsigned bits) {
  Program* p = variant(litVariants, "lit", bits);
  if (!p) p = variant(litVariants, "lit", bits & kLitUnlit);
  if (!p) return nullptr;
  glUseProgram(p->id);
  if (p->pass != litPass) {
    p->pass = litPass;
    setLitFrameUniforms(*p);
  }
  return p;
}

void Renderer::Impl::sent(int triangles) {
  if (!sendInPieces) return;
  pieceTriangles += triangles;
  if (pieceTriangles < kPieceTriangles) return;
  pieceTriangles = 0;
  GLsync fence = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
  glFlush();
  if (pieceBefore) {
    // A second at most: a piece that takes longer is a driver fault, and the frame goes on.
    glClientWaitSync(pieceBefore, 0, 1'000'000'000ull);
    glDeleteSync(pieceBefore);
  }
  pieceBefore = fence;
}

void Renderer::Impl::dropPieceFence() {
  if (pieceBefore) glDeleteSync(pieceBefore);
  pieceBefore = nullptr;
  pieceTriangles = 0;
}

bool Renderer::Impl::init(std::string& error) {
  const char* gl = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  const std::string glName = gl ? gl : "";
  sendInPieces = glName.find("llvmpipe") != std::string::npos || glName.find("softpipe") != std::string::npos;
  // The lit and post variants are built when a frame first needs them (start-up builds only
  // what the first frame draws), and so are the blur and the editor's lines, which most frames
  // never draw: each program holds the better part of a megabyte of the driver's.
  struct {
    Program* p;
    const char* name;
  } progs[] = {{&depth, "depth"}, {&sky, "sky"}};
  for (auto& p : progs) {
    p.p->id = buildProgram(*findShaderProgram(p.name), contextDialect(), error);
    if (!p.p->id) return false;
  }
  glGenVertexArrays(1, &emptyVao);
  glGenVertexArrays(1, &lineVao);
  glGenBuffers(1, &lineVbo);
  glBindVertexArray(lineVao);
  glBindBuffer(GL_ARRAY_BUFFER, lineVbo);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(0));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(24));
  glBindVertexArray(0);

  builtins["cube"] = upload(makeCube());
  builtins["sphere"] = upload(makeSphere());
  builtins["cylinder"] = upload(makeCylinder());
  builtins["plane"] = upload(makePlane());
  builtins["quad"] = upload(makeQuad());
  fallbackCube = builtins["cube"];

  glGenTextures(1, &shadowTex);
  glBindTexture(GL_TEXTURE_2D, shadowTex);
  // 16 bits over the light's 120 m of depth are steps of 2 mm, far finer than the shadow's
  // bias; half the memory of a 24-bit map.
  glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT16, kShadowSize, kShadowSize, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_SHORT, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
  glGenFramebuffers(1, &shadowFbo);
  glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTex, 0);
  GLenum none = GL_NONE;
  glDrawBuffers(1, &none);
  glReadBuffer(GL_NONE);
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
    error = "the shadow map frame buffer is incomplete";
    return false;
  }
  glBindFramebuffer(GL_FRAMEBUFFER, 0);

  for (auto err : MaterialTable::load(assetsDir)) Log::error(err);
  return true;
}

void Renderer::Impl::release() {
  dropPieceFence();
  for (auto& [n, m] : builtins) destroy(m);
  builtins.clear();
  for (auto& [n, m] : models)
    if (m)
      for (auto& p : m->parts) destroy(p.mesh);
  models.clear();
  for (Program* p : {&depth, &sky, &blur, &flat})
    if (p->id) glDeleteProgram(p->id);
  for (auto* variants : {&litVariants, &postVariants})
    for (auto& [bits, p] : *variants)
      if (p.id) glDeleteProgram(p.id);
  litVariants.clear();
  postVariants.clear();
  for (auto& [n, t] : targets) {
    glDeleteFramebuffers(1, &t.fbo);
    glDeleteTextures(1, &t.color);
    glDeleteRenderbuffers(1, &t.depth);
  }
  targets.clear();
  for (ColorTarget* t : {&scene, &history, &frame, &blurA, &blurB}) destroy(*t);
  if (shadowFbo) glDeleteFramebuffers(1, &shadowFbo);
  if (shadowTex) glDeleteTextures(1, &shadowTex);
  if (emptyVao) glDeleteVertexArrays(1, &emptyVao);
  if (lineVao) glDeleteVertexArrays(1, &lineVao);
  if (lineVbo) glDeleteBuffers(1, &lineVbo);
}

Renderer::Impl::Model* Renderer::Impl::loadModel(const std::string& name) {
  auto it = models.find(name);
  if (it != models.end()) return it->second.get();
  std::unique_ptr<Model> m;
  if (std::unique_ptr<ModelData> data = ModelLibrary::read(name)) {
    m = std::make_unique<Model>();
    m->materials = data->materials;
    for (const auto& mat : data->materials)
      if (mat.name == "paint") m->hasPaintSlot = true;
    for (ModelMesh& mesh : data->meshes) {
      CpuMesh cpu;
      cpu.vertices.reserve(mesh.positions.size());
      for (size_t i = 0; i < mesh.positions.size(); ++i) {
        Vector3 p = mesh.positions[i];
        Vector3 n = i < mesh.normals.size() ? mesh.normals[i] : Vector3::up();
        Color c = i < mesh.colors.size() ? mesh.colors[i] : Color::white();
        cpu.vertices.push_back({p.x, p.y, p.z, n.x, n.y, n.z, c.r, c.g, c.b, c.a});
      }
      cpu.indices.reserve(mesh.indices.size());
      for (uint32_t ix : mesh.indices)
        if (ix < mesh.positions.size()) cpu.indices.push_back(ix);
      cpu.indices.resize(cpu.indices.size() - cpu.indices.size() % 3);
      const int material = mesh.material;
      mesh = ModelMesh();  // each mesh's CPU copy goes once converted
      ModelPart part;
      part.mesh = upload(cpu);
      part.mesh.model = true;
      part.material = material;
      if (part.mesh.vao) m->parts.push_back(part);
    }
  }
  Model* out = m.get();
  models[name] = std::move(m);
  return out;
}

// A new scene keeps the models its first frame draws; the rest (another track, the menu's
// showroom) go, and come back from their files if a later frame asks for them.
void Renderer::Impl::releaseModelsNotIn(uint64_t frame) {
  for (auto it = models.begin(); it != models.end();) {
    Model* m = it->second.get();
    if (m && m->lastFrame == frame) {
      ++it;
      continue;
    }
    if (m)
      for (auto& p : m->parts) destroy(p.mesh);
    shadowDrawn = false;  // the map's casters may name the meshes going now
    meshes.erase(it->first);  // a model's mesh entry has the model's name
    it = models.erase(it);
  }
}

const Renderer::Impl::MeshEntry& Renderer::Impl::resolveMesh(const std::string& name) {
  auto it = meshes.find(name);
  if (it != meshes.end()) return it->second;
  MeshEntry e;
  if (auto b = builtins.find(name); b != builtins.end()) {
    e.builtin = &b->second;
  } else if (name.ends_with(".glb") || name.ends_with(".gltf")) {
    e.model = loadModel(name);  // a model that cannot be read was logged by the library: draws nothing
  } else {
    Log::warning("mesh '" + name + "' is neither a built-in shape nor a model (.glb, .gltf); drawn in magenta");
    e.missing = true;
  }
  return meshes.emplace(name, e).first->second;
}

Material Renderer::Impl::materialFor(const MeshRenderer& mr, const ModelMaterial* own) {
  auto fromTable = [&](const std::string& name) -> Material {
    if (const Material* m = MaterialTable::find(name)) return *m;
    if (warnedMaterials.insert(name).second)
      Log::warning("material '" + name + "' is not in the material table; drawn in magenta");
    return MaterialTable::missing();
  };
  Material m;
  bool overrides = mr.material.isSet() && (!own || own->name == "paint" || own->name.empty());
  if (overrides) {
    m = fromTable(mr.material.name);
  } else if (own) {
    if (const Material* t = MaterialTable::find(own->name)) {
      m = *t;
    } else {
      m.baseColor = own->baseColor;
      m.roughness = own->roughness;
      m.metallic = own->metallic;
      m.emissive = own->emissive;
      m.doubleSided = own->doubleSided;
      m.transparent = own->transparent;
    }
  } else if (mr.material.isSet()) {
    m = fromTable(mr.material.name);
  } else {
    // No material: a light grey the tint colours, never a glaring pure white.
    m.baseColor = {0.62f, 0.62f, 0.62f, 1.0f};
    m.roughness = 0.6f;
  }
  Vector3 tint = linearRgb(mr.color);
  m.baseColor = {m.baseColor.r * tint.x, m.baseColor.g * tint.y, m.baseColor.b * tint.z, m.baseColor.a * mr.color.a};
  return m;
}

void Renderer::Impl::gatherObject(SceneObject& o, const Mat4& parent) {
  if (!o.activeSelf() || o.destroyed()) return;
  const Transform& t = o.transform();
  Mat4 world = parent * Mat4::trs(t.localPosition(), t.localRotation(), t.localScale());
  for (const auto& cptr : o.components()) {
    Component* c = cptr.get();
    if (c->destroyed() || !c->enabled()) continue;
    if (auto* mr = dynamic_cast<MeshRenderer*>(c)) {
      if (!mr->mesh.isSet()) continue;
      const MeshEntry& e = resolveMesh(mr->mesh.name);
      bool casts = mr->castShadows && o.layer() != roadLayer && o.layer() != terrainLayer && o.layer() != minimapLayer;
      auto add = [&](const GpuMesh* g, Material mat) {
        Item it{g, world, {}, {}, mat, o.layer(), casts, mr->drawFrom, mr->drawDistance};
        worldBounds(world, g->bmin, g->bmax, it.bmin, it.bmax);
        items.push_back(it);
      };
      if (e.builtin) {
        add(e.builtin, materialFor(*mr, nullptr));
      } else if (e.missing) {
        add(&fallbackCube, MaterialTable::missing());
      } else if (e.model) {
        e.model->lastFrame = frameNumber;
        for (const auto& part : e.model->parts) {
          const ModelMaterial* own = part.material >= 0 && part.material < int(e.model->materials.size())
                                         ? &e.model->materials[part.material]
                                         : nullptr;
          ModelMaterial unnamed;
          if (!own) own = &unnamed;
          Material mat;
          if (mr->material.isSet() && (own->name == "paint" || !e.model->hasPaintSlot))
            mat = materialFor(*mr, nullptr);
          else {
            MeshRenderer plain;
            plain.color = mr->color;
            mat = materialFor(plain, own);
          }
          add(&part.mesh, mat);
        }
      }
    } else if (auto* cam = dynamic_cast<Camera*>(c)) {
      CameraView v;
      v.camera = cam;
      v.pos = world.point(Vector3::zero());
      v.rot = t.rotation();
      v.forward = v.rot * Vector3::forward();
      cameras.push_back(v);
    } else if (auto* light = dynamic_cast<Light*>(c)) {
      Vector3 col = linearRgb(light->color) * std::max(0.0f, light->intensity);
      if (light->kind == Light::Kind::Directional) {
        if (!haveSun) {
          haveSun = true;
          sunToward = -(t.rotation() * Vector3::forward()).normalized();
          sunColor = Vector3(col.x * 1.0f, col.y * 0.95f, col.z * 0.88f) * kSunScale;
        }
      } else if (points.size() < 64) {
        points.push_back({world.point(Vector3::zero()), std::max(light->range, 0.01f), col * 2.0f});
      }
    } else if (auto* text = dynamic_cast<WorldText*>(c)) {
      if (!text->text.empty()) texts.emplace_back(text, world);
    }
  }
  for (size_t i = 0; i < o.childCount(); ++i) gatherObject(*o.child(i), world);
}

void Renderer::Impl::gather(Scene& s) {
  items.clear();
  cameras.clear();
  points.clear();
  texts.clear();
  haveSun = false;
  sunToward = Quaternion::euler(50, -30, 0) * Vector3::back();
  sunColor = Vector3(1.0f, 0.95f, 0.88f) * kSunScale;
  auto layerOr = [](const char* name, int dflt) {
    int l = LayerTable::nameToLayer(name);
    return l >= 0 ? l : dflt;
  };
  roadLayer = layerOr("Road", 9);
  terrainLayer = layerOr("Terrain", 10);
  minimapLayer = layerOr("Minimap", 12);
  for (const auto& root : s.roots()) gatherObject(*root, Mat4::identity());
  std::stable_sort(cameras.begin(), cameras.end(),
                   [](const CameraView& a, const CameraView& b) { return a.camera->depth < b.camera->depth; });
}

void Renderer::Impl::renderShadows(const Vector3& camPos, const Frustum& view) {
  shadowOn = false;
  // A caster counts only where its shadow can fall inside the main view: its bounds stretched
  // away from the sun as far as the shadow of its top reaches on ground a little below it (a
  // car behind the chase camera casts nothing anyone sees).
  const float drop = 1.0f / std::max(sunToward.y, 0.05f);
  auto stretched = [&](const Item& it, Vector3& mn, Vector3& mx) {
    Vector3 s = -sunToward * ((it.bmax.y - it.bmin.y + kShadowDrop) * drop);
    mn = {std::min(it.bmin.x, it.bmin.x + s.x), std::min(it.bmin.y, it.bmin.y + s.y), std::min(it.bmin.z, it.bmin.z + s.z)};
    mx = {std::max(it.bmax.x, it.bmax.x + s.x), std::max(it.bmax.y, it.bmax.y + s.y), std::max(it.bmax.z, it.bmax.z + s.z)};
  };
  auto shadowSeen = [&](const Item& it) {
    Vector3 mn, mx;
    stretched(it, mn, mx);
    return view.overlaps(mn, mx);
  };
  // Centre on those casters near the camera (the cars), so the small map covers what matters.
  Vector3 mn{1e9f, 1e9f, 1e9f}, mx{-1e9f, -1e9f, -1e9f};
  int n = 0;
  for (const Item& it : items) {
    if (!it.casts) continue;
    Vector3 c = (it.bmin + it.bmax) * 0.5f;
    if ((c - camPos).sqrMagnitude() > kShadowReach * kShadowReach || !shadowSeen(it)) continue;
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
  float texel = 2.0f * kShadowHalfSize / kShadowSize;
  float cx = std::round(Vector3::dot(centre, r) / texel) * texel;
  float cy = std::round(Vector3::dot(centre, u) / texel) * texel;
  float cz = Vector3::dot(centre, f);
  Vector3 snapped = r * cx + u * cy + f * cz;
  Vector3 eye = snapped - f * (kShadowDepth * 0.5f);
  Mat4 vp = Mat4::orthographic(kShadowHalfSize, 1.0f, 0.0f, kShadowDepth) * Mat4::view(eye, rot);
  shadowMatrix = vp;

  Frustum fr(vp);
  std::vector<ShadowCaster>& now = shadowCastersNow;
  now.clear();
  shadowReachMin = {1e9f, 1e9f, 1e9f};
  shadowReachMax = {-1e9f, -1e9f, -1e9f};
  for (const Item& it : items) {
    if (!it.casts || !fr.overlaps(it.bmin, it.bmax) || it.beyondReach(camPos) || !shadowSeen(it)) continue;
    Vector3 smn, smx;
    stretched(it, smn, smx);
    shadowReachMin = {std::min(shadowReachMin.x, smn.x), std::min(shadowReachMin.y, smn.y), std::min(shadowReachMin.z, smn.z)};
    shadowReachMax = {std::max(shadowReachMax.x, smx.x), std::max(shadowReachMax.y, smx.y), std::max(shadowReachMax.z, smx.z)};
    // Small detailed parts (wheels, a driver's helmet) cast the shadow of their box: under the
    // car it reads the same, for a fraction of the triangles.
    Vector3 ext = it.bmax - it.bmin;
    bool proxy = it.mesh->model && it.mesh->count / 3 > kProxyTriangles && std::max({ext.x, ext.y, ext.z}) < kSmallPart;
    now.push_back({proxy ? &fallbackCube : it.mesh, proxy ? boundsBox(it.world, it.mesh->bmin, it.mesh->bmax) : it.world});
  }
  stats->shadowCasters = static_cast<int>(now.size());
  shadowOn = !now.empty();
  if (!shadowOn || shadowMapStillHolds(vp)) return;
  shadowDrawn = true;
  shadowDrawnMatrix = vp;
  shadowCasters.swap(now);

  glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
  glViewport(0, 0, kShadowSize, kShadowSize);
  glEnable(GL_DEPTH_TEST);
  glDepthMask(GL_TRUE);
  glClear(GL_DEPTH_BUFFER_BIT);
  glDisable(GL_CULL_FACE);  // both faces: thin car parts still cast, and acne stays on the far side
  glUseProgram(depth.id);
  glUniformMatrix4fv(depth.u("uViewProj"), 1, GL_FALSE, vp.m);
  for (const ShadowCaster& c : shadowCasters) {
    glUniformMatrix4fv(depth.u("uModel"), 1, GL_FALSE, c.world.m);
    glBindVertexArray(c.mesh->vao);
    glDrawElements(GL_TRIANGLES, c.mesh->count, c.mesh->indexType, nullptr);
    ++stats->drawCalls;
    stats->triangles += c.mesh->count / 3;
    stats->shadowTriangles += c.mesh->count / 3;
    sent(c.mesh->count / 3);
  }
}

// True when the map drawn last still shows these casters: the same box over the ground, the
// same casters, none moved by as much as half a texel (2.3 cm). A software GL waits for the
// map to be drawn before it can start on the picture, so the showroom's slowly turning car is
// drawn into the map every second or third frame, where its shadow's steps stay under a pixel
// of the soft edge; a racing car moves farther than that every frame.
// The screen rectangle (x, y, width, height in the viewport's pixels) of the part of a
// receiver where shadows can fall, when that part is clearly smaller than the receiver; false
// when the receiver is to be drawn whole (it lies inside that part, or the part reaches behind
// the camera).
bool Renderer::Impl::shadowRect(const Item& item, const Mat4& vp, const GLint viewport[4], int rect[4]) const {
  Vector3 mn{std::max(item.bmin.x, shadowReachMin.x), std::max(item.bmin.y, shadowReachMin.y), std::max(item.bmin.z, shadowReachMin.z)};
  Vector3 mx{std::min(item.bmax.x, shadowReachMax.x), std::min(item.bmax.y, shadowReachMax.y), std::min(item.bmax.z, shadowReachMax.z)};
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

bool Renderer::Impl::shadowMapStillHolds(const Mat4& vp) const {
  const std::vector<ShadowCaster>& now = shadowCastersNow;
  if (!shadowDrawn || now.size() != shadowCasters.size()) return false;
  for (int i = 0; i < 16; ++i)
    if (vp.m[i] != shadowDrawnMatrix.m[i]) return false;
  const float limit = 0.5f * 2.0f * kShadowHalfSize / kShadowSize;
  for (size_t i = 0; i < now.size(); ++i) {
    const ShadowCaster &a = now[i], &b = shadowCasters[i];
    if (a.mesh != b.mesh) return false;
    for (int c = 0; c < 8; ++c) {
      Vector3 corner{c & 1 ? a.mesh->bmax.x : a.mesh->bmin.x, c & 2 ? a.mesh->bmax.y : a.mesh->bmin.y,
                     c & 4 ? a.mesh->bmax.z : a.mesh->bmin.z};
      if ((a.world.point(corner) - b.world.point(corner)).sqrMagnitude() > limit * limit) return false;
    }
  }
  return true;
}

void Renderer::Impl::setLitFrameUniforms(Program& lit) {
  const Vector3& camPos = litCamPos;
  const float farPlane = litFar;
  const Mat4& vp = litVp;
  glUniformMatrix4fv(lit.u("uViewProj"), 1, GL_FALSE, vp.m);
  glUniform3f(lit.u("uSunDir"), sunToward.x, sunToward.y, sunToward.z);
  glUniform3f(lit.u("uSunColor"), sunColor.x, sunColor.y, sunColor.z);
  Vector3 amb = linearRgb(RenderSettings::ambientLight);
  Vector3 skyLin = linearRgb(RenderSettings::skyColor);
  Vector3 horizon = untonemapped(RenderSettings::horizonColor);
  Vector3 skyAmb = skyLin * 0.55f + amb * 1.2f + Vector3(0.02f, 0.02f, 0.02f);
  Vector3 groundAmb = Vector3(0.16f, 0.13f, 0.10f) + amb * 0.6f;
  glUniform3f(lit.u("uSkyAmbient"), skyAmb.x, skyAmb.y, skyAmb.z);
  glUniform3f(lit.u("uGroundAmbient"), groundAmb.x, groundAmb.y, groundAmb.z);
  glUniform3f(lit.u("uCamPos"), camPos.x, camPos.y, camPos.z);
  glUniform3f(lit.u("uFogColor"), horizon.x, horizon.y, horizon.z);
  float fogDist = RenderSettings::fogDistance > 0 ? RenderSettings::fogDistance : farPlane * 0.45f;
  glUniform1f(lit.u("uFogDensity"), 1.0f / std::max(fogDist, 1.0f));
  glUniform1f(lit.u("uFar"), farPlane);
  glUniformMatrix4fv(lit.u("uShadowMat"), 1, GL_FALSE, shadowMatrix.m);
  glUniform1f(lit.u("uShadowTexel"), 1.0f / kShadowSize);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, shadowTex);
  glUniform1i(lit.u("uShadowMap"), 0);

  // The point lights nearest the camera.
  std::vector<PointLight> near = points;
  std::sort(near.begin(), near.end(), [&](const PointLight& a, const PointLight& b) {
    return (a.pos - camPos).sqrMagnitude() - a.range * a.range < (b.pos - camPos).sqrMagnitude() - b.range * b.range;
  });
  int count = std::min<int>(kMaxPointLights, static_cast<int>(near.size()));
  float pos[kMaxPointLights * 4] = {}, col[kMaxPointLights * 3] = {};
  for (int i = 0; i < count; ++i) {
    pos[i * 4] = near[i].pos.x;
    pos[i * 4 + 1] = near[i].pos.y;
    pos[i * 4 + 2] = near[i].pos.z;
    pos[i * 4 + 3] = near[i].range;
    col[i * 3] = near[i].color.x;
    col[i * 3 + 1] = near[i].color.y;
    col[i * 3 + 2] = near[i].color.z;
  }
  glUniform1i(lit.u("uPointCount"), count);
  glUniform4fv(lit.u("uPointPos"), kMaxPointLights, pos);
  glUniform3fv(lit.u("uPointColor"), kMaxPointLights, col);
}

void Renderer::Impl::drawItems(const Mat4& vp, const Vector3& camPos, const Camera& cam, bool flatPass, const Frustum& fr) {
  ++litPass;
  litVp = vp;
  litCamPos = camPos;
  litFar = cam.farClipPlane;
  const bool pointsOn = !flatPass && !points.empty();
  // What lies outside the shadow map's box, or where no caster's shadow can fall, receives no
  // shadow: its variant reads no map.
  const Frustum shadowBox(shadowMatrix);
  GLint viewport[4] = {0, 0, 1, 1};
  glGetIntegerv(GL_VIEWPORT, viewport);
  std::vector<const Item*> transparent;
  auto drawOne = [&](const Item& item) {
    // Seen from a minimap camera, a detailed mesh off the minimap's own layer (a car) is a flat
    // mark: its bounds box in its colour.
    Item it = item;
    if (flatPass && it.layer != minimapLayer && it.mesh->model && it.mesh->count / 3 > kProxyTriangles) {
      it.world = boundsBox(it.world, it.mesh->bmin, it.mesh->bmax);
      it.mesh = &fallbackCube;
    }
    const Material& m = it.material;
    unsigned bits = m.vertexColors ? unsigned(kLitVertexColors) : 0u;
    if (flatPass) {
      bits |= kLitUnlit;
    } else {
      if (m.noise > 0) bits |= kLitNoise;
      if (m.clearcoat > 0) bits |= kLitCoat;
      if (shadowOn && shadowBox.overlaps(item.bmin, item.bmax) && overlapsBox(item.bmin, item.bmax, shadowReachMin, shadowReachMax))
        bits |= kLitShadow;
      if (pointsOn) bits |= kLitPoints;
    }
    // A receiver reaching well beyond where shadows fall (the showroom floor, a big piece of
    // ground) is drawn twice: with the shadow variant inside the screen rectangle of that part
    // of it, then with the plain one, which the depth test keeps off the pixels already drawn.
    int rect[4];
    const bool split = (bits & kLitShadow) && !m.transparent && shadowRect(item, vp, viewport, rect);
    float nm[9];
    normalMatrix(it.world, nm);
    auto issue = [&](unsigned variantBits) {
      Program* program = useLit(variantBits);
      if (!program) return;
      Program& lit = *program;
      glUniformMatrix4fv(lit.u("uModel"), 1, GL_FALSE, it.world.m);
      glUniformMatrix3fv(lit.u("uNormalMat"), 1, GL_FALSE, nm);
      glUniform4f(lit.u("uBase"), m.baseColor.r, m.baseColor.g, m.baseColor.b, m.baseColor.a);
      glUniform3f(lit.u("uEmissive"), m.emissive.x, m.emissive.y, m.emissive.z);
      glUniform4f(lit.u("uSurface"), m.roughness, m.metallic, m.clearcoat, m.noise);
      glDrawElements(GL_TRIANGLES, it.mesh->count, it.mesh->indexType, nullptr);
      ++stats->drawCalls;
      stats->triangles += it.mesh->count / 3;
      sent(it.mesh->count / 3);
    };
    if (m.doubleSided || flatPass) {
      glDisable(GL_CULL_FACE);
    } else {
      glEnable(GL_CULL_FACE);
      // A mirroring transform turns the winding over as seen on screen.
      float det = it.world.at(0, 0) * (it.world.at(1, 1) * it.world.at(2, 2) - it.world.at(1, 2) * it.world.at(2, 1)) -
                  it.world.at(0, 1) * (it.world.at(1, 0) * it.world.at(2, 2) - it.world.at(1, 2) * it.world.at(2, 0)) +
                  it.world.at(0, 2) * (it.world.at(1, 0) * it.world.at(2, 1) - it.world.at(1, 1) * it.world.at(2, 0));
      bool cw = it.mesh->cwFront != (det < 0);
      glFrontFace(cw ? GL_CW : GL_CCW);
    }
    glBindVertexArray(it.mesh->vao);
    if (split) {
      glEnable(GL_SCISSOR_TEST);
      glScissor(rect[0], rect[1], rect[2], rect[3]);
      issue(bits);
      glDisable(GL_SCISSOR_TEST);
      issue(bits & ~unsigned(kLitShadow));
    } else {
      issue(bits);
    }
  };
  glEnable(GL_DEPTH_TEST);
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  // Opaque things near to far, so the depth test spares the GL shading what is hidden (a
  // software GL shades every pixel that passes): first what casts shadows (cars, scenery), which
  // stands on the ground, then the rest (floors, roads, terrain) by the distance to their far side.
  struct Opaque {
    bool ground;  // drawn after what casts
    float far;
    const Item* item;
  };
  std::vector<Opaque> opaque;
  for (const Item& it : items) {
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
    std::sort(transparent.begin(), transparent.end(), [&](const Item* a, const Item* b) {
      return ((a->bmin + a->bmax) * 0.5f - camPos).sqrMagnitude() > ((b->bmin + b->bmax) * 0.5f - camPos).sqrMagnitude();
    });
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    for (const Item* it : transparent) drawOne(*it);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
  }
  glFrontFace(GL_CCW);
  glDisable(GL_CULL_FACE);
}

void Renderer::Impl::drawSky(const Mat4& vp) {
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glDepthMask(GL_FALSE);
  glUseProgram(sky.id);
  Mat4 inv = vp.inverse();
  glUniformMatrix4fv(sky.u("uInvViewProj"), 1, GL_FALSE, inv.m);
  Vector3 z = untonemapped(RenderSettings::skyColor), h = untonemapped(RenderSettings::horizonColor);
  glUniform3f(sky.u("uZenith"), z.x, z.y, z.z);
  glUniform3f(sky.u("uHorizon"), h.x, h.y, h.z);
  glUniform3f(sky.u("uSunDir"), sunToward.x, sunToward.y, sunToward.z);
  glUniform3f(sky.u("uSunColor"), sunColor.x, sunColor.y, sunColor.z);
  glBindVertexArray(emptyVao);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  ++stats->drawCalls;
  glDepthMask(GL_TRUE);
  glDepthFunc(GL_LESS);
}

void Renderer::Impl::drawLines(const std::vector<Vertex>& verts, GLenum mode, const Mat4& vp) {
  if (verts.empty() || !built(flat, "flat")) return;
  glUseProgram(flat.id);
  glUniformMatrix4fv(flat.u("uViewProj"), 1, GL_FALSE, vp.m);
  glBindVertexArray(lineVao);
  glBindBuffer(GL_ARRAY_BUFFER, lineVbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(verts.size() * sizeof(Vertex)), verts.data(), GL_STREAM_DRAW);
  glDrawArrays(mode, 0, static_cast<GLsizei>(verts.size()));
  ++stats->drawCalls;
}

void Renderer::Impl::drawTexts(const Mat4& vp) {
  if (texts.empty()) return;
  std::vector<Vertex> tris;
  static char buffer[64 * 1024];
  for (const auto& [text, world] : texts) {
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
  glDisable(GL_CULL_FACE);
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
  glDisable(GL_DEPTH_TEST);
  drawLines(lines, GL_LINES, vp);
  glEnable(GL_DEPTH_TEST);
}

void Renderer::Impl::postProcess(const CameraView* effects, const Mat4& vp, int w, int h, bool toScreen) {
  GLuint source = scene.color;
  bool blurOn = false;
  bool mbWanted = false;
  float motion = 0.0f;
  if (effects) {
    SceneObject& o = effects->camera->gameObject();
    if (auto* b = o.getComponent<BlurEffect>(); b && b->enabled() && built(blur, "blur")) {
      blurOn = true;
      int bw = std::max(1, w / 4), bh = std::max(1, h / 4);
      makeColorTarget(blurA, bw, bh, false);
      makeColorTarget(blurB, bw, bh, false);
      glDisable(GL_DEPTH_TEST);
      glUseProgram(blur.id);
      glBindVertexArray(emptyVao);
      glActiveTexture(GL_TEXTURE0);
      glUniform1i(blur.u("uSource"), 0);
      glViewport(0, 0, bw, bh);
      GLuint src = scene.color;
      ColorTarget* dst = &blurA;
      int passes = std::clamp(b->iterations, 1, 8) + 1;
      for (int i = 0; i < passes; ++i) {
        glBindFramebuffer(GL_FRAMEBUFFER, dst->fbo);
        glBindTexture(GL_TEXTURE_2D, src);
        float off = (i == 0 ? 1.0f : (i + 0.5f) * std::max(b->blurSpread, 0.1f) * 2.0f);
        float texW = i == 0 ? 1.0f / w : 1.0f / bw, texH = i == 0 ? 1.0f / h : 1.0f / bh;
        glUniform2f(blur.u("uOffset"), off * texW * (i == 0 ? 2.0f : 1.0f), off * texH * (i == 0 ? 2.0f : 1.0f));
        glDrawArrays(GL_TRIANGLES, 0, 3);
        ++stats->drawCalls;
        src = dst->color;
        dst = dst == &blurA ? &blurB : &blurA;
      }
      source = src;
    }
    if (auto* mb = o.getComponent<MotionBlur>(); mb && mb->enabled()) {
      motion = std::clamp(mb->blurAmount, 0.0f, kMaxMotionBlur);
      mbWanted = motion > 0.0f;
    }
  }
  if (!historyValid) motion = 0.0f;
  // Motion blur mixes in the last picture (without the layers): the pass writes the frame,
  // which is then copied into the one picture kept for the next frame.
  frameOnScreen = toScreen;
  if (!toScreen) makeColorTarget(frame, w, h, false);
  GLuint out = toScreen ? 0 : frame.fbo;
  if (mbWanted) makeColorTarget(history, w, h, false);
  glBindFramebuffer(GL_FRAMEBUFFER, out);
  glViewport(0, 0, w, h);
  glDisable(GL_DEPTH_TEST);
  glBindVertexArray(emptyVao);
  // Lens flare: from the sun's place on screen, fading out toward the edges.
  float flare = 0.0f;
  float sx = 0, sy = 0;
  if (effects && !effects->camera->orthographic && RenderSettings::flareStrength > 0 && sunToward.y > -0.05f) {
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
  unsigned bits = (blurOn ? 0u : unsigned(kPostFxaa)) | (flare > 0 ? unsigned(kPostFlare) : 0u) | (motion > 0 ? unsigned(kPostMotion) : 0u);
  Program* post = variant(postVariants, "post", bits);
  if (!post) post = variant(postVariants, "post", 0);
  if (!post) {  // logged; nothing to draw the picture with
    glBindFramebuffer(GL_FRAMEBUFFER, out);
    return;
  }
  glUseProgram(post->id);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, source);
  glUniform1i(post->u("uScene"), 0);
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, historyValid && history.color ? history.color : source);
  glUniform1i(post->u("uHistory"), 1);
  glActiveTexture(GL_TEXTURE0);
  glUniform2f(post->u("uTexel"), 1.0f / w, 1.0f / h);
  glUniform1f(post->u("uMotion"), motion);
  glUniform4f(post->u("uFlare"), sx, sy, flare, static_cast<float>(w) / h);
  glUniform3f(post->u("uFlareColor"), 1.0f, 0.9f, 0.7f);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  ++stats->drawCalls;
  if (mbWanted) {
    historyValid = true;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, out);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, history.fbo);
    glBlitFramebuffer(0, 0, w, h, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  } else {
    historyValid = false;  // a blur that starts later starts from its own frame
  }
  glBindFramebuffer(GL_FRAMEBUFFER, out);
}

// --- the public face ---

Renderer::Renderer() : impl_(std::make_unique<Impl>()) { impl_->stats = &stats_; }

Renderer::~Renderer() {
  if (gActive == this) gActive = nullptr;
  impl_->release();
}

std::unique_ptr<Renderer> Renderer::create(const std::string& assetsDir, std::string& error) {
  std::unique_ptr<Renderer> r(new Renderer());
  r->impl_->assetsDir = assetsDir;
  if (!r->impl_->init(error)) return nullptr;
  return r;
}

void Renderer::renderFrame(Scene* scene, int width, int height, bool toScreen) {
  Impl& d = *impl_;
  stats_ = {};
  ++d.frameNumber;
  width = std::max(width, 1);
  height = std::max(height, 1);
  if (scene) {
    d.gather(*scene);
    if (scene->serial() != d.sceneSerial) {
      if (d.sceneSerial) d.releaseModelsNotIn(d.frameNumber);
      d.releaseVariants = d.sceneSerial != 0;
      d.sceneSerial = scene->serial();
    }
  } else {
    d.items.clear(), d.cameras.clear(), d.texts.clear(), d.points.clear();
  }
  stats_.cameras = static_cast<int>(d.cameras.size());

  using PassClock = std::chrono::steady_clock;
  PassClock::time_point lapStart;
  auto lap = [&](double* into) {
    if (!timePasses) return;
    glFinish();
    PassClock::time_point now = PassClock::now();
    if (into) *into += std::chrono::duration<double, std::milli>(now - lapStart).count();
    lapStart = now;
  };
  lap(nullptr);

  const Impl::CameraView* mainView = nullptr;
  for (const auto& v : d.cameras)
    if (!v.camera->targetTexture.isSet() && (!mainView || v.camera->gameObject().compareTag("MainCamera"))) mainView = &v;
  d.shadowOn = false;
  float aspect = static_cast<float>(width) / height;
  if (mainView) d.renderShadows(mainView->pos, Frustum(projectionOf(*mainView->camera, aspect) * Mat4::view(mainView->pos, mainView->rot)));
  lap(&stats_.shadowMs);

  // Cameras into textures first (the minimap): flat colour, no sky, fog or shadow.
  for (const auto& v : d.cameras) {
    if (!v.camera->targetTexture.isSet()) continue;
    const Camera& cam = *v.camera;
    RenderTexture& t = d.targets[cam.targetTexture.name];
    if (!t.fbo) {
      glGenTextures(1, &t.color);
      glBindTexture(GL_TEXTURE_2D, t.color);
      glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kTargetTextureSize, kTargetTextureSize, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
      glGenRenderbuffers(1, &t.depth);
      glBindRenderbuffer(GL_RENDERBUFFER, t.depth);
      glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, kTargetTextureSize, kTargetTextureSize);
      glGenFramebuffers(1, &t.fbo);
      glBindFramebuffer(GL_FRAMEBUFFER, t.fbo);
      glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t.color, 0);
      glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, t.depth);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, t.fbo);
    glViewport(0, 0, kTargetTextureSize, kTargetTextureSize);
    Color bg = cam.backgroundColor;
    glClearColor(bg.r, bg.g, bg.b, bg.a);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    float nearP = std::max(cam.nearClipPlane, 0.001f), farP = std::max(cam.farClipPlane, nearP + 0.01f);
    Mat4 proj = cam.orthographic ? Mat4::orthographic(std::max(cam.orthographicSize, 0.01f), 1.0f, nearP, farP)
                                 : Mat4::perspective(std::clamp(cam.fieldOfView, 1.0f, 179.0f), 1.0f, nearP, farP);
    Mat4 vp = proj * Mat4::view(v.pos, v.rot);
    int64_t before = stats_.triangles;
    d.drawItems(vp, v.pos, cam, true, Frustum(vp));
    stats_.textureTriangles += stats_.triangles - before;
    t.frame = d.frameNumber;
  }
  lap(&stats_.textureMs);

  makeColorTarget(d.scene, width, height, true);
  glBindFramebuffer(GL_FRAMEBUFFER, d.scene.fbo);
  glViewport(0, 0, width, height);
  glClearColor(0.1f, 0.12f, 0.15f, 1.0f);
  glClear(GL_DEPTH_BUFFER_BIT);  // the sky fills every pixel the scene leaves
  bool first = true;
  Mat4 mainVp;
  for (const auto& v : d.cameras) {
    if (v.camera->targetTexture.isSet()) continue;
    const Camera& cam = *v.camera;
    Mat4 vp = projectionOf(cam, aspect) * Mat4::view(v.pos, v.rot);
    if (&v == mainView) mainVp = vp;
    glClear(GL_DEPTH_BUFFER_BIT);
    d.drawItems(vp, v.pos, cam, false, Frustum(vp));
    lap(&stats_.sceneMs);
    // The sky after the scene, only where nothing was drawn (the cleared depth of 1).
    if (first) d.drawSky(vp);
    first = false;
    lap(&stats_.skyMs);
    d.drawTexts(vp);
    if (editorOverlay) d.drawEditor(vp);
  }
  if (first) {  // no camera: the sky alone, seen level toward the north
    glClear(GL_COLOR_BUFFER_BIT);
    Mat4 vp = Mat4::perspective(60, aspect, 0.3f, 1000) * Mat4::view({0, 1.5f, 0}, Quaternion::identity());
    d.drawSky(vp);
  }
  lap(&stats_.sceneMs);
  d.postProcess(mainView, mainVp, width, height, toScreen);
  lap(&stats_.postMs);
  // Like the models, the program variants the new scene's first frame did not use go (each
  // holds a megabyte or more of the driver's); one asked for later is built again.
  if (d.releaseVariants) {
    d.releaseVariants = false;
    for (auto* variants : {&d.litVariants, &d.postVariants})
      for (auto it = variants->begin(); it != variants->end();) {
        if (it->second.lastFrame == d.frameNumber) {
          ++it;
          continue;
        }
        glDeleteProgram(it->second.id);
        it = variants->erase(it);
      }
  }
  for (const auto& [name, m] : d.models) stats_.models += m ? 1 : 0;
  stats_.variants = static_cast<int>(d.litVariants.size() + d.postVariants.size());
  glBindVertexArray(0);
  glUseProgram(0);
}

std::vector<uint8_t> Renderer::readFrame(int& width, int& height) const {
  const ColorTarget& f = impl_->frame;
  width = f.w;
  height = f.h;
  if (impl_->frameOnScreen) width = height = 0;
  std::vector<uint8_t> px(static_cast<size_t>(width) * height * 4);
  if (!f.fbo || impl_->frameOnScreen) return px;
  glBindFramebuffer(GL_READ_FRAMEBUFFER, f.fbo);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, f.w, f.h, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
  // GL's rows start at the bottom.
  std::vector<uint8_t> row(static_cast<size_t>(f.w) * 4);
  for (int y = 0; y < f.h / 2; ++y) {
    uint8_t* a = px.data() + static_cast<size_t>(y) * f.w * 4;
    uint8_t* b = px.data() + static_cast<size_t>(f.h - 1 - y) * f.w * 4;
    std::copy(a, a + row.size(), row.data());
    std::copy(b, b + row.size(), a);
    std::copy(row.data(), row.data() + row.size(), b);
  }
  for (size_t i = 3; i < px.size(); i += 4) px[i] = 255;
  glBindFramebuffer(GL_FRAMEBUFFER, f.fbo);
  return px;
}

void Renderer::presentToScreen(int drawableWidth, int drawableHeight) {
  if (impl_->frameOnScreen) return;
  const ColorTarget& f = impl_->frame;
  glBindFramebuffer(GL_READ_FRAMEBUFFER, f.fbo);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
  glBlitFramebuffer(0, 0, f.w, f.h, 0, 0, drawableWidth, drawableHeight, GL_COLOR_BUFFER_BIT, GL_LINEAR);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

unsigned Renderer::textureOf(const std::string& name) const {
  auto it = impl_->targets.find(name);
  if (it == impl_->targets.end() || it->second.frame != impl_->frameNumber) return 0;
  return it->second.color;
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
