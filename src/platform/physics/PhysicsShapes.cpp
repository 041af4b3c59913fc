/*
 * Turns a collider component into the Bullet shape that stands for it, and works out the world
 * pose that shape is placed at. Scale goes into the shape's dimensions, so the pose carries only
 * position and rotation. buildStandalone and rebuildBody call buildShape and then colliderPose; a
 * null shape means the collider is left out of the simulation.
 */
#include <algorithm>
#include <cmath>

#include "platform/core/Log.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/PhysicsInternal.h"
#include "platform/physics/SphereCollider.h"
#include "platform/scene/SceneObject.h"

namespace lapline {

namespace {

// Mirrored objects have negative scale; dropping the sign keeps the extents and radii derived from
// it positive.
Vector3 absScale(const Collider& c) {
  Vector3 s = c.gameObject().transform().lossyScale();
  return {std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)};
}

// The shape refers to arrays held in `owner`, so the entry must outlive it. A body's compound
// passes null, having no entry to hold them.
std::unique_ptr<btCollisionShape> meshShape(MeshCollider& m, ColliderEntry* owner) {
  const std::string where = "MeshCollider on " + m.gameObject().path() + ": ";
  if (!owner) {
    Log::error(where + "a mesh cannot be part of a moving body; it is left out of the body");
    return nullptr;
  }
  if (m.triangles.size() < 3 || m.triangles.size() % 3 != 0) {
    Log::error(where + "needs whole triangles (3 indices each), has " + std::to_string(m.triangles.size()) + " indices");
    return nullptr;
  }
  // Bullet reads vertices through these indices unchecked, so one bad index rejects the whole
  // mesh.
  for (int i : m.triangles)
    if (i < 0 || static_cast<size_t>(i) >= m.vertices.size()) {
      Log::error(where + "triangle index " + std::to_string(i) + " is outside the " +
                 std::to_string(m.vertices.size()) + " vertices");
      return nullptr;
    }
  // The sign is kept here, unlike in absScale, so a negative scale mirrors the mesh. The centre is
  // added after scaling and is not scaled itself.
  Vector3 s = m.gameObject().transform().lossyScale();
  owner->meshVertices.clear();
  owner->meshVertices.reserve(m.vertices.size() * 3);
  for (const Vector3& v : m.vertices) {
    owner->meshVertices.push_back(v.x * s.x + m.center.x);
    owner->meshVertices.push_back(v.y * s.y + m.center.y);
    owner->meshVertices.push_back(v.z * s.z + m.center.z);
  }
  owner->meshIndices = m.triangles;
  // Bullet keeps these pointers rather than copying: neither vector may be resized while the shape
  // lives. Strides are in bytes.
  owner->meshArrays = std::make_unique<btTriangleIndexVertexArray>(
      static_cast<int>(owner->meshIndices.size() / 3), owner->meshIndices.data(), 3 * static_cast<int>(sizeof(int)),
      static_cast<int>(m.vertices.size()), owner->meshVertices.data(), 3 * static_cast<int>(sizeof(btScalar)));
  owner->meshGrid = MeshGrid::build(owner->meshVertices, owner->meshIndices);
  return std::make_unique<GridMeshShape>(owner->meshArrays.get(), owner->meshGrid.get(), owner->meshVertices,
                                         owner->meshIndices);
}

}  // namespace

std::unique_ptr<btCollisionShape> buildShape(Collider& c, ColliderEntry* meshOwner) {
  Vector3 s = absScale(c);
  if (auto* box = dynamic_cast<BoxCollider*>(&c)) {
    Vector3 h{std::fabs(box->size.x) * s.x * 0.5f, std::fabs(box->size.y) * s.y * 0.5f, std::fabs(box->size.z) * s.z * 0.5f};
    auto shape = std::make_unique<btBoxShape>(btVector3(std::max(h.x, 1e-3f), std::max(h.y, 1e-3f), std::max(h.z, 1e-3f)));
    // Bullet keeps the margin inside the box; a thin box gets a thin margin.
    shape->setMargin(std::min(0.04f, std::max(1e-3f, std::min({h.x, h.y, h.z}) * 0.5f)));
    return shape;
  }
  // A sphere cannot stretch, so the largest axis scale wins: radius 0.5 at scale (1, 2, 1) gives
  // 1.
  if (auto* sphere = dynamic_cast<SphereCollider*>(&c))
    return std::make_unique<btSphereShape>(std::max(1e-3f, std::fabs(sphere->radius) * std::max({s.x, s.y, s.z})));
  if (auto* cap = dynamic_cast<CapsuleCollider*>(&c)) {
    int axis = std::clamp(cap->direction, 0, 2);
    float along = axis == 0 ? s.x : axis == 1 ? s.y : s.z;
    float across = axis == 0 ? std::max(s.y, s.z) : axis == 1 ? std::max(s.x, s.z) : std::max(s.x, s.y);
    float r = std::max(1e-3f, std::fabs(cap->radius) * across);
    // Bullet wants the cylinder's length without the caps: height 2 and radius 0.5 leave 1. A
    // height below the diameter gives 0, a plain sphere.
    float cyl = std::max(0.0f, std::fabs(cap->height) * along - 2 * r);
    if (axis == 0) return std::make_unique<btCapsuleShapeX>(r, cyl);
    if (axis == 2) return std::make_unique<btCapsuleShapeZ>(r, cyl);
    return std::make_unique<btCapsuleShape>(r, cyl);
  }
  if (auto* mesh = dynamic_cast<MeshCollider*>(&c)) return meshShape(*mesh, meshOwner);
  Log::error("Collider on " + c.gameObject().path() + ": unknown collider kind");
  return nullptr;
}

void colliderPose(const Collider& c, Vector3& position, Quaternion& rotation) {
  colliderPose(c, dynamic_cast<const MeshCollider*>(&c) != nullptr, position, rotation);
}

// preStep calls this overload with `mesh` read from the built shape's type, which spares a cast
// per collider.
void colliderPose(const Collider& c, bool mesh, Vector3& position, Quaternion& rotation) {
  const Transform& t = c.gameObject().transform();
  rotation = t.rotation();
  position = t.position();
  // A mesh has its centre and scale baked into its vertices.
  if (!mesh) position += rotation * Vector3::scale(c.center, t.lossyScale());
}

}  // namespace lapline
