// Borders and boundary loops, the polygon triangulators, filling one hole and filling all
// holes of a mesh.

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <list>
#include <map>
#include <numeric>
#include <random>
#include <string>

#include "AlgoTestSupport.h"
#include "MeshCore/MeshAlgorithm.h"
#include "MeshCore/MeshKernel.h"
#include "MeshCore/MeshRefTables.h"
#include "MeshCore/MeshTopoAlgorithm.h"
#include "MeshCore/Triangulation.h"
#include "MeshTestSupport.h"

using namespace MeshCore;
using Vector3f = Viraz::Vector3<float>;
using Chains = std::list<std::vector<unsigned long>>;

namespace {

MeshKernel indexed(const std::vector<Vector3f>& positions, const std::vector<std::array<unsigned long, 3>>& corners) {
  MeshPointArray points;
  for (const Vector3f& p : positions) points.push_back(MeshPoint(p));
  MeshFacetArray facets;
  for (const auto& c : corners) facets.push_back(MeshFacet(c[0], c[1], c[2]));
  MeshKernel k;
  k.Assign(points, facets, true);
  return k;
}

// The kernel without the facets whose centroid passes the test.
template <class Test>
MeshKernel without(const MeshKernel& k, Test test) {
  std::vector<unsigned long> drop;
  for (unsigned long i = 0; i < k.CountFacets(); ++i)
    if (test(k.GetFacet(i).GetGravityPoint())) drop.push_back(i);
  MeshKernel copy = k;
  copy.DeleteFacets(drop);
  return copy;
}

Vector3f newellNormal(const std::vector<Vector3f>& polygon) {
  Vector3f n;
  for (size_t i = 0; i < polygon.size(); ++i) {
    const Vector3f& a = polygon[i];
    const Vector3f& b = polygon[(i + 1) % polygon.size()];
    n += a % b;
  }
  return n;
}

}  // namespace

TEST(MeshBorders, ChainsOfSingleFacetsAndClosedMeshes) {
  const MeshKernel one = indexed({Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(0, 1, 0)}, {{0, 1, 2}});
  const MeshAlgorithm alg(one);
  std::list<unsigned long> border{99};
  alg.GetMeshBorder(5, border);
  EXPECT_EQ(border, (std::list<unsigned long>{99}));
  border.clear();
  alg.GetMeshBorder(0, border);
  EXPECT_EQ(border, (std::list<unsigned long>{0, 1, 2, 0}));
  EXPECT_EQ(alg.CountBorderEdges(), 3u);

  const MeshKernel box = meshtest::box();
  const MeshAlgorithm boxAlg(box);
  EXPECT_EQ(boxAlg.CountBorderEdges(), 0u);
  border.clear();
  boxAlg.GetMeshBorder(0, border);
  EXPECT_TRUE(border.empty());
  Chains chains;
  boxAlg.GetMeshBorders(chains);
  EXPECT_TRUE(chains.empty());
  // One facet of a closed mesh: its outline, closed.
  boxAlg.GetFacetBorders({3}, chains);
  ASSERT_EQ(chains.size(), 1u);
  EXPECT_EQ(chains.front().size(), 4u);
  EXPECT_EQ(chains.front().front(), chains.front().back());
  EXPECT_TRUE(box.GetFacetArray()[3].IsFlag(MeshFacet::Visited));
}

TEST(MeshBorders, BordersOfAnOpenGridFollowTheOrientationAndSplitAtTouchingPoints) {
  const MeshKernel grid = meshtest::plane(3);
  const MeshAlgorithm alg(grid);
  Chains chains;
  alg.GetMeshBorders(chains);
  ASSERT_EQ(chains.size(), 1u);
  EXPECT_EQ(chains.front().size(), 13u);  // twelve border edges, closed
  EXPECT_EQ(alg.CountBorderEdges(), 12u);
  // GetMeshBorder runs with the facets: counter-clockwise seen from +z.
  std::list<unsigned long> loop;
  alg.GetMeshBorder(0, loop);
  ASSERT_EQ(loop.size(), 13u);
  std::vector<Vector3f> positions;
  for (unsigned long p : loop) positions.push_back(grid.GetPoint(p));
  positions.pop_back();
  EXPECT_GT(newellNormal(positions).z, 0.0f);
  std::list<std::vector<Vector3f>> lines;
  alg.GetMeshBorders(lines);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines.front().size(), 13u);

  // Two triangles that touch at point 2: the border passes it twice and splits into two loops.
  const MeshKernel bowTie = indexed(
      {Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(1, 1, 0), Vector3f(2, 1, 0), Vector3f(2, 2, 0)},
      {{0, 1, 2}, {2, 3, 4}});
  MeshAlgorithm bow(bowTie);
  Chains loops{{0, 1, 2, 3, 4, 2, 0}};
  bow.SplitBoundaryLoops(loops);
  EXPECT_EQ(loops, (Chains{{2, 3, 4, 2}, {0, 1, 2, 0}}));
}

TEST(MeshBorders, SplittingLoops) {
  MeshKernel empty;
  MeshAlgorithm alg(empty);
  const struct {
    std::vector<unsigned long> boundary;
    Chains loops;
  } cases[] = {
      {{0, 1, 2, 0}, {{0, 1, 2, 0}}},
      {{0, 1, 2}, {}},
      {{10, 11, 7, 12, 13, 7, 14, 10}, {{7, 12, 13, 7}, {10, 11, 7, 14, 10}}},
      {{1, 2, 3, 1, 4, 5, 1}, {{1, 2, 3, 1}, {1, 4, 5, 1}}},
  };
  for (const auto& c : cases) {
    Chains loops;
    alg.SplitBoundaryLoops(c.boundary, loops);
    EXPECT_EQ(loops, c.loops);
  }
}

TEST(MeshBorders, PeelingBorderFacets) {
  const MeshKernel grid = meshtest::plane(4);
  const MeshAlgorithm alg(grid);
  std::vector<unsigned long> all(grid.CountFacets());
  std::iota(all.begin(), all.end(), 0ul);
  std::vector<unsigned long> border;
  alg.CheckBorderFacets(all, border, 0);
  EXPECT_TRUE(border.empty());
  EXPECT_EQ(alg.CountFacetFlag(MeshFacet::Temporary), grid.CountFacets());
  std::set<unsigned long> points;
  alg.GetBorderPoints(all, points);
  EXPECT_EQ(points.size(), 16u);
  // One pass peels the facets on open edges; listed after the inner ones, they leave those.
  std::vector<unsigned long> innerFirst, expected;
  for (unsigned long f : all)
    if (!grid.GetFacetArray()[f].HasOpenEdge()) innerFirst.push_back(f);
  expected = innerFirst;
  for (unsigned long f : all)
    if (grid.GetFacetArray()[f].HasOpenEdge()) innerFirst.push_back(f);
  alg.CutBorderFacets(innerFirst, 1);
  EXPECT_EQ(innerFirst, expected);
  // In index order the marks cleared during the pass let it eat its way through everything.
  std::vector<unsigned long> ascending = all;
  alg.CutBorderFacets(ascending, 1);
  EXPECT_TRUE(ascending.empty());
}

TEST(MeshBorders, ConnectingLines) {
  const MeshKernel empty;
  const MeshAlgorithm alg(empty);
  using Segment = MeshAlgorithm::Segment;
  // Four sides of a square given out of order and reversed join into one closed line; a short
  // segment is dropped first.
  std::list<Segment> segments{{Vector3f(0, 0, 0), Vector3f(4, 0, 0)},
                              {Vector3f(4, 4, 0), Vector3f(0, 4, 0)},
                              {Vector3f(4, 4, 0), Vector3f(4, 0, 0)},
                              {Vector3f(9, 9, 9), Vector3f(9.3f, 9, 9)},
                              {Vector3f(0, 4, 0), Vector3f(0, 0, 0)}};
  std::list<std::vector<Vector3f>> lines;
  EXPECT_TRUE(alg.ConnectLines(segments, lines, 1.0f));
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines.front().size(), 5u);
  EXPECT_EQ(lines.front().front(), lines.front().back());
  // A lone short segment survives the first filter (0.1024 is not below 0.1) but ends as a
  // two-point line no longer than the distance and is removed.
  std::list<Segment> lone{{Vector3f(0, 0, 0), Vector3f(0.32f, 0, 0)}, {Vector3f(5, 0, 0), Vector3f(5.9f, 0, 0)}};
  lines.clear();
  alg.ConnectLines(lone, lines, 1.0f);
  EXPECT_TRUE(lines.empty());
  // Polygons: each start is joined to the nearest end of another line.
  std::list<std::vector<Vector3f>> open{{Vector3f(0, 0, 0), Vector3f(1, 0, 0)},
                                        {Vector3f(1.1f, 0, 0), Vector3f(5, 0, 0)}};
  std::list<Segment> joins;
  alg.ConnectPolygons(open, joins);
  ASSERT_EQ(joins.size(), 2u);
  // The second line's start to the first line's end, inserted at the front.
  EXPECT_EQ(joins.front().first, Vector3f(1.1f, 0, 0));
  EXPECT_EQ(joins.front().second, Vector3f(1, 0, 0));
}

TEST(Triangulators, SquaresTrianglesAndTheirOrientation) {
  const std::vector<Vector3f> square{Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(1, 1, 0), Vector3f(0, 1, 0)};
  EarClippingTriangulator ear;
  ear.SetPolygon(square);
  ASSERT_TRUE(ear.TriangulatePolygon());
  ASSERT_EQ(ear.GetFacets().size(), 2u);
  EXPECT_EQ(ear.GetInfo(), (std::vector<unsigned long>{4}));
  for (const MeshFacet& f : ear.GetFacets()) {
    const Vector3f n = (square[f.pointIndices[1]] - square[f.pointIndices[0]]) %
                       (square[f.pointIndices[2]] - square[f.pointIndices[0]]);
    EXPECT_LT(n.z, 0.0f);  // against the polygon's own winding
  }
  // The closing corner repeated gives the same facets.
  std::vector<Vector3f> closed = square;
  closed.push_back(square.front());
  EarClippingTriangulator again;
  again.SetPolygon(closed);
  ASSERT_TRUE(again.TriangulatePolygon());
  ASSERT_EQ(again.GetFacets().size(), 2u);
  for (int i = 0; i < 2; ++i)
    for (int c = 0; c < 3; ++c)
      EXPECT_EQ(again.GetFacets()[i].pointIndices[c], ear.GetFacets()[i].pointIndices[c]);
  // A triangle: one facet, turned.
  QuasiDelaunayTriangulator tri;
  tri.SetPolygon({Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(0, 1, 0)});
  ASSERT_TRUE(tri.TriangulatePolygon());
  ASSERT_EQ(tri.GetFacets().size(), 1u);
  EXPECT_LT(tri.GetTriangles()[0].GetNormal().z, 0.0f);
  // Discard withdraws the last polygon once.
  ear.Discard();
  EXPECT_TRUE(ear.GetInfo().empty());
  ASSERT_TRUE(ear.TriangulatePolygon());
  ear.Done();
  ear.Discard();
  ear.Discard();
  EXPECT_EQ(ear.GetInfo(), (std::vector<unsigned long>{4}));
  EXPECT_EQ(ear.GetLength(), 4.0f);
  EarClippingTriangulator two;
  two.SetPolygon({Vector3f(0, 0, 0), Vector3f(1, 0, 0)});
  EXPECT_EQ(two.GetLength(), 0.0f);
  EXPECT_FALSE(two.TriangulatePolygon());
  DelaunayTriangulator never;
  never.SetPolygon(square);
  EXPECT_FALSE(never.TriangulatePolygon());
}

TEST(Triangulators, RefusalsAndTheirMessages) {
  const std::vector<Vector3f> square{Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(1, 1, 0), Vector3f(0, 1, 0)};
  {
    meshtest::ConsoleCapture console;
    EarClippingTriangulator ear;
    ear.SetPolygon(square);
    ear.SetIndices({1, 2, 3});
    EXPECT_FALSE(ear.TriangulatePolygon());
    EXPECT_NE(console.logs.find("Triangulation: 4 points <> 3 indices"), std::string::npos) << console.logs;
  }
  {
    meshtest::ConsoleCapture console;
    FlatTriangulator flat;
    flat.SetPolygon({Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(1, 0, 0), Vector3f(1, 1, 0), Vector3f(0, 1, 0)});
    EXPECT_FALSE(flat.TriangulatePolygon());
    EXPECT_TRUE(console.logs.empty()) << console.logs;
    EXPECT_TRUE(flat.GetInfo().empty());
    ConstraintDelaunayTriangulator constrained(0.1f);
    constrained.SetPolygon(square);
    EXPECT_TRUE(constrained.TriangulatePolygon());
    EXPECT_EQ(constrained.GetFacets().size(), 2u);
  }
  {
    // Collinear corners: the plane fit answers, the ear clipper finds no ear.
    meshtest::ConsoleCapture console;
    EarClippingTriangulator ear;
    ear.SetPolygon({Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(2, 0, 0), Vector3f(3, 0, 0)});
    EXPECT_FALSE(ear.TriangulatePolygon());
    // Two corners are no plane.
    ear.SetPolygon({Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(0, 0, 0)});
    EXPECT_FALSE(ear.TriangulatePolygon());
    EXPECT_NE(console.logs.find("Triangulation: Plane fit failed"), std::string::npos) << console.logs;
  }
  {
    // NaN corners: refused, no hang.
    EarClippingTriangulator ear;
    const float nan = std::nanf("");
    ear.SetPolygon({Vector3f(0, 0, 0), Vector3f(nan, 0, 0), Vector3f(1, 1, 0), Vector3f(0, 1, 0)});
    EXPECT_FALSE(ear.TriangulatePolygon());
  }
}

TEST(Triangulators, RandomStarPolygonsAreCoveredExactly) {
  // Star-shaped polygons in a tilted plane at several scales: n - 2 facets whose areas add up
  // to the polygon's, every side an edge of one facet, no facet turned the wrong way.
  for (int trial = 0; trial < 40; ++trial) {
    const int n = 4 + trial % 17;
    const float scale = trial % 4 == 0 ? 1e-3f : (trial % 4 == 1 ? 1000.0f : 1.0f);
    std::vector<Vector3f> polygon;
    const Vector3f ex(0.6f, 0.8f, 0.0f), ey(-0.48f, 0.36f, 0.8f), origin(3, -2, 5);
    for (int i = 0; i < n; ++i) {
      const float angle = 2.0f * 3.14159265f * (i + meshtest::uniform(0.1f, 0.9f)) / n;
      const float radius = meshtest::uniform(0.5f, 1.0f) * scale;
      polygon.push_back(origin * scale + ex * (radius * std::cos(angle)) + ey * (radius * std::sin(angle)));
    }
    QuasiDelaunayTriangulator tri;
    tri.SetPolygon(polygon);
    ASSERT_TRUE(tri.TriangulatePolygon()) << "trial " << trial;
    ASSERT_EQ(tri.GetFacets().size(), static_cast<size_t>(n - 2));
    const Vector3f polygonNormal = newellNormal(polygon);
    double area = 0;
    std::map<std::pair<unsigned long, unsigned long>, int> sides;
    for (const MeshFacet& f : tri.GetFacets()) {
      const Vector3f& a = polygon[f.pointIndices[0]];
      const Vector3f fn = (polygon[f.pointIndices[1]] - a) % (polygon[f.pointIndices[2]] - a);
      area += 0.5 * fn.Length();
      EXPECT_LT(fn * polygonNormal, 0.0f);
      for (int c = 0; c < 3; ++c) {
        unsigned long p = f.pointIndices[c], q = f.pointIndices[(c + 1) % 3];
        ++sides[{std::min(p, q), std::max(p, q)}];
      }
    }
    EXPECT_NEAR(area, 0.5 * polygonNormal.Length(), 1e-3 * area);
    for (int i = 0; i < n; ++i) {
      const unsigned long p = i, q = (i + 1) % n;
      EXPECT_EQ((sides[{std::min(p, q), std::max(p, q)}]), 1) << "side " << i;
    }
  }
}

TEST(Triangulators, PolygonsWhoseSidesCrossAreRefused) {
  // A polygon whose sides cross has no triangulation over its corners: whatever facets the ear
  // clipper finds overlap. Every triangulator refuses it, in any plane and orientation.
  std::vector<Vector3f> pentagram;
  for (int i = 0; i < 5; ++i) {
    const float a = 2.0f * 3.14159265f * (2 * i) / 5;
    pentagram.push_back(Vector3f(std::cos(a), std::sin(a), 0));
  }
  const std::vector<std::vector<Vector3f>> crossing{
      {Vector3f(0, 0, 0), Vector3f(2, 2, 0), Vector3f(4, 0, 0), Vector3f(0, 3, 0), Vector3f(4, 3, 0)},
      {Vector3f(0, 0, 0), Vector3f(1, 1, 0), Vector3f(1, 0, 0), Vector3f(0, 1, 0)},
      {Vector3f(0, 0, 0), Vector3f(3, 0, 0), Vector3f(3, 2, 0), Vector3f(1, 2, 0), Vector3f(1, -1, 0),
       Vector3f(0, -1, 0)},
      pentagram,
  };
  const Vector3f ex(0.6f, 0.8f, 0.0f), ey(-0.48f, 0.36f, 0.8f), origin(3, -2, 5);
  for (size_t c = 0; c < crossing.size(); ++c)
    for (bool reversed : {false, true}) {
      std::vector<Vector3f> polygon;
      for (const Vector3f& p : crossing[c]) polygon.push_back(origin + ex * p.x + ey * p.y);
      if (reversed) std::reverse(polygon.begin(), polygon.end());
      SCOPED_TRACE(testing::Message() << "polygon " << c << (reversed ? " reversed" : ""));
      EarClippingTriangulator ear;
      QuasiDelaunayTriangulator quasi;
      FlatTriangulator flat;
      for (AbstractPolygonTriangulator* t : std::initializer_list<AbstractPolygonTriangulator*>{&ear, &quasi, &flat}) {
        t->SetPolygon(polygon);
        EXPECT_FALSE(t->TriangulatePolygon());
        EXPECT_TRUE(t->GetInfo().empty());
      }
    }
  // Sides that only touch or run along each other are no crossing: corners on a side, a slit
  // that goes in and comes back, clockwise order. The facets cover the polygon's area.
  const std::vector<std::vector<Vector3f>> touching{
      {Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(2, 0, 0), Vector3f(2, 1, 0), Vector3f(0, 1, 0)},
      {Vector3f(0, 0, 0), Vector3f(2, 0, 0), Vector3f(2, 2, 0), Vector3f(1, 2, 0), Vector3f(1, 0.5f, 0),
       Vector3f(1, 2, 0), Vector3f(0, 2, 0)},
      {Vector3f(0, 0, 0), Vector3f(0, 1, 0), Vector3f(1, 1, 0), Vector3f(1, 0, 0)},
      // Outlines of cells of a grid, a grid point at every unit: an ear whose closing side
      // runs through a corner on a side would leave the rest touching itself there.
      {Vector3f(4, 1, 0), Vector3f(4, 0, 0), Vector3f(3, 0, 0), Vector3f(2, 0, 0), Vector3f(1, 0, 0),
       Vector3f(1, 1, 0), Vector3f(0, 1, 0), Vector3f(0, 2, 0), Vector3f(1, 2, 0), Vector3f(2, 2, 0),
       Vector3f(2, 1, 0), Vector3f(3, 1, 0), Vector3f(3, 2, 0), Vector3f(4, 2, 0)},
      {Vector3f(3, 1, 0), Vector3f(3, 0, 0), Vector3f(2, 0, 0), Vector3f(2, 1, 0), Vector3f(1, 1, 0),
       Vector3f(1, 0, 0), Vector3f(0, 0, 0), Vector3f(0, 1, 0), Vector3f(0, 2, 0), Vector3f(0, 3, 0),
       Vector3f(1, 3, 0), Vector3f(1, 2, 0), Vector3f(2, 2, 0), Vector3f(3, 2, 0)},
  };
  for (size_t c = 0; c < touching.size(); ++c) {
    SCOPED_TRACE(testing::Message() << "touching " << c);
    QuasiDelaunayTriangulator quasi;
    quasi.SetPolygon(touching[c]);
    ASSERT_TRUE(quasi.TriangulatePolygon());
    ASSERT_EQ(quasi.GetFacets().size(), touching[c].size() - 2);
    double area = 0;
    for (const MeshGeomFacet& t : quasi.GetTriangles()) area += t.Area();
    EXPECT_NEAR(area, 0.5 * newellNormal(touching[c]).Length(), 1e-5);
  }
}

TEST(Triangulators, PolygonsThatTouchThemselvesAtACorner) {
  // A pinched outline passes one point twice: loops that meet there, each covered on its own,
  // with two facets fewer than its corners less two for each touch.
  struct Case {
    std::vector<std::array<float, 2>> corners;
    size_t facets;
    double area;
  };
  const Case cases[] = {
      {{{0, 0}, {1, 0}, {1, 1}, {2, 1}, {2, 2}, {1, 2}, {1, 1}, {0, 1}}, 4, 2.0},        // two squares
      {{{0, 0}, {1, 0}, {1, 1}, {2, 1.5f}, {1.5f, 2}, {1, 1}, {0, 1}}, 3, 1.375},        // a square and a triangle
      {{{0, 0}, {1, -0.2f}, {1, 0.5f}, {0, 0}, {-0.5f, 1}, {-0.8f, 0.2f}, {0, 0}, {-0.3f, -1}, {0.4f, -0.9f}},
       3, 0.35 + 0.35 + 0.335},                                                            // three leaves
      {{{0, 0}, {2, 0}, {2, 2}, {1, 2}, {1, 3}, {0, 3}, {0, 4}, {-1, 4}, {-1, 3}, {0, 3}, {0, 2}}, 7, 6.0},  // a square on a corner
  };
  const Vector3f ex(0.6f, 0.8f, 0.0f), ey(-0.48f, 0.36f, 0.8f), origin(3, -2, 5);
  for (size_t c = 0; c < std::size(cases); ++c)
    for (bool reversed : {false, true}) {
      std::vector<Vector3f> polygon;
      for (const auto& p : cases[c].corners) polygon.push_back(origin + ex * p[0] + ey * p[1]);
      if (reversed) std::reverse(polygon.begin(), polygon.end());
      const Vector3f normal = newellNormal(polygon);
      EarClippingTriangulator ear;
      QuasiDelaunayTriangulator quasi;
      for (AbstractPolygonTriangulator* t : std::initializer_list<AbstractPolygonTriangulator*>{&ear, &quasi}) {
        SCOPED_TRACE(testing::Message() << "polygon " << c << (reversed ? " reversed" : "")
                                        << (t == &ear ? ", ear clipping" : ", quasi-Delaunay"));
        t->SetPolygon(polygon);
        ASSERT_TRUE(t->TriangulatePolygon());
        ASSERT_EQ(t->GetFacets().size(), cases[c].facets);
        EXPECT_EQ(t->GetInfo(), (std::vector<unsigned long>{polygon.size()}));
        // Every side of the outline is the edge of one facet, told by its end points.
        std::map<std::pair<std::array<float, 3>, std::array<float, 3>>, int> sides;
        auto key = [](const Vector3f& a, const Vector3f& b) {
          std::array<float, 3> p{a.x, a.y, a.z}, q{b.x, b.y, b.z};
          return std::make_pair(std::min(p, q), std::max(p, q));
        };
        double area = 0;
        for (const MeshFacet& f : t->GetFacets()) {
          const Vector3f &a = polygon[f.pointIndices[0]], &b = polygon[f.pointIndices[1]], &d = polygon[f.pointIndices[2]];
          const Vector3f fn = (b - a) % (d - a);
          area += 0.5 * fn.Length();
          EXPECT_LT(fn * normal, 0.0f);  // against the outline's winding
          ++sides[key(a, b)];
          ++sides[key(b, d)];
          ++sides[key(d, a)];
        }
        EXPECT_NEAR(area, cases[c].area, 1e-5 * cases[c].area);
        for (size_t i = 0; i < polygon.size(); ++i)
          EXPECT_EQ(sides[key(polygon[i], polygon[(i + 1) % polygon.size()])], 1) << "side " << i;
      }
    }
}

TEST(Triangulators, OutlinesOfGridCellsAtEveryScale) {
  // Borders of holes in a grid, a corner at every unit of their sides, in a tilted plane away
  // from the origin: at a large scale the corners on a side lie off its line by the rounding of
  // the projection, which must not let an ear's closing side run through one of them.
  const std::vector<std::vector<std::array<float, 2>>> outlines{
      {{10, 7}, {9, 7}, {8, 7}, {7, 7}, {6, 7}, {6, 8}, {5, 8}, {4, 8}, {3, 8}, {3, 9}, {3, 10}, {2, 10}, {2, 11},
       {3, 11}, {4, 11}, {5, 11}, {6, 11}, {6, 12}, {6, 13}, {7, 13}, {8, 13}, {8, 12}, {7, 12}, {7, 11}, {8, 11},
       {8, 10}, {8, 9}, {9, 9}, {9, 8}, {10, 8}},
      {{13, 14}, {12, 14}, {12, 13}, {11, 13}, {10, 13}, {10, 12}, {9, 12}, {9, 11}, {8, 11}, {8, 10}, {8, 9},
       {9, 9}, {9, 8}, {9, 7}, {9, 6}, {9, 5}, {8, 5}, {8, 6}, {8, 7}, {7, 7}, {6, 7}, {6, 8}, {6, 9}, {6, 10},
       {5, 10}, {5, 11}, {5, 12}, {6, 12}, {7, 12}, {8, 12}, {8, 13}, {9, 13}, {9, 14}, {9, 15}, {10, 15},
       {11, 15}, {12, 15}, {13, 15}},
  };
  const Vector3f ex(0.6f, 0.8f, 0.0f), ey(-0.48f, 0.36f, 0.8f), origin(3, -2, 5);
  for (size_t c = 0; c < outlines.size(); ++c)
    for (float scale : {1e-3f, 1.0f, 1000.0f}) {
      std::vector<Vector3f> polygon;
      for (const auto& p : outlines[c]) polygon.push_back((origin + ex * p[0] + ey * p[1]) * scale);
      const Vector3f normal = newellNormal(polygon);
      EarClippingTriangulator ear;
      QuasiDelaunayTriangulator quasi;
      for (AbstractPolygonTriangulator* t : std::initializer_list<AbstractPolygonTriangulator*>{&ear, &quasi}) {
        SCOPED_TRACE(testing::Message() << "outline " << c << ", scale " << scale
                                        << (t == &ear ? ", ear clipping" : ", quasi-Delaunay"));
        t->SetPolygon(polygon);
        ASSERT_TRUE(t->TriangulatePolygon());
        ASSERT_EQ(t->GetFacets().size(), polygon.size() - 2);
        double area = 0;
        for (const MeshFacet& f : t->GetFacets()) {
          const Vector3f& a = polygon[f.pointIndices[0]];
          const Vector3f fn = (polygon[f.pointIndices[1]] - a) % (polygon[f.pointIndices[2]] - a);
          area += 0.5 * fn.Length();
          EXPECT_LT(fn * normal, 0.0f);
        }
        EXPECT_NEAR(area, 0.5 * normal.Length(), 1e-4 * area);
      }
    }
}

TEST(Triangulators, FineCirclesOfEverySize) {
  // A circle of many corners, as the border of a round hole in a fine mesh: its ears are no
  // larger than its sides, at any radius, and are clipped into the regular polygon's area.
  const Vector3f ex(0.6f, 0.8f, 0.0f), ey(-0.48f, 0.36f, 0.8f), origin(3, -2, 5);
  for (float radius : {1.0f, 10.0f, 100.0f, 1000.0f})
    for (int n : {100, 1000, 4000}) {
      std::vector<Vector3f> polygon;
      for (int i = 0; i < n; ++i) {
        const double a = 2.0 * M_PI * i / n;
        polygon.push_back(origin + ex * static_cast<float>(radius * std::cos(a)) +
                          ey * static_cast<float>(radius * std::sin(a)));
      }
      const Vector3f normal = newellNormal(polygon);
      const double expected = 0.5 * n * double(radius) * radius * std::sin(2.0 * M_PI / n);
      EarClippingTriangulator ear;
      QuasiDelaunayTriangulator quasi;
      for (AbstractPolygonTriangulator* t : std::initializer_list<AbstractPolygonTriangulator*>{&ear, &quasi}) {
        SCOPED_TRACE(testing::Message() << "radius " << radius << ", " << n << " corners"
                                        << (t == &ear ? ", ear clipping" : ", quasi-Delaunay"));
        t->SetPolygon(polygon);
        ASSERT_TRUE(t->TriangulatePolygon());
        ASSERT_EQ(t->GetFacets().size(), static_cast<size_t>(n - 2));
        double area = 0;
        int turned = 0;
        for (const MeshFacet& f : t->GetFacets()) {
          const Vector3f& a = polygon[f.pointIndices[0]];
          const Vector3f fn = (polygon[f.pointIndices[1]] - a) % (polygon[f.pointIndices[2]] - a);
          area += 0.5 * fn.Length();
          if (!(fn * normal < 0.0f)) ++turned;
        }
        EXPECT_EQ(turned, 0);
        EXPECT_NEAR(area, expected, 1e-4 * expected);
      }
    }
}

TEST(Triangulators, FlipsLowerTheLargestAngle) {
  // A convex fan around a very obtuse corner: ear clipping leaves long slivers that the
  // quasi-Delaunay flips remove.
  std::vector<Vector3f> polygon;
  for (int i = 0; i <= 8; ++i) {
    const float a = 3.14159265f * i / 8;
    polygon.push_back(Vector3f(10 * std::cos(a), 0.6f * std::sin(a), 0));
  }
  auto largest = [&](const AbstractPolygonTriangulator& t) {
    float m = 0;
    for (const MeshFacet& f : t.GetFacets())
      m = std::max(m, MeshGeomFacet(polygon[f.pointIndices[0]], polygon[f.pointIndices[1]], polygon[f.pointIndices[2]])
                          .MaximumAngle());
    return m;
  };
  EarClippingTriangulator ear;
  ear.SetPolygon(polygon);
  ASSERT_TRUE(ear.TriangulatePolygon());
  QuasiDelaunayTriangulator quasi;
  quasi.SetPolygon(polygon);
  ASSERT_TRUE(quasi.TriangulatePolygon());
  EXPECT_LT(largest(quasi), largest(ear));
  ASSERT_EQ(quasi.GetTriangles().size(), quasi.GetFacets().size());
  for (size_t i = 0; i < quasi.GetFacets().size(); ++i)
    EXPECT_EQ(quasi.GetTriangles()[i].points[1], polygon[quasi.GetFacets()[i].pointIndices[1]]);
}

TEST(Triangulators, FlipsKeepAPolygonOutOfPlaneUnfolded) {
  // Star-shaped polygons whose corners stray from their plane, as the border of a hole in a
  // curved surface does: seen in the fit plane, the quasi-Delaunay facets all turn the same
  // way and cover the polygon once, as the ear clipper's do. A flip judged by the corners in
  // space alone would fold a facet over its neighbour.
  std::mt19937 engine(4711);
  auto uniform = [&engine](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(engine); };
  int triangulated = 0;
  for (int trial = 0; trial < 400; ++trial) {
    const int n = 5 + trial % 20;
    const float height = 0.05f * (trial % 8);
    std::vector<Vector3f> polygon;
    for (int i = 0; i < n; ++i) {
      const float a = 2.0f * 3.14159265f * (i + uniform(0.1f, 0.9f)) / n;
      const float r = uniform(0.5f, 1.0f);
      polygon.push_back(Vector3f(r * std::cos(a), r * std::sin(a), height * uniform(-1, 1)));
    }
    QuasiDelaunayTriangulator quasi;
    quasi.SetPolygon(polygon);
    if (!quasi.TriangulatePolygon()) continue;
    ++triangulated;
    SCOPED_TRACE(trial);
    const std::vector<Vector3f> flat = quasi.ProjectToFitPlane();
    double covered = 0, outline = 0;
    int turned = 0;
    for (const MeshFacet& f : quasi.GetFacets()) {
      const Vector3f &a = flat[f.pointIndices[0]], &b = flat[f.pointIndices[1]], &c = flat[f.pointIndices[2]];
      const double twice = (double(b.x) - a.x) * (double(c.y) - a.y) - (double(b.y) - a.y) * (double(c.x) - a.x);
      if (twice > 0) ++turned;
      covered += std::fabs(twice) / 2;
    }
    for (int i = 0; i < n; ++i) {
      const Vector3f &a = flat[i], &b = flat[(i + 1) % n];
      outline += (double(a.x) * b.y - double(b.x) * a.y) / 2;
    }
    EXPECT_TRUE(turned == 0 || turned == n - 2) << turned << " of " << n - 2 << " facets turned";
    EXPECT_NEAR(covered, std::fabs(outline), 1e-4 * covered);
  }
  EXPECT_GT(triangulated, 350);
}

TEST(FillupHole, RefusedBoundaries) {
  const MeshKernel grid = meshtest::plane(2);
  const MeshAlgorithm alg(grid);
  const MeshRefPointToFacets table(grid);
  EarClippingTriangulator ear;
  for (const std::vector<unsigned long>& boundary : {std::vector<unsigned long>{4, 7, 4}, {4, 7}, {}}) {
    MeshFacetArray facets;
    MeshPointArray points;
    EXPECT_FALSE(alg.FillupHole(boundary, ear, facets, points, 0, &table));
    EXPECT_TRUE(facets.empty());
    EXPECT_TRUE(points.empty());
  }
  // A lone triangle's own outline: the only fill repeats the triangle and is rejected.
  const MeshKernel one = indexed({Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(0, 1, 0)}, {{0, 1, 2}});
  const MeshRefPointToFacets oneTable(one);
  MeshFacetArray facets;
  MeshPointArray points;
  EXPECT_FALSE(MeshAlgorithm(one).FillupHole({0, 1, 2, 0}, ear, facets, points, 0, &oneTable));
  EXPECT_TRUE(facets.empty());
  EXPECT_TRUE(points.empty());
  EXPECT_TRUE(ear.GetInfo().empty());  // discarded
  // Without a table, a first edge that no facet carries: rejected with the message.
  meshtest::ConsoleCapture console;
  const MeshKernel two = indexed({Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(0, 1, 0), Vector3f(5, 5, 0)},
                                 {{0, 1, 2}});
  EXPECT_FALSE(MeshAlgorithm(two).FillupHole({3, 0, 1}, ear, facets, points, 0, nullptr));
  EXPECT_NE(console.logs.find("Expected open edge for facet <-1, -1, -1>"), std::string::npos) << console.logs;
  EXPECT_TRUE(points.empty());
}

TEST(FillupHole, SquareHoleTakesTheMeshOrientation) {
  // A 3 x 3 grid without its middle square.
  const MeshKernel holed = without(meshtest::plane(3), [](const Vector3f& c) {
    return c.x > 1 && c.x < 2 && c.y > 1 && c.y < 2;
  });
  ASSERT_EQ(holed.CountFacets(), 16u);
  const MeshAlgorithm alg(holed);
  Chains borders;
  alg.GetMeshBorders(borders);
  ASSERT_EQ(borders.size(), 2u);
  const std::vector<unsigned long>& hole = borders.front().size() == 5 ? borders.front() : borders.back();
  ASSERT_EQ(hole.size(), 5u);
  const MeshRefPointToFacets table(holed);
  for (bool reversed : {false, true}) {
    std::vector<unsigned long> boundary = hole;
    if (reversed) std::reverse(boundary.begin(), boundary.end());
    QuasiDelaunayTriangulator tri;
    MeshFacetArray facets;
    MeshPointArray points;
    ASSERT_TRUE(alg.FillupHole(boundary, tri, facets, points, 1, &table));
    ASSERT_EQ(facets.size(), 2u);
    ASSERT_EQ(points.size(), 4u);
    EXPECT_EQ(points[0], holed.GetPoint(boundary[0]));
    for (const MeshFacet& f : facets) EXPECT_GT(tri.GetTriangle(points, f).GetNormal().z, 0.9f);
    // The open form of the same boundary gives the same patch.
    std::vector<unsigned long> open(boundary.begin(), boundary.end() - 1);
    MeshFacetArray openFacets;
    MeshPointArray openPoints;
    ASSERT_TRUE(alg.FillupHole(open, tri, openFacets, openPoints, 0, nullptr));
    ASSERT_EQ(openFacets.size(), 2u);
    for (int i = 0; i < 2; ++i)
      for (int c = 0; c < 3; ++c) EXPECT_EQ(openFacets[i].pointIndices[c], facets[i].pointIndices[c]);
  }
}

TEST(FillupHoles, CubeWithoutAFaceAndSphereWithoutACap) {
  const std::string dir = meshtest::scratch();
  MeshKernel cube = without(meshtest::box(), [](const Vector3f& c) { return c.z > 0.99f; });
  ASSERT_EQ(cube.CountFacets(), 10u);
  MeshTopoAlgorithm topo(cube);
  Chains holes;
  topo.FindHoles(4, holes);
  EXPECT_TRUE(holes.empty());
  topo.FindHoles(5, holes);
  ASSERT_EQ(holes.size(), 1u);
  QuasiDelaunayTriangulator tri;
  Chains failed;
  topo.FillupHoles(3, 0, tri, failed);
  EXPECT_EQ(cube.CountFacets(), 10u);
  topo.FillupHoles(4, 0, tri, failed);
  EXPECT_TRUE(failed.empty());
  EXPECT_EQ(cube.CountFacets(), 12u);
  EXPECT_NEAR(cube.GetVolume(), 1.0f, 1e-5f);
  algotest::expectClosedEverywhere(cube, dir, "cube");

  // Filling a closed mesh does nothing.
  topo.FillupHoles(100, 1, tri, failed);
  EXPECT_EQ(cube.CountFacets(), 12u);
  EXPECT_TRUE(failed.empty());

  const MeshKernel full = meshtest::sphere(4);
  MeshKernel capped = without(full, [](const Vector3f& c) { return c.z > 0.7f; });
  ASSERT_LT(capped.CountFacets(), full.CountFacets());
  const unsigned long points = capped.CountPoints();
  MeshTopoAlgorithm sphereTopo(capped);
  sphereTopo.FillupHoles(1000, 1, tri, failed);
  EXPECT_TRUE(failed.empty());
  EXPECT_EQ(capped.CountPoints(), points);  // the ear clipper adds no points
  algotest::expectClosedEverywhere(capped, dir, "sphere");
  // The flat cap cuts a little off the sphere.
  EXPECT_LT(capped.GetVolume(), full.GetVolume());
  EXPECT_GT(capped.GetVolume(), 0.9f * full.GetVolume());
}

TEST(FillupHoles, OpenBoxesTurnedAnyWayAreClosed) {
  // The patch of a box without its top meets every side at a right angle. Turned and moved, the
  // corners carry rounding, which must not decide whether the patch counts as folding back
  // over the side that carries the hole's first edge.
  const std::string dir = meshtest::scratch();
  for (int trial = 0; trial < 40; ++trial) {
    SCOPED_TRACE(trial);
    MeshKernel box = without(meshtest::box(), [](const Vector3f& c) { return c.z > 0.99f; });
    const float a = 0.1f + trial * 0.13f, b = 0.7f + trial * 0.07f;
    for (unsigned long i = 0; i < box.CountPoints(); ++i) {
      MeshPoint p = box.GetPoint(i);
      const float x = p.x * std::cos(a) - p.y * std::sin(a), y = p.x * std::sin(a) + p.y * std::cos(a);
      p.Set(x + 0.3f, y * std::cos(b) - p.z * std::sin(b) - 0.2f, y * std::sin(b) + p.z * std::cos(b) + 0.1f);
      box.SetPoint(i, p);
    }
    MeshTopoAlgorithm topo(box);
    QuasiDelaunayTriangulator tri;
    Chains failed;
    topo.FillupHoles(10, 0, tri, failed);
    EXPECT_TRUE(failed.empty());
    ASSERT_EQ(box.CountFacets(), 12u);
    EXPECT_TRUE(algotest::closedAndOriented(box));
    EXPECT_NEAR(box.GetVolume(), 1.0f, 1e-4f);
    if (trial == 0) algotest::expectClosedEverywhere(box, dir, "turnedBox");
  }
}

TEST(FillupHoles, HolesOfGridCellsAreFilled) {
  // Cells taken out of a flat grid (rows from the top, '#' a cell taken out): the border of the
  // hole holds a grid point at every unit of its sides. Each hole is filled with facets that
  // cover it once, facing as the grid; only the outline of the sheet stays open.
  const std::vector<std::vector<std::string>> patterns{
      {"#..", "###", "#.#"},
      {"##.#", ".###"},
      {".##.", ".#..", ".#..", ".###", "###."},
      {"..#.", "..##", "####", "####"},
      {"####..", "##.#..", "...###", "....#.", "...##.", "..##.."},
      {"###", "###"},
  };
  const int n = 10;
  for (size_t c = 0; c < patterns.size(); ++c) {
    const std::vector<std::string>& rows = patterns[c];
    const MeshKernel holed = without(meshtest::plane(n), [&rows](const Vector3f& centre) {
      const int x = static_cast<int>(std::floor(centre.x)) - 2, y = static_cast<int>(std::floor(centre.y)) - 2;
      const int r = static_cast<int>(rows.size()) - 1 - y;
      return r >= 0 && r < static_cast<int>(rows.size()) && x >= 0 && x < static_cast<int>(rows[r].size()) &&
             rows[r][x] == '#';
    });
    for (int which = 0; which < 2; ++which) {
      SCOPED_TRACE(testing::Message() << "pattern " << c << (which == 0 ? ", ear clipping" : ", quasi-Delaunay"));
      MeshKernel k = holed;
      ASSERT_LT(k.CountFacets(), 2u * n * n);
      MeshTopoAlgorithm topo(k);
      EarClippingTriangulator ear;
      QuasiDelaunayTriangulator quasi;
      Chains failed;
      topo.FillupHoles(1000, 0, which == 0 ? static_cast<AbstractPolygonTriangulator&>(ear) : quasi, failed);
      EXPECT_EQ(failed.size(), 1u);  // the sheet's outline
      EXPECT_NEAR(k.GetSurface(), n * n, 1e-4);
      EXPECT_EQ(MeshAlgorithm(k).CountBorderEdges(), 4u * n);
      EXPECT_FALSE(k.HasNonManifolds());
      for (unsigned long i = 0; i < k.CountFacets(); ++i) EXPECT_GT(k.GetFacet(i).GetNormal().z, 0.99f) << i;
    }
  }
}

TEST(FillupHoles, HolesThatCannotBeFilledAreReported) {
  MeshKernel grid = meshtest::plane(2);
  const unsigned long facets = grid.CountFacets();
  MeshTopoAlgorithm topo(grid);
  DelaunayTriangulator never;
  Chains failed;
  topo.FillupHoles(100, 0, never, failed);
  ASSERT_EQ(failed.size(), 1u);
  EXPECT_EQ(failed.front().size(), 9u);
  EXPECT_EQ(grid.CountFacets(), facets);
}

// A sphere cut by a slanted plane has a jagged outline: facets with two sides on it, whose
// corners the patch can join into a copy of the facet. The kernel leaves such patch facets out
// (they would make an edge of more than two facets), and the hole they leave open is reported
// with those that could not be filled at all: a mesh that stays open has its hole in the list.
TEST(FillupHoles, AHoleThePatchLeavesOpenIsReported) {
  const Vector3f axis = Vector3f(0.3f, 0.5f, 0.8f) * (1.0f / Vector3f(0.3f, 0.5f, 0.8f).Length());
  bool someOpen = false;
  for (const float cut : {-0.5f, 0.0f, 0.2f, 0.7f})
    for (int kind = 0; kind < 3; ++kind) {
      SCOPED_TRACE(testing::Message() << "cut " << cut << ", triangulator " << kind);
      MeshKernel k = without(meshtest::sphere(4), [&](const Vector3f& c) { return c * axis > cut; });
      EarClippingTriangulator ear;
      QuasiDelaunayTriangulator quasi;
      FlatTriangulator flat;
      AbstractPolygonTriangulator* triangulators[] = {&ear, &quasi, &flat};
      Chains failed;
      MeshTopoAlgorithm(k).FillupHoles(1000, 0, *triangulators[kind], failed);
      EXPECT_EQ(failed.empty(), !k.HasOpenEdges());
      EXPECT_TRUE(MeshEvalNeighbourhood(k).Evaluate());
      someOpen = someOpen || k.HasOpenEdges();
    }
  EXPECT_TRUE(someOpen);
}

TEST(FillupHoles, BowlsAndConesMeetTheirCapAtAnAcuteAngle) {
  // The flat cap of a cone's open base, or of a sphere cut below its equator, leaves the mesh
  // on the side of the facet that carries the hole's first edge, at an acute angle: the patch
  // closes the mesh and does not fold back over it.
  const int n = 24;
  const float radius = 1.0f;
  for (float height : {0.1f, 0.5f, 3.0f}) {
    SCOPED_TRACE(height);
    std::vector<Vector3f> positions{Vector3f(0.3f, -0.2f, 0.1f + height)};
    std::vector<std::array<unsigned long, 3>> corners;
    for (int i = 0; i < n; ++i) {
      const double a = 2.0 * M_PI * i / n;
      positions.emplace_back(0.3f + radius * static_cast<float>(std::cos(a)), -0.2f + radius * static_cast<float>(std::sin(a)), 0.1f);
      corners.push_back({static_cast<unsigned long>(1 + i), static_cast<unsigned long>(1 + (i + 1) % n), 0});
    }
    const MeshKernel cone = indexed(positions, corners);
    for (int which = 0; which < 2; ++which) {
      MeshKernel k = cone;
      MeshTopoAlgorithm t(k);
      EarClippingTriangulator ear;
      QuasiDelaunayTriangulator quasi;
      Chains failed;
      t.FillupHoles(100, 0, which == 0 ? static_cast<AbstractPolygonTriangulator&>(ear) : quasi, failed);
      EXPECT_TRUE(failed.empty()) << which;
      EXPECT_TRUE(algotest::closedAndOriented(k)) << which;
      // The base is the regular polygon of the ring: (n / 2) r^2 sin(2 pi / n).
      const double base = 0.5 * n * radius * radius * std::sin(2.0 * M_PI / n);
      EXPECT_NEAR(k.GetVolume(), base * height / 3.0, 1e-5 * base * height) << which;
      EXPECT_FALSE(k.HasSelfIntersections()) << which;
    }
  }
  const MeshKernel full = meshtest::sphere(3);
  for (float cut : {0.0f, -0.4f, -0.8f}) {
    SCOPED_TRACE(cut);
    MeshKernel bowl = without(full, [cut](const Vector3f& c) { return c.z > cut; });
    const float before = bowl.GetSurface();
    MeshTopoAlgorithm topo(bowl);
    EarClippingTriangulator ear;
    Chains failed;
    topo.FillupHoles(1000, 0, ear, failed);
    EXPECT_TRUE(failed.empty());
    EXPECT_TRUE(algotest::closedAndOriented(bowl));
    EXPECT_GT(bowl.GetSurface(), before);
    EXPECT_FALSE(bowl.HasSelfIntersections());
  }
  // The outline of a flat sheet is no hole: its patch would lie on the sheet, also where the
  // sheet is a little uneven.
  for (float bump : {0.0f, 0.002f}) {
    MeshKernel sheet = meshtest::plane(4);
    for (unsigned long i = 0; i < sheet.CountPoints(); ++i) {
      MeshPoint p = sheet.GetPoint(i);
      p.z = bump * static_cast<float>(i % 3);
      sheet.SetPoint(i, p);
    }
    MeshTopoAlgorithm topo(sheet);
    EarClippingTriangulator ear;
    Chains failed;
    topo.FillupHoles(100, 0, ear, failed);
    EXPECT_EQ(failed.size(), 1u) << bump;
    EXPECT_EQ(sheet.CountFacets(), 32u) << bump;
  }
}

TEST(FillupHoles, HolesAroundAnIslandAreLeftOpenAndReported) {
  // A hole whose border surrounds a piece of the mesh left inside it, a lone grid cell or a lone
  // facet: a patch of the hole's outline would lie over that piece. The hole stays open and is
  // reported; the other holes are still filled.
  const int n = 10;
  const MeshKernel grid = meshtest::plane(n);
  // Rows from the top, '#' a cell taken out around the cell (4, 4), which stays, and a single
  // cell taken out at (8, 8): a ring, and a ring open at a corner where the island touches the
  // mesh at one point.
  const std::vector<std::vector<std::string>> patterns{{"###", "#.#", "###"}, {"##.", "#.#", "###"}};
  for (size_t c = 0; c < patterns.size(); ++c) {
    const std::vector<std::string>& rows = patterns[c];
    const MeshKernel holed = without(grid, [&rows](const Vector3f& centre) {
      const int x = static_cast<int>(std::floor(centre.x)), y = static_cast<int>(std::floor(centre.y));
      if (x == 8 && y == 8) return true;
      const int r = 5 - y, col = x - 3;
      return r >= 0 && r < 3 && col >= 0 && col < 3 && rows[r][col] == '#';
    });
    for (int which = 0; which < 2; ++which) {
      SCOPED_TRACE(testing::Message() << "pattern " << c << (which == 0 ? ", ear clipping" : ", quasi-Delaunay"));
      MeshKernel k = holed;
      const float before = k.GetSurface();
      const unsigned long edges = MeshAlgorithm(k).CountBorderEdges();
      MeshTopoAlgorithm topo(k);
      EarClippingTriangulator ear;
      QuasiDelaunayTriangulator quasi;
      Chains failed;
      topo.FillupHoles(1000, 0, which == 0 ? static_cast<AbstractPolygonTriangulator&>(ear) : quasi, failed);
      // The sheet's outline, the ring's outer border and the island's outline.
      EXPECT_EQ(failed.size(), 3u);
      EXPECT_NEAR(k.GetSurface(), before + 1, 1e-4);  // the single cell alone is filled
      EXPECT_EQ(MeshAlgorithm(k).CountBorderEdges(), edges - 4);
      EXPECT_FALSE(k.HasNonManifolds());
      for (unsigned long i = 0; i < k.CountFacets(); ++i) EXPECT_GT(k.GetFacet(i).GetNormal().z, 0.99f) << i;
    }
  }

  // A sphere with a cap taken off but for one facet in its middle.
  const MeshKernel full = meshtest::sphere(4);
  unsigned long top = 0;
  for (unsigned long i = 1; i < full.CountFacets(); ++i)
    if (full.GetFacet(i).GetGravityPoint().z > full.GetFacet(top).GetGravityPoint().z) top = i;
  const Vector3f kept = full.GetFacet(top).GetGravityPoint();
  MeshKernel capped = without(full, [&kept](const Vector3f& c) { return c.z > 0.7f && (c - kept).Length() > 1e-6f; });
  ASSERT_EQ(capped.CountFacets(), without(full, [](const Vector3f& c) { return c.z > 0.7f; }).CountFacets() + 1);
  const unsigned long facets = capped.CountFacets();
  MeshTopoAlgorithm topo(capped);
  EarClippingTriangulator ear;
  Chains failed;
  topo.FillupHoles(1000, 0, ear, failed);
  EXPECT_EQ(failed.size(), 2u);
  EXPECT_EQ(capped.CountFacets(), facets);

  // The two borders of a short frustum: the smaller lies inside the larger seen along its
  // normal, but the facets along it lie around it. Both ends are holes and are filled.
  const int m = 16;
  std::vector<Vector3f> positions;
  std::vector<std::array<unsigned long, 3>> corners;
  for (int i = 0; i < m; ++i) {
    const double a = 2.0 * M_PI * i / m;
    positions.emplace_back(static_cast<float>(std::cos(a)), static_cast<float>(std::sin(a)), 0.0f);
    positions.emplace_back(0.5f * static_cast<float>(std::cos(a)), 0.5f * static_cast<float>(std::sin(a)), 0.3f);
  }
  for (unsigned long i = 0; i < static_cast<unsigned long>(m); ++i) {
    const unsigned long j = (i + 1) % m;
    corners.push_back({2 * i, 2 * j, 2 * j + 1});
    corners.push_back({2 * i, 2 * j + 1, 2 * i + 1});
  }
  MeshKernel frustum = indexed(positions, corners);
  MeshTopoAlgorithm frustumTopo(frustum);
  Chains open;
  frustumTopo.FillupHoles(1000, 0, ear, open);
  EXPECT_TRUE(open.empty());
  EXPECT_TRUE(algotest::closedAndOriented(frustum));
  EXPECT_GT(frustum.GetVolume(), 0.0f);
}
