#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <list>
#include <numbers>
#include <random>
#include <type_traits>

#include "AlgoTestSupport.h"
#include "MeshCore/MeshComponents.h"
#include "MeshCore/MeshEvalDegeneration.h"
#include "MeshCore/MeshEvalDuplicates.h"
#include "MeshCore/MeshEvalNeighbourhood.h"
#include "MeshCore/MeshEvalOrientation.h"
#include "MeshCore/MeshEvalTopology.h"
#include "MeshCore/MeshKernel.h"
#include "MeshCore/MeshTopoAlgorithm.h"
#include "MeshTestSupport.h"

using namespace MeshCore;
using Vector3f = Viraz::Vector3<float>;

namespace {

// The neighbour entries are what a rebuild from the point indices gives.
void expectConsistent(const MeshKernel& k) {
  EXPECT_TRUE(MeshEvalNeighbourhood(k).Evaluate());
  EXPECT_TRUE(MeshEvalOrientation(k).Evaluate());
  for (const MeshFacet& f : k.GetFacetArray())
    for (unsigned long p : f.pointIndices) EXPECT_LT(p, k.CountPoints());
}

// Two facets forming the square (0,0)-(1,0)-(1,1)-(0,1), split along (0,0)-(1,1), each with a
// neighbour on the outside so that every link is exercised.
MeshKernel squareWithRing() {
  return meshtest::fromTriangles({{Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(1, 1, 0)},
                                  {Vector3f(0, 0, 0), Vector3f(1, 1, 0), Vector3f(0, 1, 0)},
                                  {Vector3f(1, 0, 0), Vector3f(0, 0, 0), Vector3f(0.5f, -1, 0)},
                                  {Vector3f(1, 1, 0), Vector3f(1, 0, 0), Vector3f(2, 0.5f, 0)},
                                  {Vector3f(0, 1, 0), Vector3f(1, 1, 0), Vector3f(0.5f, 2, 0)},
                                  {Vector3f(0, 0, 0), Vector3f(0, 1, 0), Vector3f(-1, 0.5f, 0)}});
}

}  // namespace

TEST(MeshTopoAlgorithm, SwapSplitAndInsertKeepLinksMutual) {
  MeshKernel k = squareWithRing();
  MeshTopoAlgorithm topology(k);
  topology.SwapEdge(0, 1);
  expectConsistent(k);
  for (unsigned long f : {0ul, 1ul}) {
    EXPECT_TRUE(k.GetFacetArray()[f].HasPoint(1));  // (1,0,0)
    EXPECT_TRUE(k.GetFacetArray()[f].HasPoint(3));  // (0,1,0)
  }
  // No common edge: nothing changes.
  const MeshFacetArray before = k.GetFacetArray();
  topology.SwapEdge(2, 4);
  EXPECT_EQ(k.GetFacetArray()[2].pointIndices[0], before[2].pointIndices[0]);

  EXPECT_TRUE(topology.SplitEdge(0, 1, Vector3f(0.5f, 0.5f, 0)));
  EXPECT_EQ(k.CountFacets(), 8u);
  EXPECT_EQ(k.CountPoints(), 9u);
  expectConsistent(k);
  EXPECT_TRUE(topology.InsertVertex(3, Vector3f(1.3f, 0.5f, 0)));
  EXPECT_EQ(k.CountFacets(), 10u);
  expectConsistent(k);
  // An existing position is refused.
  EXPECT_FALSE(topology.InsertVertex(3, Vector3f(1, 1, 0)));
  topology.BeginCache();
  EXPECT_FALSE(topology.SplitEdge(0, 1, Vector3f(0.5f, 0.50001f, 0)));
  topology.EndCache();
}

// The point cache takes a position within 1e-4 of a point in every coordinate for that point.
// It was a map ordered by that tolerance, which is no order: (0, 1), (0.00008, 0) and
// (0.00016, 0.5) sort by y where x lies within it and by x where it does not, so a lookup of
// (-0.00005, 1) went past (0, 1) and the edit made a second point beside it.
TEST(MeshTopoAlgorithm, ThePointCacheFindsEveryPointWithinItsTolerance) {
  const Vector3f a(0, 1, 0), b(0.00008f, 0, 0), c(0.00016f, 0.5f, 0);
  MeshKernel k = meshtest::fromTriangles({{b, Vector3f(1, 0, 0), c}, {c, Vector3f(1, 1, 0), a}});
  ASSERT_EQ(k.CountPoints(), 5u);
  auto indexOf = [&](const Vector3f& v) {
    for (unsigned long i = 0; i < k.CountPoints(); ++i)
      if (Vector3f(k.GetPointArray()[i]) == v) return i;
    return InvalidIndex;
  };
  struct Case {
    Vector3f at;
    Vector3f found;  // the point it is taken for
  };
  const Case cases[] = {{Vector3f(-0.00005f, 1, 0), a},         {Vector3f(0.00005f, 0.99995f, 0.00009f), a},
                        {Vector3f(0.00017f, 0.00009f, 0), b},   {Vector3f(0.00024f, 0.5f, -0.00009f), c},
                        {Vector3f(1.00009f, 0.99991f, 0), Vector3f(1, 1, 0)}};
  MeshTopoAlgorithm topology(k);
  topology.BeginCache();
  for (const Case& x : cases) {
    SCOPED_TRACE(std::to_string(x.at.x) + ", " + std::to_string(x.at.y) + ", " + std::to_string(x.at.z));
    EXPECT_EQ(topology.GetOrAddIndex(MeshPoint(x.at)), indexOf(x.found));
    EXPECT_EQ(k.CountPoints(), 5u);
  }
  // A place farther than that in one coordinate is a point of its own, found again after.
  const unsigned long added = topology.GetOrAddIndex(MeshPoint(-0.00015f, 1, 0));
  EXPECT_EQ(added, 5u);
  EXPECT_EQ(topology.GetOrAddIndex(MeshPoint(-0.0002f, 1.00005f, 0)), added);
  EXPECT_EQ(topology.GetOrAddIndex(MeshPoint(0, 1, 0)), indexOf(a));
  topology.EndCache();
  EXPECT_EQ(k.CountPoints(), 6u);
}

TEST(MeshTopoAlgorithm, SplitFacetLeavesNoTJunction) {
  MeshKernel k = squareWithRing();
  MeshTopoAlgorithm topology(k);
  const unsigned long before = k.CountFacets();
  // Points on edges 0 and 1 of facet 0: the facet itself and both neighbours are split.
  topology.SplitFacet(0, Vector3f(0.5f, 0, 0), Vector3f(1, 0.5f, 0));
  EXPECT_EQ(k.CountFacets(), before + 4);
  expectConsistent(k);
  EXPECT_TRUE(MeshEvalTopology(k).Evaluate());
  EXPECT_NEAR(k.GetSurface(), squareWithRing().GetSurface(), 1e-5f);
  // One point near a corner: only the other point's edge is split.
  MeshKernel open = meshtest::fromTriangles({{Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(0, 1, 0)}});
  MeshTopoAlgorithm(open).SplitFacet(0, Vector3f(0, 0, 0), Vector3f(0.5f, 0, 0));
  EXPECT_EQ(open.CountFacets(), 2u);
  expectConsistent(open);
}

TEST(MeshTopoAlgorithm, SnapAndCollapse) {
  MeshKernel k = meshtest::fromTriangles({{Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(0, 1, 0)}});
  MeshTopoAlgorithm snap(k);
  EXPECT_TRUE(snap.SnapVertex(0, Vector3f(0.5f, -0.5f, 0)));  // beyond the open edge 0
  EXPECT_EQ(k.CountFacets(), 2u);
  EXPECT_FALSE(snap.SnapVertex(0, Vector3f(5, -0.5f, 0)));  // foot beyond the open edges
  EXPECT_EQ(k.CountFacets(), 2u);

  // A point on the line of an open edge splits it only between its ends: beyond them the
  // split would turn the new facet over and stretch the old one across it. (-1, 0) lies on
  // the line of edge 0 and outside edge 2 with its foot at that edge's end: it is attached
  // there.
  for (const Vector3f& beyond : {Vector3f(2, 0, 0), Vector3f(-1, 0, 0), Vector3f(0, 3, 0), Vector3f(-0.5f, 1.5f, 0)}) {
    SCOPED_TRACE(testing::Message() << beyond.x << " " << beyond.y);
    MeshKernel lone = meshtest::fromTriangles({{Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(0, 1, 0)}});
    const bool attached = beyond.x == -1;
    EXPECT_EQ(MeshTopoAlgorithm(lone).SnapVertex(0, beyond), attached);
    EXPECT_EQ(lone.CountFacets(), attached ? 2u : 1u);
    EXPECT_NEAR(lone.GetFacet(0).Area(), 0.5f, 1e-6f);
    for (unsigned long f = 0; f < lone.CountFacets(); ++f) EXPECT_GT(lone.GetFacet(f).GetNormal().z, 0.99f);
    expectConsistent(lone);
  }
  MeshKernel lone = meshtest::fromTriangles({{Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(0, 1, 0)}});
  EXPECT_TRUE(MeshTopoAlgorithm(lone).SnapVertex(0, Vector3f(0.5f, 0.5f, 0)));  // on edge 1
  ASSERT_EQ(lone.CountFacets(), 2u);
  expectConsistent(lone);
  for (unsigned long f = 0; f < lone.CountFacets(); ++f) EXPECT_GT(lone.GetFacet(f).GetNormal().z, 0.99f);

  MeshKernel closed = meshtest::sphere(2);
  const unsigned long facets = closed.CountFacets(), points = closed.CountPoints();
  {
    MeshTopoAlgorithm topology(closed);
    EXPECT_TRUE(topology.CollapseFacet(0));
    EXPECT_FALSE(topology.CollapseFacet(0));  // already marked
  }
  EXPECT_EQ(closed.CountFacets(), facets - 4);
  EXPECT_EQ(closed.CountPoints(), points - 2);
  expectConsistent(closed);
  EXPECT_FALSE(closed.HasOpenEdges());

  MeshKernel edge = meshtest::sphere(2);
  {
    MeshTopoAlgorithm topology(edge);
    const unsigned long n = edge.GetFacetArray()[0].neighbourIndices[0];
    EXPECT_TRUE(topology.CollapseEdge(0, n));
  }
  EXPECT_EQ(edge.CountFacets(), facets - 2);
  expectConsistent(edge);
  EXPECT_FALSE(edge.HasOpenEdges());
}

// Two fans of two facets each that touch only at the origin. A collapse that merges the origin
// away moves the fan it belongs to onto the kept corner; the other fan keeps the origin and
// its triangles as they were, by whichever facet or edge the collapse is asked.
TEST(MeshTopoAlgorithm, ACollapseKeepsTheCornerThatATouchingFanStillUses) {
  const Vector3f o(0, 0, 0);
  const std::vector<std::array<Vector3f, 3>> left = {{Vector3f(-2, 0, 0), o, Vector3f(-1, 1, 0)},
                                                     {o, Vector3f(-2, 0, 0), Vector3f(-1, -1, 0)}};
  const std::vector<std::array<Vector3f, 3>> right = {{o, Vector3f(1, -1, 0), Vector3f(2, 0, 0)},
                                                      {o, Vector3f(2, 0, 0), Vector3f(1, 1, 0)}};
  std::vector<std::array<Vector3f, 3>> both = left;
  both.insert(both.end(), right.begin(), right.end());
  const MeshKernel bowtie = meshtest::fromTriangles(both);
  const std::vector<meshtest::Triangle> rightTriangles = meshtest::canonicalTriangles(meshtest::fromTriangles(right));
  int originRemoved = 0;
  for (int kind = 0; kind < 2; ++kind)
    for (unsigned long f = 0; f < 2; ++f) {
      SCOPED_TRACE(testing::Message() << (kind == 0 ? "facet " : "edge of facet ") << f);
      MeshKernel k = bowtie;
      const MeshFacet& facet = k.GetFacetArray()[f];
      // The corners that the collapse merges away.
      std::vector<Vector3f> merged;
      if (kind == 0) {
        merged = {k.GetPoint(facet.pointIndices[1]), k.GetPoint(facet.pointIndices[2])};
      } else {
        const unsigned long n = 1 - f;
        const unsigned short side = facet.SideOfNeighbour(n);
        ASSERT_LT(side, 3);
        merged = {k.GetPoint(facet.pointIndices[side])};
      }
      const bool removesOrigin = std::find(merged.begin(), merged.end(), o) != merged.end();
      originRemoved += removesOrigin;
      {
        MeshTopoAlgorithm topology(k);
        EXPECT_TRUE(kind == 0 ? topology.CollapseFacet(f) : topology.CollapseEdge(f, 1 - f));
      }
      for (const MeshFacet& g : k.GetFacetArray())
        for (unsigned long p : g.pointIndices) ASSERT_LT(p, k.CountPoints());
      // The facets of the other fan are left; where the origin was merged away they keep it.
      std::vector<meshtest::Triangle> kept = meshtest::canonicalTriangles(k);
      if (removesOrigin) {
        for (const meshtest::Triangle& t : rightTriangles)
          EXPECT_NE(std::find(kept.begin(), kept.end(), t), kept.end()) << t[1].x << " " << t[1].y;
      }
      EXPECT_EQ(kept.size(), 2u);
      for (const meshtest::Triangle& t : kept) EXPECT_TRUE(t[0] != t[1] && t[1] != t[2] && t[2] != t[0]);
    }
  // The cases merge the origin away by a facet and by an edge.
  EXPECT_GE(originRemoved, 2);
}

// Two facets of a quadrilateral, the second turned over, so that both run their common edge the
// same way (as a file with facets of mixed orientation gives them): there is no quadrilateral
// to swap the edge in, and every operation that swaps edges leaves the two as they are (the swap
// made one triangle of them twice and lost the fourth corner).
TEST(MeshTopoAlgorithm, FacetsTurnedAgainstEachOtherAreNotSwapped) {
  const MeshKernel mixed = meshtest::fromTriangles({{Vector3f(1, 0, 0), Vector3f(0, 0, 0), Vector3f(1, 4, 0)},
                                                    {Vector3f(1, 4, 0), Vector3f(1, 0, 0), Vector3f(2, 3, 0)}});
  ASSERT_EQ(mixed.GetFacetArray()[0].neighbourIndices[2], 1u);
  ASSERT_FALSE(MeshEvalOrientation(mixed).Evaluate());
  const std::vector<std::pair<const char*, std::function<void(MeshKernel&)>>> operations = {
      {"SwapEdge", [](MeshKernel& k) { MeshTopoAlgorithm(k).SwapEdge(0, 1); }},
      {"deformed-facet repair", [](MeshKernel& k) { MeshFixDeformedFacets(k, 0.1f).Fixup(); }},
      {"OptimizeTopology with an angle", [](MeshKernel& k) { MeshTopoAlgorithm(k).OptimizeTopology(0.1f); }},
      {"OptimizeTopology", [](MeshKernel& k) { MeshTopoAlgorithm(k).OptimizeTopology(); }},
      {"DelaunayFlip with an angle", [](MeshKernel& k) { MeshTopoAlgorithm(k).DelaunayFlip(0.1f); }},
      {"DelaunayFlip", [](MeshKernel& k) { MeshTopoAlgorithm(k).DelaunayFlip(); }},
  };
  for (const auto& [name, operation] : operations) {
    SCOPED_TRACE(name);
    MeshKernel k = mixed;
    operation(k);
    EXPECT_TRUE(meshtest::sameTriangles(k, mixed));
  }
  MeshKernel copy = mixed;
  MeshTopoAlgorithm topology(copy);
  EXPECT_FALSE(topology.IsSwapEdgeLegal(0, 1));
  EXPECT_FALSE(topology.ShouldSwapEdge(0, 1, 3.2f));

  // The two sides of one triangle, alone or with a third facet on one of its edges: the facets
  // share their third point, and a swap is no swap; it left each facet naming that point twice.
  for (const bool fin : {false, true}) {
    SCOPED_TRACE(fin ? "with a fin" : "alone");
    MeshPointArray points;
    for (const Vector3f& p : {Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(0, 1, 0), Vector3f(0, 0, 1)})
      points.push_back(MeshPoint(p));
    MeshFacetArray facets = {MeshFacet(0, 1, 2), MeshFacet(1, 0, 2)};
    if (fin) facets.push_back(MeshFacet(0, 1, 3));
    MeshKernel sides;
    sides.Adopt(points, facets, true);
    for (unsigned long f = 0; f < 2; ++f)
      for (unsigned short e = 0; e < 3; ++e) {
        MeshKernel k = sides;
        const unsigned long n = k.GetFacetArray()[f].neighbourIndices[e];
        if (n == InvalidIndex || n > 1) continue;
        MeshTopoAlgorithm(k).SwapEdge(f, n);
        EXPECT_TRUE(meshtest::sameTriangles(k, sides)) << "facet " << f << ", edge " << e;
        for (const MeshFacet& g : k.GetFacetArray())
          EXPECT_TRUE(g.pointIndices[0] != g.pointIndices[1] && g.pointIndices[1] != g.pointIndices[2] &&
                      g.pointIndices[2] != g.pointIndices[0]);
      }
  }
}

// An edge split between two facets that run the edge the same way (one turned over, as a file
// with facets of mixed orientation gives them): each facet keeps its side and its half of the
// surface, and the four facets around the new point name the right neighbours. (Built as for
// facets of one orientation, the neighbour's new half took corners across the edge and
// neighbours that do not border it.) The table: the two of a square either way round, and every
// edge of the turned facet of a sphere.
TEST(MeshTopoAlgorithm, SplittingAnEdgeBetweenFacetsTurnedAgainstEachOther) {
  const MeshKernel mixed = meshtest::fromTriangles({{Vector3f(1, 0, 0), Vector3f(0, 0, 0), Vector3f(1, 4, 0)},
                                                    {Vector3f(1, 4, 0), Vector3f(1, 0, 0), Vector3f(2, 3, 0)}});
  ASSERT_EQ(mixed.GetFacetArray()[0].neighbourIndices[2], 1u);
  for (unsigned long f = 0; f < 2; ++f) {
    SCOPED_TRACE(testing::Message() << "split from facet " << f);
    MeshKernel k = mixed;
    ASSERT_TRUE(MeshTopoAlgorithm(k).SplitEdge(f, 1 - f, Vector3f(1, 2, 0)));
    ASSERT_EQ(k.CountFacets(), 4u);
    EXPECT_EQ(k.CountPoints(), 5u);
    EXPECT_TRUE(MeshEvalNeighbourhood(k).Evaluate());
    EXPECT_NEAR(k.GetSurface(), mixed.GetSurface(), 1e-5f);
    for (unsigned long g = 0; g < 4; ++g) {
      const MeshGeomFacet t = k.GetFacet(g);
      EXPECT_GT(t.Area(), 0.5f);
      // Left of x = 1 the facets face down, right of it up, as before the split.
      EXPECT_NEAR(t.GetNormal().z, t.GetGravityPoint().x < 1 ? -1.0f : 1.0f, 1e-6f) << "facet " << g;
    }
  }

  const MeshKernel sphere = meshtest::sphere(1);
  MeshPointArray points = sphere.GetPointArray();
  MeshFacetArray facets = sphere.GetFacetArray();
  std::swap(facets[5].pointIndices[1], facets[5].pointIndices[2]);
  MeshKernel turned;
  turned.Adopt(points, facets, true);
  ASSERT_TRUE(MeshEvalNeighbourhood(turned).Evaluate());
  for (unsigned long n : turned.GetFacetArray()[5].neighbourIndices) {
    SCOPED_TRACE(testing::Message() << "neighbour " << n);
    ASSERT_NE(n, InvalidIndex);
    MeshKernel k = turned;
    const MeshFacet& facet = k.GetFacetArray()[5];
    const unsigned short side = facet.SideOfNeighbour(n);
    ASSERT_LT(side, 3);
    const Vector3f middle = (k.GetPoint(facet.pointIndices[side]) + k.GetPoint(facet.pointIndices[(side + 1) % 3])) * 0.5f;
    ASSERT_TRUE(MeshTopoAlgorithm(k).SplitEdge(5, n, middle));
    EXPECT_TRUE(MeshEvalNeighbourhood(k).Evaluate());
    EXPECT_FALSE(k.HasOpenEdges());
    EXPECT_NEAR(k.GetSurface(), turned.GetSurface(), 1e-5f);
    int inward = 0;
    for (unsigned long g = 0; g < k.CountFacets(); ++g) {
      const MeshGeomFacet t = k.GetFacet(g);
      inward += t.GetNormal() * t.GetGravityPoint() < 0.0f;
    }
    EXPECT_EQ(inward, 2);  // the halves of the turned facet
  }
}

// An edge collapse between two facets that run the edge the same way (one turned over): the
// edge's two ends become one point, and the facets around it are linked across edges that now
// join the same points. (The kept point was taken from the neighbour's corner at the edge, which
// for a turned neighbour is the removed point itself: nothing was joined, and the facets were
// linked across edges that do not meet.) The table: each edge of the turned facet of a sphere,
// asked from either side.
TEST(MeshTopoAlgorithm, CollapsingAnEdgeBetweenFacetsTurnedAgainstEachOther) {
  const MeshKernel sphere = meshtest::sphere(1);
  MeshPointArray points = sphere.GetPointArray();
  MeshFacetArray facets = sphere.GetFacetArray();
  std::swap(facets[5].pointIndices[1], facets[5].pointIndices[2]);
  MeshKernel turned;
  turned.Adopt(points, facets, true);
  ASSERT_TRUE(MeshEvalNeighbourhood(turned).Evaluate());
  for (unsigned long n : turned.GetFacetArray()[5].neighbourIndices)
    for (const bool fromTurned : {true, false}) {
      SCOPED_TRACE(testing::Message() << "neighbour " << n << (fromTurned ? ", from the turned facet" : ""));
      MeshKernel k = turned;
      const unsigned long f = fromTurned ? 5 : n, g = fromTurned ? n : 5;
      const MeshFacet& facet = k.GetFacetArray()[f];
      const unsigned short side = facet.SideOfNeighbour(g);
      ASSERT_LT(side, 3);
      const Vector3f removed = k.GetPoint(facet.pointIndices[side]);
      {
        MeshTopoAlgorithm topology(k);
        ASSERT_TRUE(topology.CollapseEdge(f, g));
      }
      EXPECT_EQ(k.CountFacets(), turned.CountFacets() - 2);
      EXPECT_EQ(k.CountPoints(), turned.CountPoints() - 1);
      for (const MeshPoint& p : k.GetPointArray()) EXPECT_NE(Vector3f(p), removed);
      EXPECT_TRUE(MeshEvalNeighbourhood(k).Evaluate());
      EXPECT_FALSE(k.HasOpenEdges());
      EXPECT_TRUE(MeshEvalTopology(k).Evaluate());
    }
}

TEST(MeshTopoAlgorithm, DegeneratedAndCorruptedFacetRemoval) {
  // A needle whose long edge is open is deleted; with a neighbour there it is re-linked.
  MeshKernel open = meshtest::fromTriangles({{Vector3f(0, 0, 0), Vector3f(2, 0, 0), Vector3f(1, 0.001f, 0)}});
  EXPECT_TRUE(MeshTopoAlgorithm(open).RemoveDegeneratedFacet(0));
  EXPECT_EQ(open.CountFacets(), 0u);
  MeshKernel linked = meshtest::fromTriangles({{Vector3f(0, 0, 0), Vector3f(2, 0, 0), Vector3f(1, 0.001f, 0)},
                                               {Vector3f(2, 0, 0), Vector3f(0, 0, 0), Vector3f(1, -1, 0)}});
  EXPECT_FALSE(MeshTopoAlgorithm(linked).RemoveDegeneratedFacet(0));
  EXPECT_EQ(linked.CountFacets(), 2u);
  EXPECT_TRUE(MeshEvalNeighbourhood(linked).Evaluate());
  EXPECT_FALSE(MeshTopoAlgorithm(linked).RemoveDegeneratedFacet(5));

  // Two corners of facet 0 lie closer than the point tolerance but are two points, and facet 1
  // lies across that short edge: once facet 0 is gone, facet 1 names no facet there, neither
  // itself nor the facet that moved into the freed index.
  MeshPointArray points;
  for (const Vector3f& p : {Vector3f(0, 0, 0), Vector3f(1e-7f, 0, 0), Vector3f(0.5f, 1, 0), Vector3f(0.5f, -1, 0),
                            Vector3f(1, 0.5f, 0), Vector3f(-1, 0.5f, 0)})
    points.push_back(MeshPoint(p));
  MeshFacetArray facets;
  facets.push_back(MeshFacet(0, 1, 2));
  facets.push_back(MeshFacet(1, 0, 3));
  facets.push_back(MeshFacet(2, 1, 4));
  facets.push_back(MeshFacet(0, 2, 5));
  MeshKernel shortEdge;
  shortEdge.Assign(points, facets, true);
  ASSERT_EQ(shortEdge.GetFacetArray()[1].neighbourIndices[0], 0u);
  EXPECT_TRUE(MeshTopoAlgorithm(shortEdge).RemoveDegeneratedFacet(0));
  ASSERT_EQ(shortEdge.CountFacets(), 3u);
  const MeshFacetArray& left = shortEdge.GetFacetArray();
  for (unsigned long x = 0; x < left.size(); ++x)
    for (unsigned long n : left[x].neighbourIndices) {
      if (n == InvalidIndex) continue;
      ASSERT_LT(n, left.size());
      EXPECT_NE(n, x);
      EXPECT_LT(left[n].SideOfNeighbour(x), 3) << x << " names " << n << ", which does not name it back";
    }
  // The facets on the two long edges of the removed one now face each other.
  EXPECT_EQ(left[1].neighbourIndices[0], 2u);
  EXPECT_EQ(left[2].neighbourIndices[0], 1u);
  EXPECT_EQ(left[0].neighbourIndices[0], InvalidIndex);
}

TEST(MeshTopoAlgorithm, SwapJudgementAndOptimisation) {
  // A thin flat rhombus split along its long diagonal gains from a swap; a square does not.
  MeshKernel rhombus = meshtest::fromTriangles({{Vector3f(0, 0, 0), Vector3f(4, 0, 0), Vector3f(2, 0.5f, 0)},
                                                {Vector3f(4, 0, 0), Vector3f(0, 0, 0), Vector3f(2, -0.5f, 0)}});
  MeshTopoAlgorithm topology(rhombus);
  const unsigned short shared = rhombus.GetFacetArray()[0].SideOfNeighbour(1);
  EXPECT_GT(topology.SwapEdgeBenefit(0, shared), 0.0f);
  EXPECT_TRUE(topology.IsSwapEdgeLegal(0, 1));
  EXPECT_TRUE(topology.ShouldSwapEdge(0, 1, 0.0f));
  EXPECT_EQ(topology.SwapEdgeBenefit(0, (shared + 1) % 3), 0.0f);  // an open edge

  MeshKernel square = meshtest::plane(1);
  MeshTopoAlgorithm squareTopology(square);
  EXPECT_NEAR(squareTopology.SwapEdgeBenefit(0, square.GetFacetArray()[0].SideOfNeighbour(1)), 0.0f, 1e-6f);
  // A non-convex quadrilateral cannot be swapped.
  MeshKernel dart = meshtest::fromTriangles({{Vector3f(0, 0, 0), Vector3f(2, 0, 0), Vector3f(1, 2, 0)},
                                             {Vector3f(2, 0, 0), Vector3f(0, 0, 0), Vector3f(1, 0.5f, 0)}});
  EXPECT_FALSE(MeshTopoAlgorithm(dart).IsSwapEdgeLegal(0, 1));

  topology.OptimizeTopology();
  expectConsistent(rhombus);
  EXPECT_TRUE(rhombus.GetFacetArray()[0].HasPoint(2) && rhombus.GetFacetArray()[0].HasPoint(3));

  // The whole-mesh drivers keep a closed mesh closed and consistent.
  MeshKernel ball = meshtest::sphere(3);
  {
    MeshTopoAlgorithm drivers(ball);
    drivers.OptimizeTopology(0.5f);
    drivers.DelaunayFlip(0.5f);
    drivers.DelaunayFlip();
    drivers.OptimizeTopology();
  }
  expectConsistent(ball);
  EXPECT_FALSE(ball.HasOpenEdges());
  EXPECT_EQ(MeshTopoAlgorithm(ball).DelaunayFlip(), 0);

  MeshKernel refined = meshtest::plane(2);
  MeshTopoAlgorithm refine(refined);
  EXPECT_TRUE(refine.InsertVertexAndSwapEdge(0, Vector3f(0.7f, 0.3f, 0), 0.1f));
  EXPECT_FALSE(refine.InsertVertexAndSwapEdge(0, Vector3f(0, 0, 0), 0.1f));
  expectConsistent(refined);
}

TEST(MeshTopoAlgorithm, SwapsNeverJoinPointsAlreadyJoined) {
  // A flat tetrahedron: the thin rhombus split along its long diagonal, closed by the two facets
  // of its short diagonal. Swapping the long diagonal would give those two facets again.
  const Vector3f A(0, 0, 0), B(4, 0, 0), C(2, 0.5f, 0), D(2, -0.5f, 0.1f);
  const MeshKernel tetrahedron = meshtest::fromTriangles({{A, B, C}, {B, A, D}, {A, C, D}, {B, D, C}});
  ASSERT_TRUE(MeshEvalTopology(tetrahedron).Evaluate());
  {
    MeshKernel k = tetrahedron;
    const MeshTopoAlgorithm topology(k);
    EXPECT_FALSE(topology.IsSwapEdgeLegal(0, 1));
    EXPECT_FALSE(topology.ShouldSwapEdge(0, 1, 3.0f));
    EXPECT_EQ(topology.SwapEdgeBenefit(0, k.GetFacetArray()[0].SideOfNeighbour(1)), 0.0f);
  }

  // The drivers on closed meshes whose points are shaken, the tetrahedron among them: whatever
  // they swap, every edge keeps two facets.
  const std::function<void(MeshKernel&)> drivers[] = {
      [](MeshKernel& k) { MeshTopoAlgorithm(k).OptimizeTopology(3.0f); },
      [](MeshKernel& k) { MeshTopoAlgorithm(k).OptimizeTopology(); },
      [](MeshKernel& k) { MeshTopoAlgorithm(k).DelaunayFlip(3.0f); },
      [](MeshKernel& k) { MeshTopoAlgorithm(k).DelaunayFlip(); },
      [](MeshKernel& k) { MeshFixDeformedFacets(k, 3.0f).Fixup(); }};
  const MeshKernel shapes[] = {tetrahedron, meshtest::sphere(0), meshtest::sphere(2), meshtest::box(1, 2, 3)};
  std::mt19937 engine(7u);
  std::uniform_real_distribution<float> shake(-0.25f, 0.25f);
  unsigned long changed = 0;
  for (int round = 0; round < 25; ++round)
    for (const MeshKernel& shape : shapes) {
      MeshKernel shaken = shape;
      for (unsigned long i = 0; i < shaken.CountPoints(); ++i) {
        MeshPoint p = shaken.GetPoint(i);
        p.Set(p.x + shake(engine), p.y + shake(engine), p.z + shake(engine));
        shaken.SetPoint(i, p);
      }
      for (size_t d = 0; d < std::size(drivers); ++d) {
        MeshKernel k = shaken;
        drivers[d](k);
        if (!meshtest::sameTriangles(k, shaken)) ++changed;
        ASSERT_TRUE(MeshEvalTopology(k).Evaluate()) << "round " << round << ", driver " << d;
        ASSERT_TRUE(MeshEvalNeighbourhood(k).Evaluate()) << "round " << round << ", driver " << d;
        ASSERT_TRUE(MeshEvalDuplicateFacets(k).Evaluate()) << "round " << round << ", driver " << d;
        ASSERT_FALSE(k.HasOpenEdges()) << "round " << round << ", driver " << d;
      }
    }
  EXPECT_GT(changed, 100u);
}

TEST(MeshTopoAlgorithm, ASwapAskedOntoPointsAlreadyJoinedChangesNothing) {
  // Asked directly (as the mesh object's swap command asks it), a swap whose new edge an edge
  // joins already is not made: on a tetrahedron every swap gave an edge of four facets.
  const Vector3f t[4] = {Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(0, 1, 0), Vector3f(0, 0, 1)};
  const MeshKernel tetrahedron =
      meshtest::fromTriangles({{t[0], t[2], t[1]}, {t[0], t[1], t[3]}, {t[1], t[2], t[3]}, {t[0], t[3], t[2]}});
  for (unsigned long f = 0; f < 4; ++f)
    for (unsigned long n : tetrahedron.GetFacetArray()[f].neighbourIndices) {
      MeshKernel k = tetrahedron;
      MeshTopoAlgorithm(k).SwapEdge(f, n);
      EXPECT_TRUE(meshtest::sameTriangles(k, tetrahedron)) << f << " " << n;
    }
  // Swaps at random on closed meshes with points of three and four facets, each on what the
  // last one left: the surface stays closed, oriented and manifold, and the swaps that are
  // made change it.
  std::mt19937 random(9);
  bool swappedSome = false;
  for (const MeshKernel& shape : {meshtest::sphere(1), meshtest::box(1, 2, 3)}) {
    MeshKernel k = shape;
    for (int step = 0; step < 200; ++step) {
      const MeshKernel before = k;
      const unsigned long f = random() % k.CountFacets();
      MeshTopoAlgorithm(k).SwapEdge(f, k.GetFacetArray()[f].neighbourIndices[random() % 3]);
      ASSERT_TRUE(algotest::closedAndOriented(k)) << "step " << step;
      swappedSome = swappedSome || !meshtest::sameTriangles(k, before);
    }
  }
  EXPECT_TRUE(swappedSome);
}

TEST(MeshTopoAlgorithm, ComponentsAndNormals) {
  MeshKernel k = meshtest::sphere(3);
  k.Merge(meshtest::box(0.1f, 0.1f, 0.1f, Vector3f(5, 5, 5)));
  k.Merge(meshtest::fromTriangles({{Vector3f(9, 0, 0), Vector3f(10, 0, 0), Vector3f(9, 1, 0)}}));
  std::vector<std::vector<unsigned long>> components;
  MeshComponents(k).SearchForComponents(MeshComponents::ThroughEdges, components);
  ASSERT_EQ(components.size(), 3u);
  EXPECT_EQ(components[0].size(), 512u);
  EXPECT_EQ(components[1].size(), 12u);
  EXPECT_EQ(components[2].size(), 1u);
  std::vector<std::vector<unsigned long>> unchanged{{1}};
  MeshComponents(MeshKernel()).SearchForComponents(MeshComponents::ThroughEdges, unchanged);
  EXPECT_EQ(unchanged.size(), 1u);
  static_assert(std::is_same_v<std::underlying_type_t<MeshComponents::TMode>, int>,
                "7 must be a value of the mode type for the next call to be defined");
  MeshComponents(k).SearchForComponents(static_cast<MeshComponents::TMode>(7), components);
  EXPECT_TRUE(components.empty());  // an unknown mode finds nothing instead of looping

  std::vector<unsigned long> small;
  MeshTopoAlgorithm(k).FindComponents(20, small);
  EXPECT_EQ(small.size(), 13u);
  MeshTopoAlgorithm(k).RemoveComponents(20);
  EXPECT_EQ(k.CountFacets(), 512u);

  MeshKernel flipped = meshtest::box();
  MeshTopoAlgorithm(flipped).FlipNormals();
  MeshTopoAlgorithm(flipped).FlipNormals();
  EXPECT_LT(flipped.GetFacet(0).GetNormal().z, 0.0f);
  MeshFacetArray facets = flipped.GetFacetArray();
  facets[4].FlipNormal();
  MeshKernel wrong;
  wrong.Assign(flipped.GetPointArray(), facets, true);
  EXPECT_FALSE(MeshEvalOrientation(wrong).Evaluate());
  MeshTopoAlgorithm(wrong).HarmonizeNormals();
  EXPECT_TRUE(MeshEvalOrientation(wrong).Evaluate());
  EXPECT_NEAR(wrong.GetFacet(4).GetNormal().y, -1.0f, 1e-6f);
}

// A facet on the border of a hole of three edges collapses onto one point, and two of its
// corners with it: the other two edges of the hole then join the same two points, one each way,
// and the hole has closed. The facets along them are neighbours afterwards, as the ring around
// a collapse in a closed surface is (they were left open: the neighbour check failed, and the
// hole search found a hole of two edges that the filling could not close). The table: every
// facet and every edge collapse around holes of one to four missing facets in a sphere.
TEST(MeshTopoAlgorithm, ACollapseThatClosesAHoleLinksTheFacetsAlongIt) {
  const std::string dir = meshtest::scratch();
  MeshKernel holed = meshtest::sphere(2);
  holed.DeleteFacet(0);
  int closing = 0;
  for (unsigned long f = 0; f < holed.CountFacets(); ++f) {
    if (holed.GetFacetArray()[f].CountOpenEdges() == 0) continue;
    SCOPED_TRACE(testing::Message() << "facet " << f);
    ++closing;
    MeshKernel k = holed;
    { EXPECT_TRUE(MeshTopoAlgorithm(k).CollapseFacet(f)); }
    expectConsistent(k);
    EXPECT_FALSE(k.HasOpenEdges());
    std::list<std::vector<unsigned long>> holes;
    MeshTopoAlgorithm(k).FindHoles(100, holes);
    EXPECT_TRUE(holes.empty());
    const algotest::FeatureEdges edges = algotest::vtkFeatureEdges(k, dir, "collapsed");
    if (edges.boundary >= 0) {
      EXPECT_EQ(edges.boundary, 0);
      EXPECT_EQ(edges.nonManifold, 0);
    }
  }
  EXPECT_EQ(closing, 3);

  // One of the two facets that the closing links turned over: they run their common edge the
  // same way, and are linked as the neighbour rebuild links them.
  for (unsigned long f = 0; f < holed.CountFacets(); ++f) {
    if (holed.GetFacetArray()[f].CountOpenEdges() == 0) continue;
    for (unsigned long g = 0; g < holed.CountFacets(); ++g) {
      if (g == f || holed.GetFacetArray()[g].CountOpenEdges() == 0) continue;
      SCOPED_TRACE(testing::Message() << "facet " << f << ", turned " << g);
      MeshPointArray points = holed.GetPointArray();
      MeshFacetArray facets = holed.GetFacetArray();
      std::swap(facets[g].pointIndices[1], facets[g].pointIndices[2]);
      MeshKernel k;
      k.Adopt(points, facets, true);
      { EXPECT_TRUE(MeshTopoAlgorithm(k).CollapseFacet(f)); }
      EXPECT_TRUE(MeshEvalNeighbourhood(k).Evaluate());
      EXPECT_FALSE(k.HasOpenEdges());
    }
  }

  // An edge collapse closes a hole too: a facet of a sphere split in three around a new point,
  // two of the three removed, leaves the third with two border edges at the new point and the
  // hole's two other edges along the facet's old ones. Collapsing the third's edge to the rest
  // of the sphere joins the hole's two other corners, and the hole's edges left join the same
  // two points.
  for (int turn = 0; turn < 2; ++turn) {
    SCOPED_TRACE(turn ? "with a facet along the hole turned over" : "edge collapse");
    MeshKernel split = meshtest::sphere(2);
    const unsigned long first = split.CountFacets();
    ASSERT_TRUE(MeshTopoAlgorithm(split).InsertVertex(0, split.GetFacet(0).GetGravityPoint()));
    ASSERT_EQ(split.CountFacets(), first + 2);
    split.DeleteFacets({first, first + 1});
    if (turn) {
      MeshPointArray points = split.GetPointArray();
      MeshFacetArray facets = split.GetFacetArray();
      unsigned long g = 1;
      while (g < facets.size() && facets[g].CountOpenEdges() == 0) ++g;
      ASSERT_LT(g, facets.size());
      std::swap(facets[g].pointIndices[1], facets[g].pointIndices[2]);
      split.Adopt(points, facets, true);
    }
    const MeshFacet& ear = split.GetFacetArray()[0];
    ASSERT_EQ(ear.CountOpenEdges(), 2);
    const unsigned long across = ear.neighbourIndices[0];
    ASSERT_NE(across, InvalidIndex);
    MeshKernel k = split;
    { EXPECT_TRUE(MeshTopoAlgorithm(k).CollapseEdge(0, across)); }
    EXPECT_TRUE(MeshEvalNeighbourhood(k).Evaluate());
    EXPECT_FALSE(k.HasOpenEdges());
  }

  for (unsigned int seed = 0; seed < 12; ++seed) {
    MeshKernel base = meshtest::sphere(2);
    std::mt19937 random(seed);
    const unsigned long first = random() % base.CountFacets();
    std::vector<unsigned long> missing{first};
    for (unsigned long n : base.GetFacetArray()[first].neighbourIndices)
      if (random() % 2) missing.push_back(n);
    std::sort(missing.begin(), missing.end());
    base.DeleteFacets(missing);
    for (unsigned long f = 0; f < base.CountFacets(); ++f)
      for (int kind = 0; kind < 4; ++kind) {
        MeshKernel k = base;
        const unsigned long n = kind < 3 ? k.GetFacetArray()[f].neighbourIndices[kind] : 0;
        if (n == InvalidIndex) continue;
        {
          MeshTopoAlgorithm topology(k);
          ASSERT_TRUE(kind < 3 ? topology.CollapseEdge(f, n) : topology.CollapseFacet(f));
        }
        ASSERT_TRUE(MeshEvalNeighbourhood(k).Evaluate())
            << "seed " << seed << ", " << missing.size() << " missing, " << (kind < 3 ? "edge " : "facet ") << f;
      }
  }
}

TEST(MeshTopoAlgorithm, CollapsesThatWouldFoldTheSurfaceAreRefused) {
  // A tetrahedron: the ends of every edge share both other corners. Collapsed, it became two
  // facets on the same three points, back to back. (A facet collapse takes the facet's three
  // neighbours with it, here the whole tetrahedron, and leaves nothing to fold.)
  const Vector3f t[4] = {Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(0, 1, 0), Vector3f(0, 0, 1)};
  const MeshKernel tetrahedron =
      meshtest::fromTriangles({{t[0], t[2], t[1]}, {t[0], t[1], t[3]}, {t[1], t[2], t[3]}, {t[0], t[3], t[2]}});
  ASSERT_TRUE(algotest::closedAndOriented(tetrahedron));
  for (unsigned long f = 0; f < 4; ++f) {
    for (unsigned long n : tetrahedron.GetFacetArray()[f].neighbourIndices) {
      MeshKernel k = tetrahedron;
      EXPECT_FALSE(MeshTopoAlgorithm(k).CollapseEdge(f, n)) << f << " " << n;
      EXPECT_TRUE(meshtest::sameTriangles(k, tetrahedron)) << f << " " << n;
    }
  }

  // Collapses at random on a closed sphere, each on the mesh the last one left, until it is
  // small: as the corners of few facets come near each other, edges whose ends share a third
  // neighbour turn up (they left edges of four facets). Each collapse either is refused and
  // leaves the mesh as it was, or leaves a closed, oriented, manifold surface.
  std::mt19937 random(3);
  bool refusedSome = false;
  MeshKernel k = meshtest::sphere(2);
  for (int step = 0; step < 120 && k.CountFacets() > 8; ++step) {
    const MeshKernel before = k;
    const unsigned long f = random() % k.CountFacets();
    const unsigned long n = k.GetFacetArray()[f].neighbourIndices[random() % 3];
    const bool edge = random() % 2 == 0;
    bool collapsed;
    {
      MeshTopoAlgorithm topology(k);
      collapsed = edge ? topology.CollapseEdge(f, n) : topology.CollapseFacet(f);
    }
    SCOPED_TRACE(testing::Message() << "step " << step << (edge ? " edge " : " facet ") << f);
    if (!collapsed) {
      refusedSome = true;
      ASSERT_TRUE(meshtest::sameTriangles(k, before));
      continue;
    }
    ASSERT_TRUE(algotest::closedAndOriented(k));
    EXPECT_EQ(k.CountFacets(), before.CountFacets() - (edge ? 2 : 4));
  }
  EXPECT_TRUE(refusedSome);
  EXPECT_LT(k.CountFacets(), 40u);
  algotest::expectClosedEverywhere(k, meshtest::scratch(), "collapsed");
}

// A collapse moves the facets round the removed points to the place kept: where one of them
// would turn over there, the surface folds, and the collapse is refused with the mesh as it was.
TEST(MeshTopoAlgorithm, CollapsesThatWouldTurnAFacetOverAreRefused) {
  // A flat fan round the origin, its ring dented towards it at (0.2, 0.3): moved to (1, 0), the
  // origin's facet on the dent and (-1, 1) turns over; so it does at the centre of the facet
  // on (1, 0) and (1, 1).
  const Vector3f O(0, 0, 0), K(1, 0, 0), B(1, 1, 0), C(0.2f, 0.3f, 0), D(-1, 1, 0), E(-1, -1, 0), F(1, -1, 0);
  const MeshKernel fan = meshtest::fromTriangles({{O, K, B}, {O, B, C}, {O, C, D}, {O, D, E}, {O, E, F}, {O, F, K}});
  auto facetWith = [&fan](const Vector3f& a, const Vector3f& b) {
    for (unsigned long i = 0; i < fan.CountFacets(); ++i) {
      const MeshGeomFacet g = fan.GetFacet(i);
      for (int j = 0; j < 3; ++j)
        if (g.points[j] == a && g.points[(j + 1) % 3] == b) return i;
    }
    return InvalidIndex;
  };
  struct Case {
    const char* name;
    std::function<bool(MeshTopoAlgorithm&)> collapse;
    bool done;
  };
  const std::vector<Case> cases = {
      {"the origin onto (1, 0)", [&](MeshTopoAlgorithm& t) { return t.CollapseEdge(facetWith(O, K), facetWith(K, O)); },
       false},
      {"(1, 0) onto the origin", [&](MeshTopoAlgorithm& t) { return t.CollapseEdge(facetWith(K, O), facetWith(O, K)); },
       true},
      {"the facet on (1, 0) and (1, 1)", [&](MeshTopoAlgorithm& t) { return t.CollapseFacet(facetWith(O, K)); }, false},
      {"the facet on (-1, -1) and (1, -1)", [&](MeshTopoAlgorithm& t) { return t.CollapseFacet(facetWith(O, E)); },
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MeshKernel k = fan;
    bool done;
    {
      MeshTopoAlgorithm topology(k);
      done = c.collapse(topology);
    }
    EXPECT_EQ(done, c.done);
    if (done) {
      EXPECT_LT(k.CountFacets(), fan.CountFacets());
    } else {
      EXPECT_TRUE(meshtest::sameTriangles(k, fan));
    }
    for (unsigned long i = 0; i < k.CountFacets(); ++i) EXPECT_GT(k.GetFacet(i).GetNormal().z, 0.0f) << "facet " << i;
    expectConsistent(k);
  }
}
