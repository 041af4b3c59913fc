#include "platform/render/gl/MeshCache.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Log.h"
#include "platform/render/gl/GlWork.h"
#include "platform/render/ModelLibrary.h"

namespace lapline::gl {
namespace {

// A mesh's vertex as the GL buffer holds it (24 bytes, not Vertex's 40; the software GL keeps
// every buffer in main memory): the normal in signed 16-bit steps, the colour in 8 bits a
// channel, as the models store their colours.
struct PackedVertex {
  float px, py, pz;
  int16_t nx, ny, nz, pad;
  uint8_t r, g, b, a;
};
static_assert(sizeof(PackedVertex) == 24);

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

// A soft contact shadow: a disc of radius 0.5 in XZ, facing up, whose vertex alpha falls from 1
// at the centre to 0 at the rim as (1 - (r / 0.5)^2)^2, so a transparent material with vertex
// colours darkens the ground under a car smoothly, with no edge.
CpuMesh makeShadowDisc() {
  CpuMesh m;
  const int rings = 6, segs = 32;
  m.vertices.push_back({0, 0, 0, 0, 1, 0, 1, 1, 1, 1});
  for (int r = 1; r <= rings; ++r) {
    const float f = static_cast<float>(r) / rings, a = (1 - f * f) * (1 - f * f);
    for (int s = 0; s < segs; ++s) {
      const float ph = 6.2831853f * s / segs;
      m.vertices.push_back({std::cos(ph) * 0.5f * f, 0, std::sin(ph) * 0.5f * f, 0, 1, 0, 1, 1, 1, a});
    }
  }
  auto at = [&](int ring, int s) { return static_cast<uint32_t>(1 + (ring - 1) * segs + (s % segs)); };
  for (int s = 0; s < segs; ++s) m.indices.insert(m.indices.end(), {0, at(1, s + 1), at(1, s)});
  for (int r = 1; r < rings; ++r)
    for (int s = 0; s < segs; ++s) {
      const uint32_t a = at(r, s), b = at(r, s + 1), c = at(r + 1, s), d = at(r + 1, s + 1);
      m.indices.insert(m.indices.end(), {a, b, d, a, d, c});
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

}  // namespace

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
  g.vao = newVertexArray();
  g.vbo = newBuffer();
  g.ebo = newBuffer();
  glBindVertexArray(g.vao.get());
  glBindBuffer(GL_ARRAY_BUFFER, g.vbo.get());
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(packed.size() * sizeof(PackedVertex)), packed.data(), GL_STATIC_DRAW);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ebo.get());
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

void MeshCache::init() {
  builtins_["cube"] = upload(makeCube());
  builtins_["sphere"] = upload(makeSphere());
  builtins_["cylinder"] = upload(makeCylinder());
  builtins_["plane"] = upload(makePlane());
  builtins_["quad"] = upload(makeQuad());
  builtins_["shadowDisc"] = upload(makeShadowDisc());
  cube_ = &builtins_["cube"];
}

MeshCache::Model* MeshCache::loadModel(const std::string& name) {
  auto it = models_.find(name);
  if (it != models_.end()) return it->second.get();
  std::unique_ptr<Model> m;
  if (std::unique_ptr<ModelData> data = ModelLibrary::read(name)) {
    ++glWork().modelsLoaded;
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
      Part part;
      part.mesh = upload(cpu);
      part.mesh.model = true;
      part.material = material;
      if (part.mesh.vao) m->parts.push_back(std::move(part));
    }
  }
  Model* out = m.get();
  models_[name] = std::move(m);
  return out;
}

// A new scene keeps the models its first frame draws; the rest (another track, the menu's
// showroom) go, and come back from their files if a later frame asks for them.
bool MeshCache::releaseModelsNotIn(uint64_t frame) {
  bool any = false;
  for (auto it = models_.begin(); it != models_.end();) {
    Model* m = it->second.get();
    if (m && m->lastFrame == frame) {
      ++it;
      continue;
    }
    any = true;
    entries_.erase(it->first);  // a model's mesh entry has the model's name
    it = models_.erase(it);
  }
  return any;
}

int MeshCache::modelCount() const {
  int n = 0;
  for (const auto& [name, m] : models_) n += m ? 1 : 0;
  return n;
}

const MeshCache::Entry& MeshCache::resolve(const std::string& name) {
  auto it = entries_.find(name);
  if (it != entries_.end()) return it->second;
  Entry e;
  if (auto b = builtins_.find(name); b != builtins_.end()) {
    e.builtin = &b->second;
  } else if (name.ends_with(".glb") || name.ends_with(".gltf")) {
    e.model = loadModel(name);  // a model that cannot be read was logged by the library: draws nothing
  } else {
    Log::warning("mesh '" + name + "' is neither a built-in shape nor a model (.glb, .gltf); drawn in magenta");
    e.missing = true;
  }
  return entries_.emplace(name, e).first->second;
}

}  // namespace lapline::gl
