/*
 * Checks the small building blocks of a mesh by hand-worked cases: points, point and facet arrays,
 * facets, colours, and edges against a box. Each test builds its own values, so the tests can run
 * in any order. The state they share is the set of point tolerances in MeshDefinitions, which one
 * test changes under a guard so that the change does not reach the next.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "MeshCore/Color.h"
#include "MeshCore/MeshDefinitions.h"
#include "MeshCore/MeshFacet.h"
#include "MeshCore/MeshGeomEdge.h"
#include "MeshCore/MeshPoint.h"
#include "BoundBox3.h"

using namespace MeshCore;
using Vector3f = Viraz::Vector3<float>;

namespace {

// Restores the process-wide tolerances after a test changed them.
struct ToleranceGuard {
  // The values are saved as the guard is constructed, so it must be declared before the first
  // change to a tolerance.
  float d = MeshDefinitions::_fMinPointDistance, p2 = MeshDefinitions::_fMinPointDistanceP2,
        d1 = MeshDefinitions::_fMinPointDistanceD1;
  ~ToleranceGuard() {
    MeshDefinitions::_fMinPointDistance = d;
    MeshDefinitions::_fMinPointDistanceP2 = p2;
    MeshDefinitions::_fMinPointDistanceD1 = d1;
  }
};

}  // namespace

TEST(MeshElements, PointEqualityAndOrderFollowTheTolerances) {
  ToleranceGuard guard;
  const MeshPoint a(0, 0, 0);
  EXPECT_TRUE(a == MeshPoint(5e-7f, 0, 0));
  EXPECT_FALSE(a < MeshPoint(5e-7f, 0, 0));
  EXPECT_FALSE(MeshPoint(5e-7f, 0, 0) < a);
  EXPECT_FALSE(a == MeshPoint(2e-6f, 0, 0));
  EXPECT_TRUE(a < MeshPoint(2e-6f, 0, 0));
  // The per-axis tolerance is the distance divided by the square root of 3: 1e-6 / 1.73205 =
  // 5.7735e-7. A gap of 8e-7 along one axis therefore lies between the two limits.
  MeshDefinitions::SetMinPointDistance(1e-6f);
  EXPECT_NEAR(MeshDefinitions::_fMinPointDistanceD1, 5.7735e-7f, 1e-10f);
  // 8e-7 apart in x: distinct under the order, equal under the distance.
  EXPECT_TRUE(a < MeshPoint(8e-7f, 0, 0));
  EXPECT_TRUE(a == MeshPoint(8e-7f, 0, 0));
}

TEST(MeshElements, PointArraySearchesAndAdds) {
  MeshPointArray points;
  EXPECT_EQ(points.Get(MeshPoint(1, 1, 1)), InvalidIndex);
  points.push_back(MeshPoint(1, 1, 1));
  points.push_back(MeshPoint(1, 1, 1.0000001f));
  // Both stored points are within tolerance of the one sought; the lower index is expected.
  EXPECT_EQ(points.Get(MeshPoint(1, 1, 1)), 0u);
  EXPECT_EQ(points.GetOrAddIndex(MeshPoint(2, 2, 2)), 2u);
  EXPECT_EQ(points.size(), 3u);
  points.SetFlag(MeshPoint::Marked);
  EXPECT_TRUE(points[2].IsFlag(MeshPoint::Marked));
  points.SetProperty(7);
  EXPECT_EQ(points[1].property, 7u);
}

TEST(MeshElements, FacetArrayRenumbering) {
  MeshFacetArray facets(8);
  facets[0].neighbourIndices[0] = 3;
  facets[0].neighbourIndices[1] = 4;
  facets[0].neighbourIndices[2] = 7;
  facets[1].neighbourIndices[0] = InvalidIndex;
  // Entries above the erased index drop by one (4 to 3, 7 to 6), and InvalidIndex must not be
  // decremented. The entry 3 keeps its number and so names the facet that moved into the gap.
  facets.Erase(facets.begin() + 3);
  EXPECT_EQ(facets.size(), 7u);
  EXPECT_EQ(facets[0].neighbourIndices[0], 3u);
  EXPECT_EQ(facets[0].neighbourIndices[1], 3u);
  EXPECT_EQ(facets[0].neighbourIndices[2], 6u);
  EXPECT_EQ(facets[1].neighbourIndices[0], InvalidIndex);

  MeshFacetArray two(2);
  two[0] = MeshFacet(5, 5, 2);
  two[1] = MeshFacet(3, 4, 5);
  // Just the first matching corner of a facet is replaced: (5, 5, 2) becomes (9, 5, 2).
  two.TransposeIndices(5, 9);
  EXPECT_EQ(two[0].pointIndices[0], 9u);
  EXPECT_EQ(two[0].pointIndices[1], 5u);
  two[1] = MeshFacet(3, 4, 5);
  // Indices above 4 move down and 4 itself stays, so (3, 4, 5) becomes (3, 4, 4).
  two.DecrementIndices(4);
  EXPECT_EQ(two[1].pointIndices[0], 3u);
  EXPECT_EQ(two[1].pointIndices[1], 4u);
  EXPECT_EQ(two[1].pointIndices[2], 4u);
}

TEST(MeshElements, FacetHelpersKeepTheEdgeConvention) {
  MeshFacet f(10, 11, 12, 1, 2, 3);
  EXPECT_EQ(f.Side(10, 11), 0);
  EXPECT_EQ(f.Side(11, 12), 1);
  EXPECT_EQ(f.Side(12, 10), 2);
  EXPECT_EQ(f.Side(MeshFacet(12, 11, 20)), 1);
  // The corners become (10, 12, 11), so the old edge 2 with neighbour 3 is now edge 0.
  f.FlipNormal();
  EXPECT_EQ(f.pointIndices[1], 12u);
  EXPECT_EQ(f.neighbourIndices[0], 3u);
  // Still edge i from corner i to corner i + 1, with its neighbour.
  EXPECT_EQ(f.Side(10, 12), 0);
  EXPECT_TRUE(MeshFacet(1, 2, 3).HasSameOrientation(MeshFacet(2, 3, 9)));
  EXPECT_FALSE(MeshFacet(1, 2, 3).HasSameOrientation(MeshFacet(3, 2, 9)));
}

TEST(MeshElements, ColorPresets) {
  Color c(0.1f, 0.2f, 0.3f, 0.5f);
  c.set_type(Color::USER_DEFINED);
  EXPECT_FLOAT_EQ(c.r, 0.1f);
  EXPECT_FLOAT_EQ(c.a, 1.0f);
  c.set_type(static_cast<Color::MaterialType>(14));
  EXPECT_FLOAT_EQ(c.g, 0.7f);
  c.set_type(Color::BRASS);
  EXPECT_NEAR(c.r, 0.5216f, 1e-4f);
  EXPECT_NEAR(c.b, 0.5843f, 1e-4f);
}

TEST(MeshElements, EdgeAgainstBox) {
  const Viraz::BoundBox3<float> box(0, 0, 0, 1, 1, 1);
  MeshGeomEdge inside;
  inside.points[0] = Vector3f(0.2f, 0.2f, 0.2f);
  inside.points[1] = Vector3f(0.8f, 0.8f, 0.8f);
  // This edge touches no face of the box, so containment alone must count.
  EXPECT_TRUE(inside.ContainedByOrIntersectBoundingBox(box));
  MeshGeomEdge crossing;
  crossing.points[0] = Vector3f(-1, 0.5f, 0.5f);
  crossing.points[1] = Vector3f(2, 0.5f, 0.5f);
  // Both end points lie outside, so testing them alone would miss this edge.
  EXPECT_TRUE(crossing.ContainedByOrIntersectBoundingBox(box));
  MeshGeomEdge beside;
  beside.points[0] = Vector3f(-1, 2, 0.5f);
  beside.points[1] = Vector3f(2, 2, 0.5f);
  // The edge spans the box in x and lies within it in z; y = 2 alone separates them.
  EXPECT_FALSE(beside.ContainedByOrIntersectBoundingBox(box));
}

