/*
 * Files a mesh's triangles in an x–z grid and answers box queries from it. build() computes each
 * triangle's bounds, sizes the cells and lays the per-cell lists end to end in one array, with
 * cellStart marking where each begins. GridMeshShape's constructor then has orderLeaves() rank the
 * triangles by their leaf in Bullet's tree, which processAllTriangles() needs to report them in
 * tree order. Without a usable grid or ranking, box queries go to Bullet's walk and mayMeet()
 * answers true.
 */
#include "platform/physics/MeshGrid.h"

#include <cmath>

namespace lapline {

// Null means no grid, which callers must accept. Indices are used unchecked, so each must name a
// vertex in v; one or two left over after the last full triple are ignored.
std::unique_ptr<MeshGrid> MeshGrid::build(const std::vector<btScalar>& v, const std::vector<int>& idx) {
  const size_t n = idx.size() / 3;
  if (n == 0) return nullptr;
  // A mesh with a point at infinity or NaN is left to Bullet's own tree.
  for (btScalar x : v)
    if (!std::isfinite(x)) return nullptr;
  struct Bounds {
    float ax, az, bx, bz, ay, by;
  };
  std::vector<float> exact(6 * n);
  std::vector<Bounds> bounds(n);
  float x0 = INFINITY, z0 = INFINITY, x1 = -INFINITY, z1 = -INFINITY;
  double mean = 0;
  for (size_t t = 0; t < n; ++t) {
    Bounds b{INFINITY, INFINITY, -INFINITY, -INFINITY, INFINITY, -INFINITY};
    for (int k = 0; k < 3; ++k) {
      const size_t i = static_cast<size_t>(idx[3 * t + k]);
      b.ax = std::min(b.ax, v[3 * i]), b.bx = std::max(b.bx, v[3 * i]);
      b.ay = std::min(b.ay, v[3 * i + 1]), b.by = std::max(b.by, v[3 * i + 1]);
      b.az = std::min(b.az, v[3 * i + 2]), b.bz = std::max(b.bz, v[3 * i + 2]);
    }
    bounds[t] = b;
    for (int a = 0; a < 3; ++a) {
      // btMin and btMax in the order Bullet's own triangle-against-box test takes them.
      const btScalar p0 = v[3 * static_cast<size_t>(idx[3 * t]) + a], p1 = v[3 * static_cast<size_t>(idx[3 * t + 1]) + a],
                     p2 = v[3 * static_cast<size_t>(idx[3 * t + 2]) + a];
      exact[6 * t + a] = btMin(btMin(p0, p1), p2);
      exact[6 * t + 3 + a] = btMax(btMax(p0, p1), p2);
    }
    x0 = std::min(x0, b.ax), x1 = std::max(x1, b.bx), z0 = std::min(z0, b.az), z1 = std::max(z1, b.bz);
    mean += std::max(b.bx - b.ax, b.bz - b.az);
  }
  if (!std::isfinite(x0) || !std::isfinite(x1) || !std::isfinite(z0) || !std::isfinite(z1)) return nullptr;
  mean /= static_cast<double>(n);
  auto g = std::make_unique<MeshGrid>();
  g->bounds = std::move(exact);
  // Half a triangle's width a cell, never so small that the grid outgrows a million cells.
  const float w = std::max(x1 - x0, 1e-3f), d = std::max(z1 - z0, 1e-3f);
  // Finite extents can still overflow when multiplied: 1e20 by 1e20 is infinite in a float.
  if (!std::isfinite(w * d) || !std::isfinite(mean)) return nullptr;
  // For a mesh 100 by 100 with a mean triangle width of 4, the three candidates are 2, 0.1 and
  // 0.25, so cells are 2 wide and nx is 51.
  g->cell = std::max({static_cast<float>(mean) * 0.5f, std::sqrt(w * d / 1e6f), 0.25f});
  g->minX = x0, g->minZ = z0;
  // A long strip of small triangles meets the cap: 10000 by 1 gives 0.25 cells and 40001 columns,
  // cut to 1000. cellX clamps triangles and queries alike into the last column, so nothing past it
  // is lost.
  g->nx = std::min(1000, static_cast<int>(w / g->cell) + 1);
  g->nz = std::min(1000, static_cast<int>(d / g->cell) + 1);
  // Visits each cell under a triangle's x–z bounds. Counting and filing both go through it, so the
  // sizes counted match the entries written.
  auto each = [&](size_t t, auto&& f) {
    const Bounds& b = bounds[t];
    for (int cz = g->cellZ(b.az); cz <= g->cellZ(b.bz); ++cz)
      for (int cx = g->cellX(b.ax); cx <= g->cellX(b.bx); ++cx) f(static_cast<size_t>(cz) * g->nx + cx);
  };
  // Counts sit one slot ahead so the running sum yields starts: cells holding 2, 0 and 3 entries
  // give 0, 2, 0, 3, then 0, 2, 2, 5.
  std::vector<uint32_t> counts(static_cast<size_t>(g->nx) * g->nz + 1, 0);
  for (size_t t = 0; t < n; ++t) each(t, [&](size_t c) { ++counts[c + 1]; });
  for (size_t c = 1; c < counts.size(); ++c) counts[c] += counts[c - 1];
  // Copied before the filing pass, which moves each counts[c] forward as that cell's write
  // position.
  g->cellStart = counts;
  g->triangles.resize(counts.back());
  g->cellLowY.assign(counts.size() - 1, INFINITY);
  g->cellHighY.assign(counts.size() - 1, -INFINITY);
  for (size_t t = 0; t < n; ++t)
    each(t, [&](size_t c) {
      g->triangles[counts[c]++] = static_cast<uint32_t>(t);
      g->cellLowY[c] = std::min(g->cellLowY[c], bounds[t].ay);
      g->cellHighY[c] = std::max(g->cellHighY[c], bounds[t].by);
    });
  g->cellBounds.resize(6 * g->triangles.size());
  for (size_t i = 0; i < g->triangles.size(); ++i)
    std::copy_n(&g->bounds[6 * static_cast<size_t>(g->triangles[i])], 6, &g->cellBounds[6 * i]);
  return g;
}

bool MeshGrid::orderLeaves(btBvhTriangleMeshShape& shape) {
  leaves.clear();
  leafTriangle.clear();
  btOptimizedBvh* bvh = shape.getOptimizedBvh();
  if (!bvh || !bvh->isQuantized()) return false;
  const QuantizedNodeArray& nodes = bvh->getQuantizedNodeArray();
  if (nodes.size() == 0) return false;
  // The tree fills the array's front: the root's escape index is its node count.
  const int used = nodes[0].isLeafNode() ? 1 : nodes[0].getEscapeIndex();
  if (used < 1 || used > nodes.size()) return false;
  std::vector<uint32_t> place;
  for (int i = 0; i < used; ++i) {
    const btQuantizedBvhNode& n = nodes[i];
    if (!n.isLeafNode()) continue;
    if (n.getPartId() != 0 || n.getTriangleIndex() < 0) return leafTriangle.clear(), false;
    const auto t = static_cast<size_t>(n.getTriangleIndex());
    if (t >= place.size()) place.resize(t + 1, UINT32_MAX);
    // A triangle met at two leaves has no single place, so the ranking is given up.
    if (place[t] != UINT32_MAX) return leafTriangle.clear(), false;
    // place and leafTriangle are inverses: leaves holding 5, 2, 7 set place[2] to 1 and
    // leafTriangle[1] to 2.
    place[t] = static_cast<uint32_t>(leafTriangle.size());
    leafTriangle.push_back(static_cast<uint32_t>(t));
  }
  // Every filed triangle must have a leaf.
  leaves.resize(triangles.size());
  for (size_t i = 0; i < triangles.size(); ++i) {
    if (triangles[i] >= place.size() || place[triangles[i]] == UINT32_MAX) {
      leaves.clear();
      leafTriangle.clear();
      return false;
    }
    leaves[i] = place[triangles[i]];
  }
  // Sorting breaks the pairing by position: afterwards leaves[i] and triangles[i] may name
  // different triangles of the cell, so a leaf's bounds must be reached through leafTriangle.
  for (size_t c = 0; c + 1 < cellStart.size(); ++c)
    std::sort(leaves.begin() + cellStart[c], leaves.begin() + cellStart[c + 1]);
  return true;
}

GridMeshShape::GridMeshShape(btStridingMeshInterface* arrays, MeshGrid* grid, const std::vector<btScalar>& vertices,
                             const std::vector<int>& indices)
    : btBvhTriangleMeshShape(arrays, true), grid_(grid), vertices_(vertices), indices_(indices) {
  // The base constructor has built the tree by now, so its leaves can be read.
  if (grid && !grid->orderLeaves(*this)) grid_ = nullptr;
}

bool GridMeshShape::mayMeet(const btVector3& lo, const btVector3& hi) const {
  const MeshGrid* g = grid_;
  if (!g || !std::isfinite(lo.x()) || !std::isfinite(lo.z()) || !std::isfinite(hi.x()) || !std::isfinite(hi.z()) ||
      !std::isfinite(lo.y()) || !std::isfinite(hi.y()))
    return true;
  const int x0 = g->cellX(lo.x()), x1 = g->cellX(hi.x()), z0 = g->cellZ(lo.z()), z1 = g->cellZ(hi.z());
  if (x1 < x0 || z1 < z0) return false;
  // 8 by 8 cells still use the grid; 9 by 8 make 72, over the limit of 64.
  if ((x1 - x0 + 1) * (z1 - z0 + 1) > kMaxCells) return true;
  for (int z = z0; z <= z1; ++z)
    for (int x = x0; x <= x1; ++x) {
      const size_t c = static_cast<size_t>(z) * g->nx + x;
      // An empty cell keeps its low at INFINITY and its high at -INFINITY, so it is skipped here.
      if (g->cellLowY[c] > hi.y() || g->cellHighY[c] < lo.y()) continue;
      for (uint32_t i = g->cellStart[c]; i < g->cellStart[c + 1]; ++i) {
        const float* b = &g->bounds[6 * static_cast<size_t>(g->triangles[i])];
        if (!(b[0] > hi.x() || b[3] < lo.x() || b[2] > hi.z() || b[5] < lo.z() || b[1] > hi.y() || b[4] < lo.y()))
          return true;
      }
    }
  return false;
}

void GridMeshShape::processAllTriangles(btTriangleCallback* callback, const btVector3& lo, const btVector3& hi) const {
  const MeshGrid* g = grid_;
  if (!g || !std::isfinite(lo.x()) || !std::isfinite(lo.z()) || !std::isfinite(hi.x()) || !std::isfinite(hi.z()) ||
      !std::isfinite(lo.y()) || !std::isfinite(hi.y()))
    return btBvhTriangleMeshShape::processAllTriangles(callback, lo, hi);
  const int x0 = g->cellX(lo.x()), x1 = g->cellX(hi.x()), z0 = g->cellZ(lo.z()), z1 = g->cellZ(hi.z());
  if (x1 < x0 || z1 < z0) return;  // an inverted box meets nothing
  if ((x1 - x0 + 1) * (z1 - z0 + 1) > kMaxCells) return btBvhTriangleMeshShape::processAllTriangles(callback, lo, hi);
  std::vector<uint32_t> found;
  found.swap(scratch_);  // a callback that queries this shape again gets a list of its own
  found.clear();
  int cells = 0;
  for (int z = z0; z <= z1; ++z)
    for (int x = x0; x <= x1; ++x) {
      const size_t c = static_cast<size_t>(z) * g->nx + x;
      // A box above or below all of a cell's triangles meets none of them (a car's body rides
      // over the road on its springs).
      if (g->cellLowY[c] > hi.y() || g->cellHighY[c] < lo.y()) continue;
      ++cells;
      for (uint32_t i = g->cellStart[c]; i < g->cellStart[c + 1]; ++i) {
        // The triangle's bounds against the box, compared as Bullet's own per-triangle test
        // (TestTriangleAgainstAabb2) compares them: x, then z, then y.
        const uint32_t leaf = g->leaves[i];
        const float* b = &g->bounds[6 * static_cast<size_t>(g->leafTriangle[leaf])];
        if (b[0] > hi.x() || b[3] < lo.x() || b[2] > hi.z() || b[5] < lo.z() || b[1] > hi.y() || b[4] < lo.y()) continue;
        found.push_back(leaf);
      }
    }
  // A triangle spanning cells is found once in each: 0, 3 and 0, 5 become 0, 3, 5. One cell's
  // slice is already sorted and free of repeats.
  if (cells > 1) {
    std::sort(found.begin(), found.end());
    found.erase(std::unique(found.begin(), found.end()), found.end());
  }
  btVector3 tri[3];
  for (uint32_t leaf : found) {
    const uint32_t t = g->leafTriangle[leaf];
    for (int k = 0; k < 3; ++k) {
      const btScalar* p = &vertices_[3 * static_cast<size_t>(indices_[3 * static_cast<size_t>(t) + k])];
      tri[k] = btVector3(p[0], p[1], p[2]);
    }
    callback->processTriangle(tri, 0, static_cast<int>(t));
  }
  // Hands the buffer back with its capacity for the next query.
  found.swap(scratch_);
}

}  // namespace lapline
