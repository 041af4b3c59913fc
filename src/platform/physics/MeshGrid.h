#pragma once
// Included only by the physics folder's .cpp files.
#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/physics/BulletConvert.h"

namespace lapline {

// A static mesh's triangles filed by square cells of its own x–z plane, for short ray casts
// and small box queries: a wheel's ray or a car body's bounds look up the one or few cells they
// meet instead of walking the mesh's tree.
struct MeshGrid {
  float minX = 0, minZ = 0, cell = 1;
  int nx = 0, nz = 0;
  std::vector<uint32_t> cellStart;  // nx * nz + 1 offsets into `triangles` and `leaves`
  std::vector<uint32_t> triangles;  // each cell's triangle indices, ascending
  std::vector<float> cellLowY, cellHighY;  // the lowest and highest point of each cell's triangles
  std::vector<float> bounds;  // per triangle: its lowest x, y, z, then its highest
  // The same six numbers for each entry of `triangles`, in its order: a ray's walk of one cell
  // reads them in a row instead of one triangle's here and the next's far away.
  std::vector<float> cellBounds;
  // The same cells again, each triangle named by its place among the leaves of Bullet's tree
  // of the mesh (ascending), and the triangle at each place: Bullet's walk of the tree meets
  // the triangles in the order of their leaves, so a box query that follows it reports the
  // triangles in the order Bullet would. Empty when the tree could not be read.
  std::vector<uint32_t> leaves;
  std::vector<uint32_t> leafTriangle;

  // The cell column (row) of x (z), clamped to the grid; monotone in x, so a triangle whose
  // bounds meet an interval is filed in a cell the interval's ends map around. x must be finite.
  int cellX(float x) const { return cellOf(x, minX, nx); }
  int cellZ(float z) const { return cellOf(z, minZ, nz); }
  static std::unique_ptr<MeshGrid> build(const std::vector<btScalar>& vertices, const std::vector<int>& indices);
  // Fills `leaves` and `leafTriangle` from the shape's tree; false (left empty) when the tree
  // is not the quantized single-part kind this reads.
  bool orderLeaves(btBvhTriangleMeshShape& shape);

 private:
  int cellOf(float v, float lo, int count) const {
    // Clamped as a float first: a cast of a float outside int's range is undefined.
    return static_cast<int>(std::clamp((v - lo) / cell, 0.0f, static_cast<float>(count - 1)));
  }
};

// A static mesh's Bullet shape whose box queries (a car body's contacts with the road or the
// terrain, a trigger over them) read the few grid cells under the box instead of walking the
// whole mesh's tree. It reports every triangle whose bounds meet the box, in the tree's own
// order; Bullet's walk reports those too (it also passes some just outside, which every
// caller here tests away), so contacts come out the same to the bit. A box over more cells
// than `kMaxCells`, a non-finite box or a mesh without a grid go to Bullet's walk.
ATTRIBUTE_ALIGNED16(class) GridMeshShape : public btBvhTriangleMeshShape {
 public:
  static constexpr int kMaxCells = 64;
  // `grid`, `vertices` and `indices` are the owner's and outlive the shape.
  GridMeshShape(btStridingMeshInterface* arrays, MeshGrid* grid, const std::vector<btScalar>& vertices,
                const std::vector<int>& indices);
  void processAllTriangles(btTriangleCallback* callback, const btVector3& aabbMin, const btVector3& aabbMax) const override;
  // Whether a box query (mesh space) could report any triangle: false only when no triangle's
  // bounds meet the box, so processAllTriangles over that box, or any box inside it, reports
  // none. True whenever the grid cannot tell (no grid, a non-finite box, too many cells).
  bool mayMeet(const btVector3& aabbMin, const btVector3& aabbMax) const;

 private:
  const MeshGrid* grid_;
  const std::vector<btScalar>& vertices_;
  const std::vector<int>& indices_;
  mutable std::vector<uint32_t> scratch_;  // one query's leaves, kept to spare an allocation a query
};

}  // namespace lapline
