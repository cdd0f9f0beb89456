/*
 * Checks that spatial grids over a mesh give the same answers as scanning the whole mesh. Most
 * tests build a small kernel, lay a facet or point grid over it with automatic or given cell
 * counts, and compare cell contents, nearest searches or ray walks with brute force or known
 * counts. A shared mesh mixing tiny and very large facets supplies the hard case, a facet filed in
 * cells that hold none of its corners. Tolerances grow with the mesh scale, so the same checks
 * hold for tiny and huge parts.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "MeshCore/MeshAlgorithm.h"
#include "MeshCore/MeshGrid.h"
#include "MeshCore/MeshKernel.h"
#include "MeshTestSupport.h"

using namespace MeshCore;
using meshtest::uniform;
using Vector3f = Viraz::Vector3<float>;

namespace {

// A sphere of small facets with a few very large facets standing through it: the large ones
// cross many cells in which they have no corner.
MeshKernel largeAndSmall(float scale = 1.0f) {
  MeshKernel k = meshtest::sphere(4, scale);
  MeshKernel large = meshtest::fromTriangles(
      {{Vector3f(-3, -3, 0.1f) * scale, Vector3f(3, -3, 0.2f) * scale, Vector3f(0, 3, -0.1f) * scale},
       {Vector3f(-2.5f, 0.3f, -3) * scale, Vector3f(2.5f, 0.2f, -3) * scale, Vector3f(0, 0.4f, 3) * scale}});
  k.Merge(large);
  return k;
}

// Scans every facet and keeps the smallest distance in best. The strict comparison leaves the
// lowest index on a tie, and a kernel without facets gives InvalidIndex with best still at 1e30.
unsigned long bruteNearest(const MeshKernel& k, const Vector3f& p, float& best) {
  best = 1e30f;
  unsigned long found = InvalidIndex;
  for (unsigned long i = 0; i < k.CountFacets(); ++i) {
    const float d = k.GetFacet(i).DistanceToPoint(p);
    if (d < best) {
      best = d;
      found = i;
    }
  }
  return found;
}

}  // namespace

TEST(MeshGrid, CellCountsFromOccupancyAndCellsPerAxis) {
  const MeshKernel cube = meshtest::box(10, 10, 10);
  MeshFacetGrid grid(cube);
  unsigned long x, y, z;
  grid.GetCtGrids(x, y, z);
  EXPECT_EQ(x * y * z, 1u);
  // Flat meshes get cells in their plane instead of a single one.
  const MeshKernel flat = meshtest::plane(100);
  MeshFacetGrid flatGrid(flat);
  flatGrid.GetCtGrids(x, y, z);
  EXPECT_GT(x * y, 1u);
  EXPECT_EQ(z, 1u);
  MeshFacetGrid perAxis(flat, 4);
  perAxis.GetCtGrids(x, y, z);
  EXPECT_EQ(z, 1u);
  EXPECT_GE(x, 1u);
  // A caller's cell counts are capped.
  MeshFacetGrid capped(cube, 100000ul, 100000ul, 100000ul);
  capped.GetCtGrids(x, y, z);
  EXPECT_LE(x * y * z, MeshGrid::MaxCells);
  EXPECT_TRUE(capped.Verify());
}

TEST(MeshGrid, PaddingFollowsTheSizeOfTheMesh) {
  // A millimetre part in metres still gets many cells, all of them near the part.
  const MeshKernel tiny = largeAndSmall(0.001f);
  MeshFacetGrid grid(tiny, 10ul, 10ul, 10ul);
  const Viraz::BoundBox3<float> box = grid.GetBoundBox();
  // The large facet spans x from -3 to 3, which is 0.006 after scaling, so this limit leaves at
  // most 0.004 for the padding of both sides together. The next check demands that some padding
  // remains.
  EXPECT_LT(box.LengthX(), 0.01f);
  EXPECT_GT(box.LengthX(), tiny.GetBoundBox().LengthX());
  EXPECT_TRUE(grid.Verify());
}

TEST(MeshGrid, PositionsIndicesAndShells) {
  const MeshKernel k = meshtest::box(10, 10, 10);
  MeshFacetGrid grid(k, 2ul, 2ul, 2ul);
  unsigned long x, y, z;
  // A point beyond the grid is clamped to the last cell, index 1 of 0 and 1, while CheckPosition
  // reports the same point as outside.
  grid.Position(Vector3f(100, 100, 100), x, y, z);
  EXPECT_EQ(x, 1u);
  EXPECT_FALSE(grid.CheckPosition(Vector3f(100, 100, 100), x, y, z));
  // With two cells per axis the valid positions are 0 and 1 and the valid indices 0 to 7, so 2 and
  // 8 are the first values out of range.
  EXPECT_EQ(grid.GetIndexToPosition(2, 0, 0), InvalidIndex);
  EXPECT_FALSE(grid.GetPositionToIndex(8, x, y, z));
  // A failed lookup overwrites the position with InvalidIndex instead of leaving the earlier
  // value.
  EXPECT_EQ(x, InvalidIndex);
  for (unsigned long i = 0; i < 8; ++i) {
    ASSERT_TRUE(grid.GetPositionToIndex(i, x, y, z));
    EXPECT_EQ(grid.GetIndexToPosition(x, y, z), i);
  }
  std::set<unsigned long> shell, cell;
  // A shell at distance 0 is the cell itself.
  grid.GetHull(0, 0, 0, 0, shell);
  grid.GetElements(0, 0, 0, cell);
  EXPECT_EQ(shell, cell);
  std::vector<unsigned long> inside;
  grid.Inside(Viraz::BoundBox3<float>(-100, -100, -100, 100, 100, 100), inside, true);
  // A box has 12 triangles. Those crossing cell borders are filed in several cells, yet each must
  // be reported once.
  EXPECT_EQ(inside.size(), 12u);
}

TEST(MeshGrid, EveryFacetIsInEveryCellItMeets) {
  const MeshKernel k = largeAndSmall();
  MeshFacetGrid grid(k, 12ul, 12ul, 12ul);
  EXPECT_TRUE(grid.Verify());
  unsigned long nx, ny, nz;
  grid.GetCtGrids(nx, ny, nz);
  std::set<unsigned long> found;
  for (unsigned long i = 0; i < nx; ++i)
    for (unsigned long j = 0; j < ny; ++j)
      for (unsigned long l = 0; l < nz; ++l) {
        const Viraz::BoundBox3<float> cell = grid.GetBoundBox(i, j, l);
        std::set<unsigned long> elements;
        grid.GetElements(i, j, l, elements);
        for (unsigned long f = 0; f < k.CountFacets(); ++f) {
          // A sample point of the facet inside the cell demands the facet in the cell.
          std::vector<Vector3f> samples;
          k.GetFacet(f).SubSample(0.05f, samples);
          for (const Vector3f& s : samples)
            if (cell.IsInBox(s)) {
              // The check runs one way: a facet sampled inside the cell must be listed there, but
              // additional facets in the list are accepted.
              EXPECT_TRUE(elements.count(f)) << f << " in " << i << " " << j << " " << l;
              break;
            }
        }
        found.insert(elements.begin(), elements.end());
      }
  EXPECT_EQ(found.size(), k.CountFacets());
}

TEST(MeshGrid, NearestSearchesEqualBruteForce) {
  for (const float scale : {1.0f, 0.001f, 1000.0f}) {
    const MeshKernel k = largeAndSmall(scale);
    MeshFacetGrid grid(k);
    MeshFacetGrid fine(k, 16ul, 16ul, 16ul);
    for (int i = 0; i < 150; ++i) {
      const float r = i < 100 ? 2.5f : 12.0f;  // inside the grid, then outside of it
      const Vector3f p(uniform(-r, r) * scale, uniform(-r, r) * scale, uniform(-r, r) * scale);
      float best;
      bruteNearest(k, p, best);
      for (const MeshFacetGrid* g : {&grid, &fine}) {
        const unsigned long f = g->SearchNearestFromPoint(p);
        ASSERT_NE(f, InvalidIndex);
        // Distances are compared, not indices, because facets sharing an edge or corner can be
        // equally near.
        EXPECT_NEAR(k.GetFacet(f).DistanceToPoint(p), best, 1e-5f * scale) << i << " scale " << scale;
      }
      // The bounded search finds the same distance whenever it lies within the bound.
      const float bound = 0.3f * scale;
      const unsigned long bounded = fine.SearchNearestFromPoint(p, bound);
      // Distances within 0.1 percent of the bound are not judged, since rounding could decide them
      // either way. At scale 1 that is 0.2997 to 0.3003.
      if (best < bound * 0.999f) {
        ASSERT_NE(bounded, InvalidIndex) << i;
        EXPECT_NEAR(k.GetFacet(bounded).DistanceToPoint(p), best, 1e-5f * scale);
      } else if (best > bound * 1.001f) {
        EXPECT_EQ(bounded, InvalidIndex);
      }
    }
  }
}

TEST(MeshGrid, RayWalkPassesEveryFacetTheLineMeets) {
  const MeshKernel k = largeAndSmall();
  MeshFacetGrid grid(k, 10ul, 10ul, 10ul);
  for (int i = 0; i < 100; ++i) {
    const Vector3f base(uniform(-2, 2), uniform(-2, 2), uniform(-2, 2));
    Vector3f dir(uniform(-1, 1), uniform(-1, 1), uniform(-1, 1));
    dir.Normalize();
    // What the forward ray hits, by brute force.
    std::set<unsigned long> hit;
    for (unsigned long f = 0; f < k.CountFacets(); ++f) {
      Vector3f point;
      // The angle limit of 10 exceeds pi, so facets facing either way count. The dot product drops
      // hits behind the base.
      if (k.GetFacet(f).Foraminate(base, dir, point, 10.0f) && (point - base) * dir >= 0.0f) hit.insert(f);
    }
    std::set<unsigned long> walked;
    MeshGridIterator it(grid);
    std::vector<unsigned long> elements;
    if (it.InitOnRay(base, dir, elements)) {
      // InitOnRay already delivers the first cell's facets, so they are collected before the first
      // step.
      do walked.insert(elements.begin(), elements.end());
      while (it.NextOnRay(elements));
    }
    for (unsigned long f : hit) EXPECT_TRUE(walked.count(f)) << "ray " << i << " facet " << f;
  }
  // A walk along x through a row of four cells visits four cells.
  const MeshKernel bar = meshtest::box(4, 1, 1);
  MeshFacetGrid row(bar, 4ul, 1ul, 1ul);
  MeshGridIterator it(row);
  std::vector<unsigned long> elements;
  ASSERT_TRUE(it.InitOnRay(Vector3f(-1, 0.5f, 0.5f), Vector3f(1, 0, 0), elements));
  // Counting starts at one because InitOnRay has already entered the first cell.
  int cells = 1;
  while (it.NextOnRay(elements)) ++cells;
  EXPECT_EQ(cells, 4);
  // A zero direction still finds the starting cell but has nowhere to go next.
  ASSERT_TRUE(it.InitOnRay(Vector3f(0.5f, 0.5f, 0.5f), Vector3f(0, 0, 0), elements));
  EXPECT_FALSE(it.NextOnRay(elements));
  // From x = 0.5 a reach of 0.4 ends at 0.9, still in the same cell of about unit width.
  ASSERT_TRUE(it.InitOnRay(Vector3f(0.5f, 0.5f, 0.5f), Vector3f(1, 0, 0), 0.4f, elements));
  EXPECT_FALSE(it.NextOnRay(elements));
}

TEST(MeshGrid, PointGridAndEmptyKernels) {
  const MeshKernel k = meshtest::sphere(3);
  MeshPointGrid points(k, 8ul, 8ul, 8ul);
  EXPECT_TRUE(points.Verify());
  std::set<unsigned long> all;
  points.Inside(points.GetBoundBox(), all);
  EXPECT_EQ(all.size(), k.CountPoints());
  std::set<unsigned long> near;
  points.SearchNearestFromPoint(Vector3f(0, 0, 0), near);
  EXPECT_FALSE(near.empty());

  const MeshKernel empty;
  MeshFacetGrid none(empty);
  EXPECT_EQ(none.SearchNearestFromPoint(Vector3f(1, 2, 3)), InvalidIndex);
  EXPECT_EQ(none.SearchNearestFromPoint(Vector3f(1, 2, 3), 10.0f), InvalidIndex);
  std::vector<unsigned long> cell;
  EXPECT_EQ(none.GetElements(Vector3f(0.5f, 0.5f, 0.5f), cell), 0u);

  MeshKernel changing = meshtest::box();
  MeshFacetGrid grid(changing);
  // The grid was filled before this deletion, so Validate has to run before Verify can hold.
  changing.DeleteFacets({0});
  grid.Validate();
  EXPECT_TRUE(grid.Verify());
}

TEST(MeshAlgorithm, NearestPointWithAndWithoutGrid) {
  const MeshKernel k = largeAndSmall();
  const MeshAlgorithm algorithm(k);
  const MeshFacetGrid grid(k);
  for (int i = 0; i < 30; ++i) {
    const Vector3f p(uniform(-3, 3), uniform(-3, 3), uniform(-3, 3));
    unsigned long f1 = 0, f2 = 0;
    Vector3f n1, n2;
    ASSERT_TRUE(algorithm.NearestPointFromPoint(p, f1, n1));
    ASSERT_TRUE(algorithm.NearestPointFromPoint(p, grid, f2, n2));
    EXPECT_NEAR((n1 - p).Length(), (n2 - p).Length(), 1e-5f);
  }
  unsigned long f = 0;
  Vector3f nearest;
  EXPECT_FALSE(MeshAlgorithm(MeshKernel()).NearestPointFromPoint(Vector3f(), f, nearest));
  // The preset value shows whether a failed call writes to its output; it must not.
  float d = 42.0f;
  EXPECT_FALSE(algorithm.Distance(Vector3f(100, 100, 100), 0, 1.0f, d));
  EXPECT_EQ(d, 42.0f);
}
