/*
 * Turns .glb and .gltf files into ModelData, the plain arrays the renderer uploads. loadFile reads
 * the bytes, checks the container and the JSON nesting before tinygltf parses them, then walks the
 * scene's nodes and bakes each node's world matrix into its vertices. A LoadError thrown in that
 * walk becomes the caller's error string and a null result. Lookups by name go through readNamed:
 * get keeps what it returns, failures included, in a process-wide cache, while read gives the
 * caller a copy of its own.
 */
#include "platform/render/ModelLibrary.h"

#include <tiny_gltf.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <limits>
#include <map>
#include <set>

#include "platform/scene/FieldCodec.h"
#include "platform/system/AssetPath.h"
#include "platform/system/FileBytes.h"
#include "platform/core/Log.h"
#include "platform/scene/Engine.h"

namespace lapline {

namespace {

// Column-major 4×4, as glTF stores node matrices.
using Mat4 = std::array<double, 16>;

constexpr Mat4 kIdentity{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

// Computes a · b, so b acts on a point first; visitTree passes the parent's world matrix as a and
// the node's local one as b.
Mat4 multiply(const Mat4& a, const Mat4& b) {
  Mat4 r{};
  for (int c = 0; c < 4; ++c)
    for (int row = 0; row < 4; ++row) {
      double s = 0;
      for (int k = 0; k < 4; ++k) s += a[k * 4 + row] * b[c * 4 + k];
      r[c * 4 + row] = s;
    }
  return r;
}

// A full matrix wins over separate translation, rotation and scale. Parts the node lacks stay
// identity, and the product scales first, then turns, then moves.
Mat4 localMatrix(const tinygltf::Node& node) {
  if (node.matrix.size() == 16) {
    Mat4 m;
    std::copy(node.matrix.begin(), node.matrix.end(), m.begin());
    return m;
  }
  Mat4 t = kIdentity, r = kIdentity, s = kIdentity;
  if (node.translation.size() == 3) {
    t[12] = node.translation[0];
    t[13] = node.translation[1];
    t[14] = node.translation[2];
  }
  if (node.rotation.size() == 4) {
    double x = node.rotation[0], y = node.rotation[1], z = node.rotation[2], w = node.rotation[3];
    // The matrix below is a pure rotation only for a unit quaternion, so it is normalised first;
    // one of almost no length would divide by zero and leaves the rotation at identity.
    double n = std::sqrt(x * x + y * y + z * z + w * w);
    if (n > 1e-12) {
      x /= n, y /= n, z /= n, w /= n;
      r = {1 - 2 * (y * y + z * z), 2 * (x * y + z * w),     2 * (x * z - y * w),     0,
           2 * (x * y - z * w),     1 - 2 * (x * x + z * z), 2 * (y * z + x * w),     0,
           2 * (x * z + y * w),     2 * (y * z - x * w),     1 - 2 * (x * x + y * y), 0,
           0,                       0,                       0,                       1};
    }
  }
  if (node.scale.size() == 3) {
    s[0] = node.scale[0];
    s[5] = node.scale[1];
    s[10] = node.scale[2];
  }
  return multiply(t, multiply(r, s));
}

// Treats the matrix as affine: the bottom row is ignored and there is no divide by w.
Vector3 transformPoint(const Mat4& m, const Vector3& p) {
  return {float(m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12]),
          float(m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13]),
          float(m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14])};
}

// Normals go through the inverse transpose of the upper 3×3; the cofactor matrix is that up
// to a scale, and the result is normalised anyway.
Vector3 transformNormal(const Mat4& m, const Vector3& n) {
  auto at = [&](int row, int col) { return m[col * 4 + row]; };
  double c[3][3];
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      // Stepping cyclically puts the cofactor's sign into the order of the terms: for i = 0, j = 1
      // this gives at(1,2)·at(2,0) − at(1,0)·at(2,2), already the negated minor.
      int i1 = (i + 1) % 3, i2 = (i + 2) % 3, j1 = (j + 1) % 3, j2 = (j + 2) % 3;
      c[i][j] = at(i1, j1) * at(i2, j2) - at(i1, j2) * at(i2, j1);
    }
  Vector3 r{float(c[0][0] * n.x + c[0][1] * n.y + c[0][2] * n.z),
            float(c[1][0] * n.x + c[1][1] * n.y + c[1][2] * n.z),
            float(c[2][0] * n.x + c[2][1] * n.y + c[2][2] * n.z)};
  r = r.normalized();
  // Covers a normal left without length, for example one flattened by a zero scale.
  return r.sqrMagnitude() > 0 ? r : Vector3::up();
}

// Determinant of the upper 3×3. It is negative when the transform mirrors: a scale of (−1, 1, 1)
// gives −1.
double determinant3(const Mat4& m) {
  return m[0] * (m[5] * m[10] - m[9] * m[6]) - m[4] * (m[1] * m[10] - m[9] * m[2]) + m[8] * (m[1] * m[6] - m[5] * m[2]);
}

// Thrown by the helpers below and caught in loadFile. It does not derive from std::exception, so
// it needs its own catch; the text reaches the caller as it stands.
struct LoadError {
  std::string what;
};

// What one model may ask of the game; the largest track holds a few tens of thousands of
// vertices. A file past one of these is refused with the limit named, before the work it asks.
constexpr size_t kMostVertices = 2'000'000;   // every primitive's together, after instancing
constexpr size_t kMostIndices = 6'000'000;    // likewise, strips and fans unrolled
constexpr size_t kMostInstances = 65'536;     // nodes placed, a node shared by two parents counting twice
constexpr size_t kMostRoots = 10'000;         // nodes of the scene drawn, or parentless nodes
constexpr size_t kMostNodeDepth = 256;        // parents above a node

// Running totals for one file. loadFile makes a single Budget for all roots, so the limits hold
// for the model as a whole and not per mesh.
struct Budget {
  size_t vertices = 0, indices = 0, instances = 0;
  // Counts `n` × `times` against `most`, refusing before the product could wrap.
  void take(size_t& used, size_t n, size_t most, const char* what, size_t times = 1) {
    // Dividing the room left avoids multiplying first. With 5,999,000 of 6,000,000 used and times
    // = 3, the room is 1,000 / 3 = 333: 333 entries pass and add 999, 334 are refused. The
    // subtraction cannot wrap, because used never passes most, and times must not be 0.
    if (n > (most - used) / times) throw LoadError{"more than " + std::to_string(most) + " " + what};
    used += n * times;
  }
};

// Where an accessor's elements lie, every offset checked against its buffer so a damaged file
// is an error, never a read past the end. `base` is null for an accessor without a buffer view
// (all zeros, as the format says).
struct ElementSpan {
  // Points into the tinygltf model's own buffer, so a span must not outlive the model.
  const unsigned char* base = nullptr;
  // Stride is the distance in bytes from one element's start to the next; it stays 0 when base is
  // null.
  size_t count = 0, stride = 0;
  int components = 0, componentSize = 0, componentType = 0;
  bool normalized = false;
};

// Checks run from the accessor to its view to its buffer, each index proven before it is used.
// Readers may then step through count elements without testing again.
ElementSpan spanOf(const tinygltf::Model& model, int accessorIndex, const char* what) {
  if (accessorIndex < 0 || accessorIndex >= int(model.accessors.size()))
    throw LoadError{std::string(what) + " names accessor " + std::to_string(accessorIndex) + ", which does not exist"};
  const auto& acc = model.accessors[accessorIndex];
  ElementSpan span;
  span.components = tinygltf::GetNumComponentsInType(acc.type);
  // Refuses the larger matrix types too, such as a 3×3 with its nine components.
  if (span.components < 1 || span.components > 4) throw LoadError{std::string(what) + " accessor has an unusable type"};
  span.componentSize = tinygltf::GetComponentSizeInBytes(acc.componentType);
  if (span.componentSize <= 0) throw LoadError{std::string(what) + " accessor has an unknown component type"};
  span.componentType = acc.componentType;
  span.normalized = acc.normalized;
  span.count = acc.count;
  // An accessor without a buffer view takes no room in the file, so its count is bounded here,
  // before anything is made of it.
  if (constexpr size_t most = std::max(kMostVertices, kMostIndices); span.count > most)
    throw LoadError{std::string(what) + " accessor has more than " + std::to_string(most) + " elements"};
  // Count and component layout are already filled in, so the caller can still size its array of
  // zeros.
  if (acc.bufferView < 0) return span;
  if (acc.bufferView >= int(model.bufferViews.size()))
    throw LoadError{std::string(what) + " accessor names a buffer view that does not exist"};
  const auto& view = model.bufferViews[acc.bufferView];
  if (view.buffer < 0 || view.buffer >= int(model.buffers.size()))
    throw LoadError{std::string(what) + " buffer view names a buffer that does not exist"};
  const auto& data = model.buffers[view.buffer].data;
  size_t elemSize = size_t(span.componentSize) * span.components;
  // A stride of 0 means tightly packed: three floats then lie 3 × 4 = 12 bytes apart.
  span.stride = view.byteStride ? view.byteStride : elemSize;
  // The offset is tested first, so the subtraction cannot wrap, as adding offset and length could.
  if (view.byteOffset > data.size() || view.byteLength > data.size() - view.byteOffset)
    throw LoadError{std::string(what) + " buffer view reaches past the end of its buffer"};
  if (span.count > 0) {
    size_t room = acc.byteOffset <= view.byteLength ? view.byteLength - acc.byteOffset : 0;
    // The last element needs only its own size, not a whole stride. With 100 bytes of room,
    // 12-byte elements and a stride of 16, (100 − 12) / 16 = 5, so six elements fit: the sixth
    // ends at byte 92, a seventh would end at 108.
    if (acc.byteOffset > view.byteLength || elemSize > room || (span.count - 1) > (room - elemSize) / span.stride)
      throw LoadError{std::string(what) + " accessor reaches past the end of its buffer view"};
  }
  span.base = data.data() + view.byteOffset + acc.byteOffset;
  return span;
}

// An accessor's elements as floats, `comps` per element (missing components: 0, or 1 for a
// colour's alpha).
std::vector<float> readFloats(const tinygltf::Model& model, int accessorIndex, int comps, const char* what) {
  ElementSpan span = spanOf(model, accessorIndex, what);
  std::vector<float> out(span.count * comps, 0.0f);
  // Only narrower accessors get this alpha; a four-component one without a buffer view stays zero
  // throughout.
  if (comps == 4 && span.components < 4)
    for (size_t i = 0; i < span.count; ++i) out[i * 4 + 3] = 1.0f;
  if (!span.base) return out;
  // Components beyond those asked for are dropped.
  int n = std::min(span.components, comps);
  for (size_t i = 0; i < span.count; ++i) {
    const unsigned char* e = span.base + i * span.stride;
    for (int c = 0; c < n; ++c) {
      const unsigned char* p = e + c * span.componentSize;
      float v = 0;
      switch (span.componentType) {
        // Copied instead of read through a float pointer, as nothing guarantees the address is
        // aligned for one.
        case TINYGLTF_COMPONENT_TYPE_FLOAT: std::memcpy(&v, p, 4); break;
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE: v = span.normalized ? *p / 255.0f : *p; break;
        case TINYGLTF_COMPONENT_TYPE_BYTE: {
          auto s = static_cast<signed char>(*p);
          // A signed byte reaches −128, and −128 / 127 is about −1.008, so the result is held at
          // −1. The signed short below needs the same.
          v = span.normalized ? std::max(s / 127.0f, -1.0f) : s;
          break;
        }
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
          uint16_t s;
          std::memcpy(&s, p, 2);
          v = span.normalized ? s / 65535.0f : s;
          break;
        }
        case TINYGLTF_COMPONENT_TYPE_SHORT: {
          int16_t s;
          std::memcpy(&s, p, 2);
          v = span.normalized ? std::max(s / 32767.0f, -1.0f) : s;
          break;
        }
        // Unsigned ints end up here: they are valid for indices but not for vertex attributes.
        default: throw LoadError{std::string(what) + " accessor has a component type it cannot have"};
      }
      // Infinity or NaN would spread into the transformed positions and the bounds, so the whole
      // file is refused.
      if (!std::isfinite(v)) throw LoadError{std::string(what) + " holds a number that is not finite"};
      out[i * comps + c] = v;
    }
  }
  return out;
}

// Returns the indices widened to 32 bits, each proven below vertexCount; appendPrimitive later
// uses them to index its positions and normals without a check.
std::vector<uint32_t> readIndices(const tinygltf::Model& model, int accessorIndex, size_t vertexCount) {
  ElementSpan span = spanOf(model, accessorIndex, "indices");
  if (span.components != 1) throw LoadError{"indices accessor is not scalar"};
  int ct = span.componentType;
  if (ct != TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE && ct != TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT &&
      ct != TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT)
    throw LoadError{"indices must be unsigned bytes, shorts or ints"};
  // Without a buffer view all indices are 0, which is in range because appendPrimitive has already
  // left when there are no vertices.
  std::vector<uint32_t> out(span.count, 0);
  if (!span.base) return out;
  for (size_t i = 0; i < span.count; ++i) {
    const unsigned char* p = span.base + i * span.stride;
    uint32_t v = 0;
    if (ct == TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE) {
      v = *p;
    } else if (ct == TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT) {
      uint16_t s;
      std::memcpy(&s, p, 2);
      v = s;
    } else {
      std::memcpy(&v, p, 4);
    }
    if (v >= vertexCount) throw LoadError{"an index points past the last vertex"};
    out[i] = v;
  }
  return out;
}

// One primitive as a triangle list; strips and fans are unrolled, points and lines skipped.
void appendPrimitive(const tinygltf::Model& model, const tinygltf::Primitive& prim, const Mat4& world,
                     const std::string& name, Budget& budget, ModelData& out) {
  // A negative mode means the file gave none, and glTF's default is triangles.
  int mode = prim.mode < 0 ? TINYGLTF_MODE_TRIANGLES : prim.mode;
  if (mode != TINYGLTF_MODE_TRIANGLES && mode != TINYGLTF_MODE_TRIANGLE_STRIP && mode != TINYGLTF_MODE_TRIANGLE_FAN)
    return;
  auto pos = prim.attributes.find("POSITION");
  if (pos == prim.attributes.end()) throw LoadError{"a mesh primitive has no POSITION"};
  // Also proves the accessor number before its count is read for the budget just below.
  if (pos->second < 0 || pos->second >= int(model.accessors.size()) || model.accessors[pos->second].type != TINYGLTF_TYPE_VEC3)
    throw LoadError{"POSITION must be a three-component accessor"};
  // Charged from the counts the file declares, before readFloats and readIndices allocate memory
  // for them.
  budget.take(budget.vertices, model.accessors[pos->second].count, kMostVertices, "vertices");
  // Unrolling n strip or fan entries gives n − 2 triangles, so three per entry is an upper bound:
  // 100 entries are charged as 300 and yield 294. An accessor number out of range is passed over
  // here and reported by readIndices.
  if (prim.indices >= 0 && prim.indices < int(model.accessors.size()))
    budget.take(budget.indices, model.accessors[prim.indices].count, kMostIndices, "indices",
                mode == TINYGLTF_MODE_TRIANGLES ? 1 : 3);

  ModelMesh mesh;
  mesh.name = name;
  std::vector<float> p = readFloats(model, pos->second, 3, "POSITION");
  size_t n = p.size() / 3;
  // The bounds below start from the first position, so a primitive without vertices adds no mesh.
  if (n == 0) return;
  mesh.positions.resize(n);
  for (size_t i = 0; i < n; ++i) mesh.positions[i] = transformPoint(world, {p[i * 3], p[i * 3 + 1], p[i * 3 + 2]});

  // Does not check its argument, so call it only after readFloats has accepted the same accessor.
  auto attrCount = [&](int accessor) { return model.accessors[accessor].count; };
  if (auto it = prim.attributes.find("NORMAL"); it != prim.attributes.end()) {
    std::vector<float> v = readFloats(model, it->second, 3, "NORMAL");
    // Every attribute must have one value per vertex; the loop below indexes v by vertex number.
    if (attrCount(it->second) != n) throw LoadError{"NORMAL has a different count from POSITION"};
    mesh.normals.resize(n);
    for (size_t i = 0; i < n; ++i) mesh.normals[i] = transformNormal(world, {v[i * 3], v[i * 3 + 1], v[i * 3 + 2]});
  }
  if (auto it = prim.attributes.find("COLOR_0"); it != prim.attributes.end()) {
    // Asking for four components lets RGB colours in as well, with alpha 1.
    std::vector<float> v = readFloats(model, it->second, 4, "COLOR_0");
    if (attrCount(it->second) != n) throw LoadError{"COLOR_0 has a different count from POSITION"};
    mesh.colors.resize(n);
    for (size_t i = 0; i < n; ++i) mesh.colors[i] = Color(v[i * 4], v[i * 4 + 1], v[i * 4 + 2], v[i * 4 + 3]);
  }
  if (auto it = prim.attributes.find("TEXCOORD_0"); it != prim.attributes.end()) {
    mesh.uvs = readFloats(model, it->second, 2, "TEXCOORD_0");
    if (attrCount(it->second) != n) throw LoadError{"TEXCOORD_0 has a different count from POSITION"};
  }

  std::vector<uint32_t> idx;
  if (prim.indices >= 0) {
    idx = readIndices(model, prim.indices, n);
  } else {
    // Without an index list the vertices are used in order, as if the file had listed 0 to n − 1;
    // the budget is charged here because the earlier charge covers only indexed primitives.
    budget.take(budget.indices, n, kMostIndices, "indices", mode == TINYGLTF_MODE_TRIANGLES ? 1 : 3);
    idx.resize(n);
    for (size_t i = 0; i < n; ++i) idx[i] = uint32_t(i);
  }
  if (mode == TINYGLTF_MODE_TRIANGLES) {
    // Drops a last, incomplete triangle: 8 indices become 6.
    idx.resize(idx.size() - idx.size() % 3);
    mesh.indices = std::move(idx);
  } else {
    // Each entry from the third on closes one triangle. A strip alternates its winding, so odd
    // steps swap the first two corners: entries 0, 1, 2, 3 give (0, 1, 2) and (2, 1, 3), both
    // facing the same way. A fan keeps its first entry as a corner of every triangle.
    for (size_t i = 2; i < idx.size(); ++i) {
      if (mode == TINYGLTF_MODE_TRIANGLE_FAN) {
        mesh.indices.insert(mesh.indices.end(), {idx[0], idx[i - 1], idx[i]});
      } else if (i % 2 == 0) {
        mesh.indices.insert(mesh.indices.end(), {idx[i - 2], idx[i - 1], idx[i]});
      } else {
        mesh.indices.insert(mesh.indices.end(), {idx[i - 1], idx[i - 2], idx[i]});
      }
    }
  }
  // A mirroring transform turns the faces inside out; swap the winding back.
  if (determinant3(world) < 0)
    for (size_t i = 0; i + 2 < mesh.indices.size(); i += 3) std::swap(mesh.indices[i + 1], mesh.indices[i + 2]);

  // Runs after the winding is settled, as the direction of the cross product depends on it. The
  // positions are already in model space, so these normals need no transform.
  if (mesh.normals.empty()) {
    // No normals in the file: smooth normals from the area-weighted faces.
    mesh.normals.assign(n, Vector3::zero());
    for (size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
      const Vector3& a = mesh.positions[mesh.indices[i]];
      const Vector3& b = mesh.positions[mesh.indices[i + 1]];
      const Vector3& c = mesh.positions[mesh.indices[i + 2]];
      // Left unnormalised on purpose: its length is twice the triangle's area, which is what
      // weights the sum.
      Vector3 f = Vector3::cross(b - a, c - a);
      for (int k = 0; k < 3; ++k) mesh.normals[mesh.indices[i + k]] += f;
    }
    for (auto& nv : mesh.normals) {
      nv = nv.normalized();
      // A vertex that no triangle uses, or whose faces cancel out, still gets a usable direction.
      if (nv.sqrMagnitude() == 0) nv = Vector3::up();
    }
  }

  // Only the upper end is tested: a negative number means no material and is kept for the default.
  if (prim.material >= int(model.materials.size())) throw LoadError{"a primitive names a material that does not exist"};
  mesh.material = prim.material;

  // Starting from a real vertex and not from zero keeps the origin out of the box of a mesh that
  // lies away from it.
  mesh.boundsMin = mesh.boundsMax = mesh.positions[0];
  for (const auto& v : mesh.positions) {
    mesh.boundsMin = {std::min(mesh.boundsMin.x, v.x), std::min(mesh.boundsMin.y, v.y), std::min(mesh.boundsMin.z, v.z)};
    mesh.boundsMax = {std::max(mesh.boundsMax.x, v.x), std::max(mesh.boundsMax.y, v.y), std::max(mesh.boundsMax.z, v.z)};
  }
  out.meshes.push_back(std::move(mesh));
}

// Places the meshes of `root` and everything under it, walked with a stack of our own: a chain
// of nodes however deep cannot overflow the real one.
void visitTree(const tinygltf::Model& model, int root, std::vector<char>& onPath, Budget& budget, ModelData& out) {
  // One node on the way down from the root: its world matrix, and which child to enter when the
  // walk comes back to it.
  struct Step {
    int node;
    Mat4 world;
    size_t nextChild = 0;
  };
  std::vector<Step> path;
  // Checks a node, places its meshes and pushes it on the path. Its children are left to the loop
  // below, so parents are placed before children.
  auto enter = [&](int nodeIndex, const Mat4& parent) {
    if (nodeIndex < 0 || nodeIndex >= int(model.nodes.size()))
      throw LoadError{"a scene names node " + std::to_string(nodeIndex) + ", which does not exist"};
    // onPath marks only the ancestors of the current node. A node shared by two parents is
    // therefore allowed and drawn twice, while one that reaches itself is refused.
    if (onPath[nodeIndex]) throw LoadError{"the node hierarchy loops back on itself"};
    if (path.size() >= kMostNodeDepth) throw LoadError{"nodes nest more than " + std::to_string(kMostNodeDepth) + " deep"};
    // Sharing can grow without any loop: when each node lists the next one twice, 17 levels ask
    // for 131,071 instances. The limit stops such a file part way.
    budget.take(budget.instances, 1, kMostInstances, "node instances (a node shared by many parents counts for each)");
    onPath[nodeIndex] = 1;
    const auto& node = model.nodes[nodeIndex];
    Mat4 world = multiply(parent, localMatrix(node));
    // Finite local matrices can still overflow when multiplied down a chain, so the product is
    // what gets tested.
    for (double v : world)
      if (!std::isfinite(v)) throw LoadError{"node '" + node.name + "' has a transform that is not finite"};
    if (node.mesh >= 0) {
      if (node.mesh >= int(model.meshes.size())) throw LoadError{"node '" + node.name + "' names a mesh that does not exist"};
      const auto& m = model.meshes[node.mesh];
      // All primitives of a node share this name, so ModelData::mesh finds only the first of them.
      const std::string& name = node.name.empty() ? m.name : node.name;
      for (const auto& prim : m.primitives) appendPrimitive(model, prim, world, name, budget, out);
    }
    path.push_back({nodeIndex, world});
  };
  enter(root, kIdentity);
  while (!path.empty()) {
    Step& top = path.back();
    const auto& children = model.nodes[top.node].children;
    if (top.nextChild < children.size()) {
      // The counter is stepped before enter, which may reallocate the path and leave `top`
      // dangling.
      const int child = children[top.nextChild++];
      const Mat4 parent = top.world;  // `top` moves when the path grows
      enter(child, parent);
    } else {
      // Clearing the mark on the way out lets another parent, or another root, place this node
      // again.
      onPath[top.node] = 0;
      path.pop_back();
    }
  }
}

// Takes the plain factors and leaves textures alone. glTF's base colour factor is already linear,
// so unlike the material table nothing is converted from sRGB; if it does not have four numbers,
// the default white stays.
ModelMaterial readMaterial(const tinygltf::Material& m) {
  ModelMaterial out;
  out.name = m.name;
  const auto& pbr = m.pbrMetallicRoughness;
  if (pbr.baseColorFactor.size() == 4)
    out.baseColor = Color(float(pbr.baseColorFactor[0]), float(pbr.baseColorFactor[1]), float(pbr.baseColorFactor[2]),
                          float(pbr.baseColorFactor[3]));
  out.roughness = std::clamp(float(pbr.roughnessFactor), 0.0f, 1.0f);
  out.metallic = std::clamp(float(pbr.metallicFactor), 0.0f, 1.0f);
  float strength = 1;
  // Multiplies the emissive factor, so (1, 0.5, 0) at strength 4 becomes (4, 2, 0). Without the
  // extension, or with a strength that is not a number, it stays 1.
  if (auto it = m.extensions.find("KHR_materials_emissive_strength"); it != m.extensions.end() && it->second.IsObject()) {
    const auto& s = it->second.Get("emissiveStrength");
    if (s.IsNumber()) strength = std::max(0.0f, float(s.GetNumberAsDouble()));
  }
  if (m.emissiveFactor.size() == 3)
    out.emissive = Vector3(float(m.emissiveFactor[0]), float(m.emissiveFactor[1]), float(m.emissiveFactor[2])) * strength;
  out.doubleSided = m.doubleSided;
  // The other alpha modes, MASK included, are drawn as opaque.
  out.transparent = m.alphaMode == "BLEND";
  return out;
}

// The JSON chunk of a GLB file, or why its chunks do not fit the file: checked here because
// tinygltf lets a BIN chunk's length overlook its own 8-byte header and reads past the end.
std::string glbJson(const std::string& b, std::string& json) {
  auto u32 = [&](size_t at) {
    uint32_t v;
    std::memcpy(&v, b.data() + at, 4);
    return v;  // little-endian, as the format and every machine we build for are
  };
  // A GLB opens with a 12-byte file header and an 8-byte chunk header; with fewer than 20 bytes
  // the reads below would leave the string.
  if (b.size() < 20 || b.compare(0, 4, "glTF") != 0) return "no GLB header";
  if (u32(4) != 2) return "GLB version " + std::to_string(u32(4)) + ", not 2";
  // Held in 64 bits so that adding 20 or 8 to a 32-bit length from the file cannot wrap.
  const uint64_t total = u32(8), jsonLength = u32(12);
  if (total < 20 || total > b.size()) return "the GLB header gives a length past the file's end";
  if (u32(16) != 0x4E4F534A || jsonLength == 0 || 20 + jsonLength > total) return "the JSON chunk does not fit the file";
  const uint64_t binAt = 20 + jsonLength;
  // Ending right after the JSON is fine, as the BIN chunk is optional. Otherwise its header must
  // fit before its length is read: with total 100 and 60 bytes of JSON, binAt is 80 and the data
  // may take at most 12 bytes.
  if (binAt < total) {
    if (binAt + 8 > total || binAt + 8 + uint64_t(u32(binAt)) > total) return "the BIN chunk does not fit the file";
    if (u32(binAt + 4) != 0x004E4942) return "the second chunk is not BIN";
  }
  json.assign(b, 20, jsonLength);
  // An empty string means success; json is filled only then.
  return {};
}

// Whether lists and objects nest past `limit` anywhere in the JSON text, strings skipped: judged
// before tinygltf parses, whose readers recurse once a level.
bool textNestsTooDeep(const std::string& text, size_t limit) {
  size_t depth = 0;
  bool inString = false;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (inString) {
      // Steps over the escaped character, so \" does not end the string.
      if (c == '\\') ++i;
      else if (c == '"') inString = false;
    } else if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      // Both bracket kinds share one count, and whether they match is left to the parser. With a
      // limit of 2, "[[[" is refused at the third bracket.
      if (++depth > limit) return true;
    } else if ((c == ']' || c == '}') && depth > 0) {
      --depth;
    }
  }
  return false;
}

// Returns the path unexpanded, so readReferenced judges the same text that is later opened.
std::string keepPath(const std::string& path, void*) { return path; }

// tinygltf's own opens the file to see it is there, which waits forever on a named pipe.
bool existsWithoutOpening(const std::string& path, void*) {
  std::error_code ec;
  return std::filesystem::exists(path, ec);
}

// A buffer or image the model names by file: inside the model's folder, through the game's one
// file-reading rule.
bool readReferenced(std::vector<unsigned char>* out, std::string* err, const std::string& file, void* folderPtr) {
  // loadFile passes the address of its own folder string, which has to live until parsing is done.
  const std::string& folder = *static_cast<const std::string*>(folderPtr);
  // Strips the "folder/" prefix. For the folder "a/cars", "a/cars/body.bin" gives "body.bin",
  // while "a/cars2/body.bin" gives nothing because the next character is not a slash; an empty
  // result is refused below.
  const std::string inside = file.size() > folder.size() + 1 && file.compare(0, folder.size(), folder) == 0 &&
                                     file[folder.size()] == '/'
                                 ? file.substr(folder.size() + 1)
                                 : std::string();
  if (inside.empty() || !AssetPath::staysInside(inside)) {
    if (err) *err += "the buffer " + file + " lies outside the model's folder";
    return false;
  }
  std::string why;
  std::optional<std::string> bytes = FileBytes::read(file, FileBytes::kModelBytes, &why);
  if (!bytes) {
    if (err) *err += "the buffer " + file + ": " + why;
    return false;
  }
  out->assign(bytes->begin(), bytes->end());
  return true;
}

bool writeNothing(std::string* err, const std::string&, const std::vector<unsigned char>&, void*) {
  if (err) *err += "models are only read";
  return false;
}

// Images are not used: materials are factors and vertex colours. Skip decoding them.
bool skipImage(tinygltf::Image*, const int, std::string*, std::string*, int, int, const unsigned char*, int, void*) {
  // Reports success, since false would make tinygltf fail the whole model.
  return true;
}

// Compares from the back and lowers only s, so "CAR.GLB" matches, but tail itself must be given in
// lower case.
bool endsWith(const std::string& s, const std::string& tail) {
  return s.size() >= tail.size() && std::equal(tail.rbegin(), tail.rend(), s.rbegin(),
                                               [](char a, char b) { return std::tolower((unsigned char)a) == b; });
}

// A null entry records a failed read. The models sit behind pointers, so their addresses hold as
// the map grows.
std::map<std::string, std::unique_ptr<ModelData>>& cache() {
  static std::map<std::string, std::unique_ptr<ModelData>> models;
  return models;
}

}  // namespace

// On failure returns null with the reason in error; on success error is empty. The checks go from
// cheap to costly, and nothing is parsed before the container and nesting have passed.
std::unique_ptr<ModelData> ModelLibrary::loadFile(const std::string& path, std::string& error) {
  error.clear();
  bool binary = endsWith(path, ".glb");
  if (!binary && !endsWith(path, ".gltf")) {
    error = "a model file must end in .glb or .gltf";
    return nullptr;
  }
  std::string why;
  const std::optional<std::string> bytes = FileBytes::read(path, FileBytes::kModelBytes, &why);
  if (!bytes) {
    error = why;
    return nullptr;
  }
  std::string json;
  if (std::string bad = binary ? glbJson(*bytes, json) : std::string(); !bad.empty()) {
    error = "not a readable glTF 2.0 file (" + bad + ")";
    return nullptr;
  }
  if (!binary) json = *bytes;
  if (textNestsTooDeep(json, kMaxJsonDepth)) {
    error = "not a readable glTF 2.0 file (its JSON nests more than " + std::to_string(kMaxJsonDepth) + " levels deep)";
    return nullptr;
  }
  tinygltf::TinyGLTF loader;
  loader.SetImageLoader(&skipImage, nullptr);
  std::string folder = std::filesystem::path(path).parent_path().string();
  // A bare file name has no parent path; "." gives readReferenced a folder to compare with.
  if (folder.empty()) folder = ".";
  loader.SetFsCallbacks({&existsWithoutOpening, &keepPath, &readReferenced, &writeNothing, &folder});
  tinygltf::Model model;
  std::string err, warn;
  bool ok = false;
  // An exception from the parser leaves ok false, so it is reported the same way as an ordinary
  // parse error.
  try {
    const auto* data = reinterpret_cast<const unsigned char*>(bytes->data());
    ok = binary ? loader.LoadBinaryFromMemory(&model, &err, &warn, data, unsigned(bytes->size()), folder)
                : loader.LoadASCIIFromString(&model, &err, &warn, bytes->data(), unsigned(bytes->size()), folder);
  } catch (const std::exception& e) {
    err = e.what();
  }
  if (!ok) {
    while (!err.empty() && (err.back() == '\n' || err.back() == ' ')) err.pop_back();
    error = "not a readable glTF 2.0 file" + (err.empty() ? std::string() : " (" + err + ")");
    return nullptr;
  }

  auto data = std::make_unique<ModelData>();
  data->file = path;
  try {
    for (const auto& m : model.materials) data->materials.push_back(readMaterial(m));
    // One mark per node, shared by all roots; each completed visitTree leaves it all zero again.
    std::vector<char> onPath(model.nodes.size(), 0);
    std::vector<int> roots;
    if (!model.scenes.empty()) {
      // A default scene that is absent or out of range falls back to the first.
      int s = model.defaultScene >= 0 && model.defaultScene < int(model.scenes.size()) ? model.defaultScene : 0;
      roots = model.scenes[s].nodes;
    } else {
      // No scene: every node that is nobody's child is a root.
      std::vector<char> isChild(model.nodes.size(), 0);
      for (const auto& node : model.nodes)
        for (int c : node.children)
          if (c >= 0 && c < int(isChild.size())) isChild[c] = 1;
      // If every node sits in a loop there are no roots, and the load ends in the "no triangles"
      // error below.
      for (int i = 0; i < int(model.nodes.size()); ++i)
        if (!isChild[i]) roots.push_back(i);
    }
    if (roots.size() > kMostRoots) throw LoadError{"more than " + std::to_string(kMostRoots) + " root nodes"};
    Budget budget;
    for (int root : roots) visitTree(model, root, onPath, budget, *data);
  } catch (const LoadError& e) {
    error = e.what;
    return nullptr;
  } catch (const std::exception& e) {
    error = e.what();
    return nullptr;
  }
  if (data->meshes.empty()) {
    error = "holds no triangles to draw";
    return nullptr;
  }
  data->boundsMin = data->meshes[0].boundsMin;
  data->boundsMax = data->meshes[0].boundsMax;
  for (const auto& m : data->meshes) {
    data->boundsMin = {std::min(data->boundsMin.x, m.boundsMin.x), std::min(data->boundsMin.y, m.boundsMin.y),
                       std::min(data->boundsMin.z, m.boundsMin.z)};
    data->boundsMax = {std::max(data->boundsMax.x, m.boundsMax.x), std::max(data->boundsMax.y, m.boundsMax.y),
                       std::max(data->boundsMax.z, m.boundsMax.z)};
  }
  return data;
}

namespace {

// Reads `name` under the assets' models folder; null with one error line (by `log`) when it
// cannot be used.
std::unique_ptr<ModelData> readNamed(const std::string& name, bool log) {
  // Judged before the name is joined to a path, so a name leading out of the models folder never
  // reaches the disk.
  if (!AssetPath::staysInside(name)) {
    if (log) Log::error("Model '" + name + "': must be a path inside assets/models; drawn with the fallback look");
    return nullptr;
  }
  Engine* e = Engine::instance();
  if (!e) {
    if (log) Log::error("Model '" + name + "': no engine, so no assets folder to read it from; drawn with the fallback look");
    return nullptr;
  }
  std::string path = e->config().assetsDir + "/models/" + name;
  std::string error;
  auto data = ModelLibrary::loadFile(path, error);
  if (!data && log) Log::error("Model '" + name + "' (" + path + "): " + error + "; drawn with the fallback look");
  return data;
}

// Names that read has failed on. They only silence repeated log lines; the file is still tried on
// each call.
std::set<std::string>& failedReads() {
  static std::set<std::string> names;
  return names;
}

}  // namespace

// The cache owns the model, so the pointer is good until clear(). Null means the model cannot be
// used, and that answer also stays until clear().
const ModelData* ModelLibrary::get(const std::string& name) {
  auto& models = cache();
  if (auto it = models.find(name); it != models.end()) return it->second.get();
  std::unique_ptr<ModelData> data = readNamed(name, true);
  // Taken before the move below, which empties data.
  const ModelData* result = data.get();
  models[name] = std::move(data);  // a failure is remembered too, so it is logged once
  return result;
}

// Goes past the cache: every call reads the file again and the caller owns the result. A failure
// here is remembered apart from those of get, so one name may be logged once by each.
std::unique_ptr<ModelData> ModelLibrary::read(const std::string& name) {
  bool logged = failedReads().count(name) > 0;
  auto data = readNamed(name, !logged);
  if (!data) failedReads().insert(name);
  return data;
}

// Pointers handed out by get dangle after this. Failed names are tried, and logged, afresh.
void ModelLibrary::clear() {
  cache().clear();
  failedReads().clear();
}

}  // namespace lapline
