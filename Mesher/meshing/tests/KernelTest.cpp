#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <map>
#include <cmath>
#include <cstring>
#include <new>
#include <sstream>
#include <string>
#include <vector>

#include "ExceptionHandler.h"
#include "MeshCore/BulkSupport.h"
#include "MeshCore/MeshBuilder.h"
#include "MeshCore/MeshEvalNeighbourhood.h"
#include "MeshCore/MeshIterators.h"
#include "MeshCore/MeshKernel.h"
#include "MeshCore/MeshVisitor.h"
#include "MeshTestSupport.h"

using namespace MeshCore;
using Vector3f = Viraz::Vector3<float>;

namespace {

bool neighboursConsistent(const MeshKernel& k) { return MeshEvalNeighbourhood(k).Evaluate(); }

}  // namespace

TEST(MeshBuilder, MergesCornersDropsCollapsedAndLinks) {
  MeshKernel kernel;
  MeshBuilder builder(kernel);
  builder.Initialize(4, true);
  const Vector3f up(0, 0, 1);
  builder.AddFacet(Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(0, 1, 0), up);
  // Shares the edge (1,0,0)-(0,1,0) with corners 5e-7 off: they merge.
  builder.AddFacet(Vector3f(1, 5e-7f, 0), Vector3f(1, 1, 0), Vector3f(0, 1, 0), up);
  // Two corners closer than the tolerance: dropped, and its third corner goes in Finish.
  builder.AddFacet(Vector3f(5, 5, 5), Vector3f(5, 5, 5.0000001f), Vector3f(6, 5, 5), up);
  // Given a normal against its corner order: stored turned over.
  builder.AddFacet(Vector3f(2, 0, 0), Vector3f(3, 0, 0), Vector3f(2, 1, 0), Vector3f(0, 0, -1));
  builder.Finish(false);
  ASSERT_EQ(kernel.CountFacets(), 3u);
  EXPECT_EQ(kernel.CountPoints(), 7u);
  EXPECT_EQ(kernel.GetFacetArray()[0].neighbourIndices[1], 1u);
  EXPECT_EQ(kernel.GetFacetArray()[1].neighbourIndices[2], 0u);
  EXPECT_LT(kernel.GetFacet(2).GetNormal().z, 0.0f);
  EXPECT_FLOAT_EQ(kernel.GetBoundBox().MaxX, 3.0f);
  // Points of the dropped facet went away; those before them keep their index as property.
  for (unsigned long i = 0; i < 4; ++i) EXPECT_EQ(kernel.GetPoint(i).property, i);
}

TEST(MeshBuilder, RepeatedCornersAndNearOnesMergeBeyondTheExpectedCount) {
  // Far more facets than announced: the exact-corner table grows on the way. Every corner
  // repeats exactly, some come back off by less than the tolerance, and -0 meets 0.
  const int n = 60;
  MeshKernel kernel;
  MeshBuilder builder(kernel);
  builder.Initialize(1, true);
  const Vector3f up(0, 0, 1);
  auto at = [](int i, int j, float off) { return Vector3f(float(i) + off, float(j), 0.0f); };
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j) {
      const float off = (i + j) % 7 == 0 ? 4e-7f : 0.0f;
      builder.AddFacet(at(i, j, 0), at(i + 1, j, off), at(i + 1, j + 1, 0), up);
      builder.AddFacet(at(i, j, off), at(i + 1, j + 1, 0), at(i, j + 1, 0), up);
    }
  builder.AddFacet(Vector3f(-0.0f, -0.0f, 0.0f), Vector3f(0, -1, 0), Vector3f(1, 0, 0), up);
  builder.Finish(false);
  EXPECT_EQ(kernel.CountFacets(), 2ul * n * n + 1);
  EXPECT_EQ(kernel.CountPoints(), (n + 1ul) * (n + 1ul) + 1);
  EXPECT_TRUE(neighboursConsistent(kernel));
}

namespace {

// A soup of facets: corners three a facet, and a normal each.
struct Soup {
  std::vector<Vector3f> corners, normals;
  void add(const Vector3f& a, const Vector3f& b, const Vector3f& c, const Vector3f& n) {
    corners.insert(corners.end(), {a, b, c});
    normals.push_back(n);
  }
};

// The kernel built from the soup one facet at a time, or in bulk (then the last `after`
// facets one at a time behind it).
MeshKernel built(const Soup& soup, bool bulk, std::size_t after = 0) {
  MeshKernel kernel;
  MeshBuilder builder(kernel);
  const std::size_t n = soup.normals.size();
  builder.Initialize(n, true);
  std::size_t f = 0;
  if (bulk) {
    const std::size_t head = n - after;
    builder.AddFacets(std::vector<Vector3f>(soup.corners.begin(), soup.corners.begin() + 3 * head),
                      std::vector<Vector3f>(soup.normals.begin(), soup.normals.begin() + head));
    f = head;
  }
  for (; f < n; ++f) builder.AddFacet(soup.corners[3 * f], soup.corners[3 * f + 1], soup.corners[3 * f + 2], soup.normals[f]);
  builder.Finish(false);
  return kernel;
}

// Where two kernels differ: points bit for bit with their properties, facets with their
// corners and neighbours; empty when they do not.
std::string difference(const MeshKernel& a, const MeshKernel& b) {
  if (a.CountPoints() != b.CountPoints()) return "points " + std::to_string(a.CountPoints()) + " and " + std::to_string(b.CountPoints());
  if (a.CountFacets() != b.CountFacets()) return "facets " + std::to_string(a.CountFacets()) + " and " + std::to_string(b.CountFacets());
  for (unsigned long i = 0; i < a.CountPoints(); ++i) {
    const MeshPoint &p = a.GetPoint(i), &q = b.GetPoint(i);
    if (std::memcmp(&p.x, &q.x, 3 * sizeof(float)) != 0 || p.property != q.property) return "point " + std::to_string(i);
  }
  for (unsigned long i = 0; i < a.CountFacets(); ++i) {
    const MeshFacet &f = a.GetFacetArray()[i], &g = b.GetFacetArray()[i];
    for (int k = 0; k < 3; ++k)
      if (f.pointIndices[k] != g.pointIndices[k] || f.neighbourIndices[k] != g.neighbourIndices[k])
        return "facet " + std::to_string(i);
  }
  return std::string();
}

}  // namespace

// Facets added in bulk (shared among threads when there are many) give the kernel one by one
// gives, point for point and facet for facet: surfaces whose corners repeat exactly, corners
// off by less than the tolerance (among them a lone pair on either side of zero), points
// crowded closer than the grid tells apart, -0 and 0, collapsed facets (alone and among near
// corners) and normals against the corner order, and facets added one by one after.
TEST(MeshBuilder, FacetsInBulkGiveWhatTheyGiveOneByOne) {
  const int n = 160;  // 51,200 facets: several threads
  auto grid = [n](float spacing, float jitter, int every) {
    Soup s;
    auto at = [&](int i, int j, float off) {
      return Vector3f(spacing * float(i) + off, spacing * float(j), 0.05f * std::sin(0.1f * float(i + j)));
    };
    for (int i = 0; i < n; ++i)
      for (int j = 0; j < n; ++j) {
        const float off = every && (i * 31 + j) % every == 0 ? jitter : 0.0f;
        const Vector3f up(0, 0, (i + j) % 5 == 0 ? -1.0f : 1.0f);
        s.add(at(i, j, 0), at(i + 1, j, off), at(i + 1, j + 1, 0), up);
        s.add(at(i, j, off), at(i + 1, j + 1, 0), at(i, j + 1, 0), up);
      }
    return s;
  };
  struct Case {
    const char* what;
    Soup soup;
    std::size_t after;
  };
  std::vector<Case> cases;
  cases.push_back({"exact corners", grid(0.01f, 0, 0), 0});
  cases.push_back({"corners off by less than the tolerance", grid(0.01f, 4e-7f, 97), 0});
  cases.push_back({"crowded points", grid(2e-6f, 0, 0), 0});
  cases.push_back({"facets one by one after", grid(0.01f, 0, 0), 700});
  Soup odd = grid(0.5f, 0, 0);
  odd.add(Vector3f(-0.0f, -0.0f, 0.0f), Vector3f(0, -1, 0), Vector3f(1, 0, 0), Vector3f(0, 0, 1));
  odd.add(Vector3f(3, 3, 3), Vector3f(3, 3, 3.0000001f), Vector3f(4, 3, 3), Vector3f(0, 0, 1));
  odd.add(Vector3f(7, 7, 7), Vector3f(7, 7, 7), Vector3f(7, 8, 7), Vector3f(0, 0, 1));
  cases.push_back({"-0, collapsed facets", odd, 0});
  // A facet with two equal corners, whose points no other facet uses.
  Soup collapsed = grid(0.5f, 0, 0);
  collapsed.add(Vector3f(7, 7, 7), Vector3f(7, 7, 7), Vector3f(7, 8, 7), Vector3f(0, 0, 1));
  cases.push_back({"a collapsed facet alone", collapsed, 0});
  // The only corners closer than the tolerance lie on either side of zero.
  Soup across = grid(0.01f, 0, 0);
  across.add(Vector3f(-4e-7f, -1, 0), Vector3f(-1, -2, 0), Vector3f(-1, -1, 0), Vector3f(0, 0, 1));
  across.add(Vector3f(4e-7f, -1, 0), Vector3f(1, -1, 0), Vector3f(1, -2, 0), Vector3f(0, 0, 1));
  cases.push_back({"one pair of near corners on either side of zero", across, 0});
  cases.push_back({"-0, collapsed facets, then one by one", odd, 2});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const MeshKernel one = built(c.soup, false);
    const MeshKernel bulk = built(c.soup, true, c.after);
    EXPECT_EQ(difference(one, bulk), "");
    EXPECT_TRUE(neighboursConsistent(bulk));
  }
}

// The neighbours of a surface large enough to be linked by several threads, with edges that
// three and four facets share, are those of the rule: along each edge the first facet that
// lists it links with every later one (the last of them stays its neighbour) and each later
// one with the first; an edge of one facet links nothing.
TEST(MeshBuilder, NeighboursOfALargeSurfaceFollowTheFirstFacetOfEachEdge) {
  const int n = 170;
  std::vector<std::array<Vector3f, 3>> triangles;
  auto at = [](int i, int j) { return Vector3f(float(i), float(j), 0.0f); };
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j) {
      triangles.push_back({at(i, j), at(i + 1, j), at(i + 1, j + 1)});
      triangles.push_back({at(i, j), at(i + 1, j + 1), at(i, j + 1)});
      // Fins on some edges: three or four facets on one edge.
      if ((i * 7 + j) % 13 == 0) triangles.push_back({at(i, j), at(i + 1, j), Vector3f(float(i), float(j), 1.0f)});
      if ((i * 7 + j) % 39 == 0) triangles.push_back({at(i + 1, j), at(i, j), Vector3f(float(i), float(j), -1.0f)});
    }
  const MeshKernel k = meshtest::fromTriangles(triangles);
  const MeshFacetArray& facets = k.GetFacetArray();
  ASSERT_GT(facets.size(), 60000u);
  const unsigned long none = MeshFacet().neighbourIndices[0];
  std::vector<std::array<unsigned long, 3>> expected(facets.size(), {none, none, none});
  std::map<std::pair<unsigned long, unsigned long>, std::vector<std::pair<unsigned long, int>>> edges;
  for (unsigned long f = 0; f < facets.size(); ++f)
    for (int s = 0; s < 3; ++s) {
      const unsigned long a = facets[f].pointIndices[s], b = facets[f].pointIndices[(s + 1) % 3];
      edges[{std::min(a, b), std::max(a, b)}].emplace_back(f, s);
    }
  for (const auto& [edge, on] : edges)
    for (std::size_t m = 1; m < on.size(); ++m) {
      expected[on[0].first][on[0].second] = on[m].first;
      expected[on[m].first][on[m].second] = on[0].first;
    }
  for (unsigned long f = 0; f < facets.size(); ++f)
    for (int s = 0; s < 3; ++s) ASSERT_EQ(facets[f].neighbourIndices[s], expected[f][s]) << "facet " << f << " side " << s;
}

TEST(MeshBuilder, ThreeFacetsOnOneEdge) {
  const MeshKernel k = meshtest::fromTriangles({{Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(0, 1, 0)},
                                                {Vector3f(1, 0, 0), Vector3f(0, 0, 0), Vector3f(0, -1, 0)},
                                                {Vector3f(1, 0, 0), Vector3f(0, 0, 0), Vector3f(0, 0, 1)}});
  EXPECT_EQ(k.GetFacetArray()[0].neighbourIndices[0], 2u);
  EXPECT_EQ(k.GetFacetArray()[1].neighbourIndices[0], 0u);
  EXPECT_EQ(k.GetFacetArray()[2].neighbourIndices[0], 0u);
}

TEST(MeshKernel, AddFacetOneAtATime) {
  MeshKernel k;
  k.AddFacet(MeshGeomFacet(Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(0, 1, 0)));
  k.AddFacet(MeshGeomFacet(Vector3f(1, 0, 0), Vector3f(1, 1, 0), Vector3f(0, 1, 0)));
  EXPECT_EQ(k.CountPoints(), 4u);
  EXPECT_EQ(k.GetFacetArray()[0].neighbourIndices[1], 1u);
  EXPECT_EQ(k.GetFacetArray()[1].neighbourIndices[2], 0u);
  // A given normal against the corner order turns the facet.
  MeshGeomFacet down(Vector3f(5, 0, 0), Vector3f(6, 0, 0), Vector3f(5, 1, 0));
  down.SetNormal(Vector3f(0, 0, -1));
  k.AddFacet(down);
  EXPECT_EQ(k.GetFacetArray()[2].pointIndices[1], 6u);
  EXPECT_TRUE(neighboursConsistent(k));
}

TEST(MeshKernel, AddIndexFacetsDropsThoseOnFullEdges) {
  MeshKernel k = meshtest::fromTriangles({{Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(0, 1, 0)},
                                          {Vector3f(1, 0, 0), Vector3f(0, 0, 0), Vector3f(0, -1, 0)}});
  // Point indices: (0,0,0)=0, (1,0,0)=1, (0,1,0)=2, (0,-1,0)=3; the new point (1,1,0) is 4.
  // A shares 1-2 with facet 0 only; B would be a third facet on 0-1 and is dropped.
  std::vector<MeshFacet> add{MeshFacet(1, 4, 2), MeshFacet(0, 1, 4)};
  add[1].property = 77;
  const unsigned long count = k.AddFacets(add, {Vector3f(1, 1, 0)});
  EXPECT_EQ(count, 3u);
  EXPECT_TRUE(add[0].IsValid());
  EXPECT_EQ(add[0].property, 2u);
  EXPECT_FALSE(add[1].IsValid());
  EXPECT_EQ(add[1].property, 77u);
  EXPECT_EQ(k.GetFacetArray()[0].neighbourIndices[1], 2u);
  EXPECT_TRUE(neighboursConsistent(k));
}

TEST(MeshKernel, MergeKeepsOnlyUsedPointsAndNoStaleNeighbours) {
  MeshKernel k = meshtest::box();
  MeshPointArray points;
  points.push_back(MeshPoint(9, 9, 9));  // unused
  points.push_back(MeshPoint(0, 0, 5));
  points.push_back(MeshPoint(1, 0, 5));
  points.push_back(MeshPoint(0, 1, 5));
  points.push_back(MeshPoint(0, 0, 6));
  MeshFacetArray facets;
  // Three facets on the edge 1-2 with source neighbours that mean nothing here.
  facets.push_back(MeshFacet(1, 2, 3, 700, 701, 702));
  facets.push_back(MeshFacet(2, 1, 4, 703, 704, 705));
  facets.push_back(MeshFacet(2, 1, 3, 706, 707, 708));
  k.Merge(points, facets);
  EXPECT_EQ(k.CountPoints(), 12u);
  EXPECT_EQ(k.CountFacets(), 15u);
  for (const MeshFacet& f : k.GetFacetArray())
    for (unsigned long n : f.neighbourIndices) EXPECT_TRUE(n == InvalidIndex || n < k.CountFacets());
  MeshKernel same = k;
  same.Merge(same);
  EXPECT_EQ(same.CountFacets(), k.CountFacets());
  k.Merge(MeshPointArray(), facets);
  EXPECT_EQ(k.CountFacets(), 15u);
}

TEST(MeshKernel, SwapAndAdoptExchangeContent) {
  MeshKernel a = meshtest::box(), b = meshtest::box(2, 2, 2);
  const Viraz::BoundBox3<float> boxB = b.GetBoundBox();
  a.Swap(b);
  EXPECT_FLOAT_EQ(a.GetBoundBox().MaxX, boxB.MaxX);
  EXPECT_FLOAT_EQ(b.GetBoundBox().MaxX, 2.0f);  // b keeps its own box
  MeshPointArray points;
  MeshFacetArray facets;
  a.Adopt(points, facets, true);
  EXPECT_EQ(points.size(), 8u);
  EXPECT_EQ(a.CountFacets(), 0u);
}

TEST(MeshKernel, RemovalKeepsIndicesConsistent) {
  MeshKernel k = meshtest::box();
  // A repeated index removes the facet once and keeps the corners its neighbours use.
  k.DeleteFacets({3, 3, 5});
  EXPECT_EQ(k.CountFacets(), 10u);
  EXPECT_EQ(k.CountPoints(), 8u);
  for (const MeshFacet& f : k.GetFacetArray())
    for (unsigned long p : f.pointIndices) EXPECT_LT(p, k.CountPoints());
  for (const MeshPoint& p : k.GetPointArray()) EXPECT_GE(p.property, 1u);

  MeshKernel one = meshtest::fromTriangles({{Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(0, 1, 0)}});
  EXPECT_FALSE(one.DeleteFacet(1));
  EXPECT_TRUE(one.DeleteFacet(0));
  EXPECT_EQ(one.CountPoints(), 0u);

  MeshKernel two = meshtest::fromTriangles({{Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(0, 1, 0)},
                                            {Vector3f(1, 0, 0), Vector3f(1, 1, 0), Vector3f(0, 1, 0)}});
  EXPECT_TRUE(two.DeleteFacet(0));
  EXPECT_EQ(two.CountPoints(), 3u);
  EXPECT_EQ(two.GetFacetArray()[0].neighbourIndices[2], InvalidIndex);

  MeshKernel closed = meshtest::box();
  closed.DeletePoints({0});
  EXPECT_EQ(closed.CountPoints(), 7u);
  EXPECT_TRUE(closed.HasOpenEdges());
  EXPECT_TRUE(neighboursConsistent(closed));

  MeshKernel point = meshtest::box();
  EXPECT_FALSE(point.DeletePoint(8));
  // A position past the end, by index or by iterator, removes nothing and says so.
  EXPECT_FALSE(point.DeletePoint(MeshPointIterator(point, 8)));
  EXPECT_EQ(point.CountFacets(), 12u);
  EXPECT_TRUE(point.DeletePoint(6));
  EXPECT_EQ(point.CountPoints(), 7u);
  EXPECT_TRUE(neighboursConsistent(point));
}

// A degenerate facet names one point at two or three corners: deleting it erases that point
// once, and neither a point after it nor one past the end of the array.
TEST(MeshKernel, DeletingAFacetThatRepeatsAPointErasesItOnce) {
  const Vector3f q[3] = {Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(0, 1, 0)};
  const Vector3f p0(5, 5, 5), p1(6, 5, 5), loose(9, 9, 9);
  const struct {
    const char* name;
    std::vector<Vector3f> points;
    std::vector<MeshFacet> facets;
    unsigned long doomed;
    std::vector<Vector3f> kept;  // the points left, in order
  } cases[] = {
      {"repeated last point", {q[0], q[1], q[2], p0, p1}, {MeshFacet(0, 1, 2), MeshFacet(3, 4, 4)}, 1, {q[0], q[1], q[2]}},
      {"one point three times", {q[0], q[1], q[2], p0}, {MeshFacet(0, 1, 2), MeshFacet(3, 3, 3)}, 1, {q[0], q[1], q[2]}},
      {"a loose point after it", {p0, p1, loose, q[0], q[1], q[2]}, {MeshFacet(0, 1, 1), MeshFacet(3, 4, 5)}, 0,
       {loose, q[0], q[1], q[2]}},
  };
  for (const auto& c : cases) {
    MeshPointArray points;
    for (const Vector3f& v : c.points) points.push_back(MeshPoint(v));
    MeshFacetArray facets;
    for (const MeshFacet& f : c.facets) facets.push_back(f);
    MeshKernel k;
    k.Assign(points, facets, false);
    EXPECT_TRUE(k.DeleteFacet(c.doomed)) << c.name;
    ASSERT_EQ(k.CountFacets(), 1u) << c.name;
    ASSERT_EQ(k.CountPoints(), c.kept.size()) << c.name;
    for (std::size_t i = 0; i < c.kept.size(); ++i) EXPECT_EQ(Vector3f(k.GetPoint(i)), c.kept[i]) << c.name << " " << i;
    const MeshFacet& f = k.GetFacetArray()[0];
    for (int i = 0; i < 3; ++i) {
      ASSERT_LT(f.pointIndices[i], k.CountPoints()) << c.name;
      EXPECT_EQ(Vector3f(k.GetPoint(f.pointIndices[i])), q[i]) << c.name << " corner " << i;
    }
  }
}

TEST(MeshKernel, MeasuresOfSimpleMeshes) {
  const MeshKernel empty;
  EXPECT_EQ(empty.GetSurface(), 0.0f);
  EXPECT_EQ(empty.GetVolume(), 0.0f);
  EXPECT_EQ(empty.CountEdges(), 0u);
  EXPECT_FALSE(empty.HasOpenEdges());

  const MeshKernel one = meshtest::fromTriangles({{Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(0, 1, 0)}});
  EXPECT_FLOAT_EQ(one.GetSurface(), 0.5f);
  EXPECT_EQ(one.CountEdges(), 3u);
  EXPECT_TRUE(one.HasOpenEdges());
  EXPECT_EQ(one.GetVolume(), 0.0f);
  EXPECT_FLOAT_EQ(one.GetFacet(0).GetNormal().z, 1.0f);

  MeshKernel cube = meshtest::box(1, 2, 3);
  EXPECT_NEAR(cube.GetVolume(), 6.0f, 1e-5f);
  EXPECT_EQ(cube.CountEdges(), 18u);
  EXPECT_FALSE(cube.HasNonManifolds());
  EXPECT_FALSE(cube.HasSelfIntersections());
  std::vector<MeshGeomEdge> edges;
  cube.GetEdges(edges);
  EXPECT_EQ(edges.size(), 18u);
  const std::vector<Vector3f> normals = cube.CalcVertexNormals();
  EXPECT_EQ(normals.size(), 8u);

  Viraz::Matrix4D move;
  move.move(Viraz::Vector3f(1, 2, 3));
  cube.Transform(move);
  EXPECT_FLOAT_EQ(cube.GetBoundBox().MinZ, 3.0f);
  EXPECT_NEAR(cube.GetVolume(), 6.0f, 1e-4f);
}

TEST(MeshKernel, VolumeOfAMeshFarFromTheOrigin) {
  // The same solids near the origin and thousands of units away from it: the enclosed volume
  // does not depend on where the mesh lies.
  const Vector3f places[] = {Vector3f(1000.5f, -2000.25f, 3000.0f), Vector3f(-25000.0f, 12500.0f, 4096.5f)};
  const MeshKernel nearBox = meshtest::box(1, 2, 3), nearSphere = meshtest::sphere(3, 20.0f);
  for (const Vector3f& o : places) {
    EXPECT_NEAR(meshtest::box(1, 2, 3, o).GetVolume(), 6.0f, 1e-4f) << o.x;
    EXPECT_NEAR(meshtest::sphere(3, 20.0f, o).GetVolume(), nearSphere.GetVolume(), 1e-3f * nearSphere.GetVolume())
        << o.x;
  }
  EXPECT_NEAR(nearBox.GetVolume(), 6.0f, 1e-5f);
}

TEST(MeshKernel, AreaOfAMeshOfManyFacets) {
  // A fine grid and a fine sphere: the area of the whole mesh and of a list of its facets is
  // the sum of the facets' areas, whatever their number.
  const MeshKernel meshes[] = {meshtest::plane(300, 0.01f), meshtest::sphere(7)};
  for (const MeshKernel& k : meshes) {
    std::vector<unsigned long> all(k.CountFacets());
    double sum = 0.0;
    for (unsigned long i = 0; i < k.CountFacets(); ++i) {
      all[i] = i;
      sum += k.GetFacet(i).Area();
    }
    ASSERT_GT(k.CountFacets(), 100000u);
    EXPECT_NEAR(k.GetSurface(), sum, 1e-6 * sum);
    EXPECT_NEAR(k.GetSurface(all), sum, 1e-6 * sum);
  }
}

TEST(MeshKernel, IteratorsAndTraversals) {
  const MeshKernel k = meshtest::plane(3);
  MeshFacetIterator it(k);
  Viraz::Matrix4D tiny;
  tiny[0][3] = 0.00005;
  it.SetTransformation(tiny);
  EXPECT_EQ(it.Dereference().points[0].x, k.GetPoint(k.GetFacetArray()[0].pointIndices[0]).x);
  it.MoveTo(k.CountFacets());
  EXPECT_TRUE(it.AtEnd());

  class Counter : public MeshFacetVisitor {
   public:
    bool Visit(const MeshFacet&, const MeshFacet&, unsigned long, unsigned long level) override {
      maxLevel = std::max(maxLevel, level);
      return true;
    }
    unsigned long maxLevel = 0;
  } counter;
  k.GetFacetArray().ResetFlag(MeshFacet::Visited);
  EXPECT_EQ(k.VisitNeighbourFacets(counter, 0), k.CountFacets() - 1);
  k.GetFacetArray().ResetFlag(MeshFacet::Visited);
  k.GetFacetArray()[1].SetFlag(MeshFacet::Visited);  // a fence
  std::vector<unsigned long> plane;
  MeshPlaneVisitor visitor(k, 4, 0.001f, plane);
  k.GetFacetArray().ResetFlag(MeshFacet::Visited);
  EXPECT_EQ(k.VisitNeighbourFacets(visitor, 4), k.CountFacets() - 1);
  EXPECT_EQ(plane.size(), k.CountFacets() - 1);

  class Stop : public MeshFacetVisitor {
   public:
    bool Visit(const MeshFacet&, const MeshFacet&, unsigned long, unsigned long) override { return false; }
  } stop;
  k.GetFacetArray().ResetFlag(MeshFacet::Visited);
  EXPECT_EQ(k.VisitNeighbourFacets(stop, 0), 1u);
  // Two facets touching at one corner: reached over corners, not over edges.
  const MeshKernel corner = meshtest::fromTriangles({{Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(0, 1, 0)},
                                                     {Vector3f(0, 0, 0), Vector3f(-1, 0, 0), Vector3f(0, -1, 0)}});
  corner.GetFacetArray().ResetFlag(MeshFacet::Visited);
  EXPECT_EQ(corner.VisitNeighbourFacets(counter, 0), 0u);
  corner.GetFacetArray().ResetFlag(MeshFacet::Visited);
  EXPECT_EQ(corner.VisitNeighbourFacetsOverCorners(counter, 0), 1u);
  class Points : public MeshPointVisitor {
   public:
    bool Visit(const MeshPoint&, const MeshPoint&, unsigned long, unsigned long) override { return true; }
  } points;
  corner.GetPointArray().ResetFlag(MeshPoint::Visited);
  EXPECT_EQ(corner.VisitNeighbourPoints(points, 0), 4u);
}

TEST(MeshKernelStream, RoundTripInBothByteOrders) {
  const MeshKernel cube = meshtest::box(1, 2, 3);
  std::stringstream stream;
  cube.Write(stream);
  const std::string bytes = stream.str();
  ASSERT_EQ(bytes.size(), 296u + 12u * 8 + 24u * 12);
  MeshKernel back;
  std::stringstream in(bytes);
  back.Read(in);
  ASSERT_EQ(back.CountFacets(), 12u);
  for (unsigned long i = 0; i < 12; ++i)
    for (int k = 0; k < 3; ++k) {
      EXPECT_EQ(back.GetFacetArray()[i].pointIndices[k], cube.GetFacetArray()[i].pointIndices[k]);
      EXPECT_EQ(back.GetFacetArray()[i].neighbourIndices[k], cube.GetFacetArray()[i].neighbourIndices[k]);
    }
  EXPECT_FLOAT_EQ(back.GetBoundBox().MaxZ, 3.0f);

  // Every 32-bit value byte-swapped, the header text unchanged.
  std::string big = bytes;
  auto swap4 = [&](size_t at) { std::swap(big[at], big[at + 3]), std::swap(big[at + 1], big[at + 2]); };
  swap4(0);
  swap4(4);
  for (size_t at = 264; at < big.size(); at += 4) swap4(at);
  MeshKernel fromBig;
  std::stringstream bigIn(big);
  fromBig.Read(bigIn);
  EXPECT_EQ(fromBig.CountFacets(), 12u);
  EXPECT_EQ(fromBig.GetPoint(6).z, cube.GetPoint(6).z);

  std::stringstream empty;
  MeshKernel().Write(empty);
  EXPECT_EQ(empty.str().size(), 296u);
}

TEST(MeshKernelStream, HostileStreamsLeaveTheKernelAlone) {
  const MeshKernel cube = meshtest::box();
  std::stringstream stream;
  cube.Write(stream);
  const std::string good = stream.str();
  auto attempt = [&](const std::string& bytes) {
    MeshKernel k = meshtest::box(5, 5, 5);
    std::stringstream in(bytes);
    bool threw = false;
    try {
      k.Read(in);
    } catch (const Viraz::ExceptionHandler& e) {
      threw = std::string(e.what()) == "Reading from stream failed";
    }
    EXPECT_EQ(k.CountFacets(), 12u);
    EXPECT_FLOAT_EQ(k.GetBoundBox().MaxX, 5.0f);
    return threw;
  };
  std::string counts = good;
  const std::uint32_t huge = 0x40000000u;
  std::memcpy(&counts[264], &huge, 4);  // a point count the stream cannot hold
  EXPECT_TRUE(attempt(counts));
  EXPECT_TRUE(attempt(good.substr(0, good.size() - 30)));
  std::string index = good;
  const std::uint32_t far = 99;
  std::memcpy(&index[272 + 12 * 8], &far, 4);  // first facet's first corner out of range
  EXPECT_TRUE(attempt(index));
  std::string version = good;
  version[4] = 7;
  EXPECT_TRUE(attempt(version));
  // The raw older layout: counts, records, box; counts beyond the stream are refused.
  std::string legacy(32 + 24 * 3 + 64, '\0');
  const std::uint32_t three = 3, one = 1;
  std::memcpy(&legacy[0], &three, 4);
  std::memcpy(&legacy[4], &one, 4);
  for (int i = 0; i < 3; ++i) {
    const float xyz[3] = {float(i == 1), float(i == 2), 0};
    std::memcpy(&legacy[8 + 24 * i], xyz, 12);
  }
  const std::uint64_t corners[6] = {0, 1, 2, ~0ull, ~0ull, ~0ull};
  std::memcpy(&legacy[8 + 72 + 16], corners, 48);
  MeshKernel fromLegacy;
  std::stringstream legacyIn(legacy);
  fromLegacy.Read(legacyIn);
  EXPECT_EQ(fromLegacy.CountFacets(), 1u);
  EXPECT_FLOAT_EQ(fromLegacy.GetBoundBox().MaxX, 1.0f);
  std::string legacyHuge = legacy;
  std::memcpy(&legacyHuge[0], &huge, 4);
  EXPECT_TRUE(attempt(legacyHuge));
}

// The chunks of a bulk pass cover every item once, whatever the split; what one chunk throws
// reaches the caller after the others have run, instead of ending the process.
TEST(MeshBuilder, BulkChunksCoverEachItemOnceAndHandOnWhatTheyThrow) {
  for (std::size_t n : {std::size_t(0), std::size_t(5), std::size_t(100003)})
    for (std::size_t parts : {std::size_t(1), std::size_t(3), std::size_t(8)}) {
      std::vector<std::atomic<int>> seen(n);
      MeshCore::ParallelChunks(n, parts, [&](std::size_t, std::size_t from, std::size_t to) {
        for (std::size_t i = from; i < to; ++i) ++seen[i];
      });
      for (std::size_t i = 0; i < n; ++i) ASSERT_EQ(seen[i].load(), 1) << n << " items in " << parts << ", item " << i;
    }
  std::atomic<int> ran{0};
  EXPECT_THROW(MeshCore::ParallelChunks(1000, 4,
                                        [&](std::size_t part, std::size_t, std::size_t) {
                                          ++ran;
                                          if (part == 2) throw std::bad_alloc();
                                        }),
               std::bad_alloc);
  EXPECT_EQ(ran.load(), 4);
}
