#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <limits>
#include <random>
#include <set>
#include <sstream>

#include "AlgoTestSupport.h"
#include "MeshCore/MeshAlgorithm.h"
#include "MeshCore/MeshDefinitions.h"
#include "MeshCore/MeshEigensystem.h"
#include "MeshCore/MeshEvalDegeneration.h"
#include "MeshCore/MeshEvalDuplicates.h"
#include "MeshCore/MeshEvalFolds.h"
#include "MeshCore/MeshEvalNeighbourhood.h"
#include "MeshCore/MeshEvalOrientation.h"
#include "MeshCore/MeshEvalSelfIntersection.h"
#include "MeshCore/MeshEvalTopology.h"
#include "MeshCore/MeshEvaluation.h"
#include "MeshCore/MeshInfo.h"
#include "MeshCore/MeshKernel.h"
#include "MeshCore/MeshOutput.h"
#include "MeshCore/MeshRefTables.h"
#include "MeshTestSupport.h"
#include "PythonPeer.h"

using namespace MeshCore;
using Vector3f = Viraz::Vector3<float>;

namespace {

// A kernel from raw arrays, neighbours as given.
MeshKernel raw(const std::vector<Vector3f>& points, const std::vector<MeshFacet>& facets) {
  MeshPointArray p;
  for (const Vector3f& v : points) p.push_back(MeshPoint(v));
  MeshFacetArray f;
  f.assign(facets.begin(), facets.end());
  MeshKernel k;
  k.Assign(p, f, false);
  return k;
}

// The closed box as a file holds it, with one more facet on the edge from corner a to corner b
// of its first facet (over the extra points, the first of them numbered `extra`): the facets
// unlinked, then linked as a reader links them.
MeshKernel boxWithFacetOnAnEdge(const std::function<MeshFacet(unsigned long a, unsigned long b, unsigned long extra)>& facet,
                                const std::vector<Vector3f>& extraPoints = {}) {
  const MeshKernel box = meshtest::box();
  MeshPointArray points = box.GetPointArray();
  MeshFacetArray facets;
  for (const MeshFacet& f : box.GetFacetArray())
    facets.push_back(MeshFacet(f.pointIndices[0], f.pointIndices[1], f.pointIndices[2]));
  const unsigned long extra = points.size();
  for (const Vector3f& p : extraPoints) points.push_back(MeshPoint(p));
  facets.push_back(facet(facets[0].pointIndices[0], facets[0].pointIndices[1], extra));
  MeshKernel k;
  k.Adopt(points, facets, false);
  k.RebuildNeighbours();
  return k;
}

// A strip of n facets along x; the listed facets are reversed.
MeshKernel strip(int n, const std::vector<int>& reversed) {
  std::vector<Vector3f> points;
  for (int i = 0; i <= n / 2 + 1; ++i) {
    points.emplace_back(float(i), 0, 0);
    points.emplace_back(float(i), 1, 0);
  }
  std::vector<MeshFacet> facets;
  for (int k = 0; k < n; ++k) {
    const unsigned long i = k / 2;
    MeshFacet f = k % 2 == 0 ? MeshFacet(2 * i, 2 * i + 2, 2 * i + 1) : MeshFacet(2 * i + 1, 2 * i + 2, 2 * i + 3);
    if (std::find(reversed.begin(), reversed.end(), k) != reversed.end()) std::swap(f.pointIndices[1], f.pointIndices[2]);
    facets.push_back(f);
  }
  MeshKernel kernel = raw(points, facets);
  kernel.RebuildNeighbours();
  return kernel;
}

}  // namespace

TEST(MeshValidity, InvalidNaNAndRangeChecksWithTheirRepairs) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  MeshKernel k = raw({Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(0, 1, 0), Vector3f(0, 0, nan)},
                     {MeshFacet(0, 1, 2), MeshFacet(0, 2, 3)});
  k.RebuildNeighbours();
  EXPECT_FALSE(MeshEvalNaNPoints(k).Evaluate());
  EXPECT_EQ(MeshEvalNaNPoints(k).GetIndices(), std::vector<unsigned long>{3});
  MeshFixNaNPoints(k).Fixup();
  EXPECT_EQ(k.CountFacets(), 1u);
  EXPECT_TRUE(MeshEvalNaNPoints(k).Evaluate());

  // Neighbour and point indices out of range: the repairs now act.
  MeshKernel bad = raw({Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(0, 1, 0), Vector3f(1, 1, 0)},
                       {MeshFacet(0, 1, 2, 5, InvalidIndex, 2), MeshFacet(1, 3, 2), MeshFacet(1, 3, 9)});
  EXPECT_FALSE(MeshEvalRangeFacet(bad).Evaluate());
  EXPECT_EQ(MeshEvalRangeFacet(bad).GetIndices(), std::vector<unsigned long>{0});
  EXPECT_TRUE(MeshFixRangeFacet(bad).Fixup());
  EXPECT_TRUE(MeshEvalRangeFacet(bad).Evaluate());
  EXPECT_EQ(bad.GetFacetArray()[0].neighbourIndices[2], 2u);
  EXPECT_EQ(MeshEvalRangePoint(bad).GetIndices(), std::vector<unsigned long>{2});
  EXPECT_TRUE(MeshFixRangePoint(bad).Fixup());
  EXPECT_TRUE(MeshEvalRangePoint(bad).Evaluate());
  EXPECT_EQ(bad.CountFacets(), 2u);

  MeshKernel flagged = meshtest::box();
  flagged.GetFacetArray()[3].SetInvalid();
  EXPECT_FALSE(MeshEvalInvalids(flagged).Evaluate());
  EXPECT_EQ(MeshEvalInvalids(flagged).GetIndices(), std::vector<unsigned long>{3});
  MeshFixInvalids(flagged).Fixup();
  EXPECT_EQ(flagged.CountFacets(), 11u);
}

TEST(MeshValidity, CorruptedFacetsGoAndThinOnesStay) {
  MeshKernel k = raw({Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(0, 1, 0), Vector3f(0.00005f, 0, 0),
                      Vector3f(0, 2, 0)},
                     {MeshFacet(0, 0, 1), MeshFacet(1, 1, 2), MeshFacet(0, 3, 4), MeshFacet(0, 1, 2)});
  k.RebuildNeighbours();
  EXPECT_EQ(MeshEvalCorruptedFacets(k).GetIndices(), (std::vector<unsigned long>{0, 1}));
  MeshFixCorruptedFacets(k).Fixup();
  EXPECT_TRUE(MeshEvalCorruptedFacets(k).Evaluate());
  EXPECT_EQ(k.CountFacets(), 2u);  // the thin but proper facet stays

  // A facet naming a corner of a closed box twice, on one of its edges, as a file can hold it:
  // that edge holds four facets and none is linked across it. Once the facet is gone the box is
  // closed again.
  for (int at = 0; at < 3; ++at) {
    MeshKernel box = boxWithFacetOnAnEdge([&](unsigned long a, unsigned long b, unsigned long) {
      const unsigned long corners[3][3] = {{a, a, b}, {b, a, a}, {a, b, a}};
      return MeshFacet(corners[at][0], corners[at][1], corners[at][2]);
    });
    MeshFixCorruptedFacets(box).Fixup();
    EXPECT_EQ(box.CountFacets(), 12u) << at;
    EXPECT_TRUE(algotest::closedAndOriented(box)) << at;
  }
}

TEST(MeshDuplicates, PointsFacetsAndInternalFacets) {
  MeshKernel k = raw({Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(0, 1, 0), Vector3f(1e-7f, 0, 0), Vector3f(7, 7, 7)},
                     {MeshFacet(0, 1, 2), MeshFacet(3, 2, 1), MeshFacet(2, 1, 0)});
  EXPECT_FALSE(MeshEvalDuplicatePoints(k).Evaluate());
  EXPECT_EQ(MeshEvalDuplicatePoints(k).GetIndices().size(), 1u);
  MeshEvalInternalFacets internal(k);
  EXPECT_FALSE(internal.Evaluate());
  EXPECT_EQ(internal.GetIndices(), (std::vector<unsigned long>{0, 2}));
  MeshFixDuplicatePoints(k).Fixup();
  EXPECT_EQ(k.CountPoints(), 3u);  // the duplicate merged, the unused point gone
  EXPECT_FALSE(MeshEvalDuplicateFacets(k).Evaluate());
  MeshFixDuplicateFacets(k).Fixup();
  EXPECT_EQ(k.CountFacets(), 1u);
  EXPECT_TRUE(MeshEvalDuplicateFacets(k).Evaluate());
}

// A cloud of a thousand places in a slab thirty tolerances thin in x, six copies of each place
// in no particular order, joined by facets three points at a time; with `zeroPlane` the places
// lie on z = 0, three copies of each at z = -0 (as a mirror image puts them).
namespace {
MeshKernel toleranceCloud(unsigned int seed, bool zeroPlane, std::vector<Vector3f>& places) {
  const float d = MeshDefinitions::_fMinPointDistanceD1;
  std::mt19937 random(seed);
  auto uniform = [&](float hi) { return hi * static_cast<float>(random() % 1000003) / 1000003.0f; };
  places.assign(1000, Vector3f());
  for (Vector3f& p : places) p = Vector3f(uniform(30 * d), uniform(1000), zeroPlane ? 0.0f : uniform(1000));
  std::vector<Vector3f> points;
  for (const Vector3f& p : places) {
    points.insert(points.end(), 3, p);
    points.insert(points.end(), 3, zeroPlane ? Vector3f(p.x, p.y, -0.0f) : p);
  }
  for (size_t i = points.size(); i > 1; --i) std::swap(points[i - 1], points[random() % i]);
  std::vector<MeshFacet> facets;
  for (unsigned long i = 0; i + 2 < points.size(); i += 3) facets.emplace_back(i, i + 1, i + 2);
  return raw(points, facets);
}
}  // namespace

// Places closer than the tolerance in x are ordered by y, places farther apart by x, so the
// tolerant order goes round in circles; still every copy merges with the others of its place,
// and the duplicate check finds none afterwards. (Sorted by the tolerant order alone, copies
// fell apart in some clouds.) 0 and -0 are one place.
TEST(MeshDuplicates, CopiesOfOnePlaceMergeWhereTheToleranceGoesRound) {
  for (const bool zeroPlane : {false, true})
    for (unsigned int seed = 0; seed < 50; ++seed) {
      std::vector<Vector3f> places;
      MeshKernel k = toleranceCloud(seed, zeroPlane, places);
      MeshFixDuplicatePoints(k).Fixup();
      std::set<std::array<float, 3>> kept;
      for (const MeshPoint& p : k.GetPointArray()) kept.insert({p.x, p.y, p.z});
      EXPECT_EQ(kept.size(), places.size()) << "seed " << seed << (zeroPlane ? " on z = 0" : "");
      EXPECT_EQ(k.CountPoints(), places.size()) << "seed " << seed << (zeroPlane ? " on z = 0" : "")
                                                 << ": copies of one place left apart";
      EXPECT_TRUE(MeshEvalDuplicatePoints(k).Evaluate()) << "seed " << seed << (zeroPlane ? " on z = 0" : "");
    }
}

// Two points within the tolerance with a third between them in the tolerant order: p1 lies
// 0.6 tolerances from p0 in x, p2 1.2 tolerances from p0 in x and 5 below both in y, so p0 goes
// before p2 (by x) and p2 before p1 (by y). Sorted by that order the two copies were not next
// to each other, and neither the check nor the repair found them. A chain of points each within
// the tolerance of the next merges the second into the first, not the third, which is too far
// from the first.
TEST(MeshDuplicates, CopiesApartInTheTolerantOrderAreFound) {
  const float d = MeshDefinitions::_fMinPointDistanceD1;
  MeshKernel k = raw({Vector3f(0, 0, 0), Vector3f(0.6f * d, 0, 0), Vector3f(1.2f * d, -5 * d, 0)},
                     {MeshFacet(0, 1, 2)});
  EXPECT_FALSE(MeshEvalDuplicatePoints(k).Evaluate());
  EXPECT_EQ(MeshEvalDuplicatePoints(k).GetIndices(), (std::vector<unsigned long>{1}));
  MeshFixDuplicatePoints(k).Fixup();
  ASSERT_EQ(k.CountPoints(), 2u);
  EXPECT_EQ(k.GetPoint(0).x, 0.0f);
  EXPECT_EQ(k.GetPoint(1).x, 1.2f * d);

  MeshKernel chain = raw({Vector3f(0, 0, 0), Vector3f(0.6f * d, 0, 0), Vector3f(1.2f * d, 0, 0)}, {MeshFacet(0, 1, 2)});
  EXPECT_EQ(MeshEvalDuplicatePoints(chain).GetIndices(), (std::vector<unsigned long>{1}));
  MeshFixDuplicatePoints(chain).Fixup();
  ASSERT_EQ(chain.CountPoints(), 2u);
  EXPECT_EQ(chain.GetPoint(0).x, 0.0f);
  EXPECT_EQ(chain.GetPoint(1).x, 1.2f * d);
}

// The repaired surface as meshio reads it from our binary PLY file: the copy 0.6 tolerances from
// the first point, which the point 1.2 tolerances along and 5 below sat between in the tolerant
// order, is merged, no two points meshio finds lie within the tolerance (every coordinate's
// difference below it), and every triangle keeps a positive area.
TEST(MeshDuplicates, TheRepairedSurfaceReadByMeshioHoldsNoCopies) {
  if (!PythonPeer::usable(KORVAN_PYTHON3, "meshio")) GTEST_SKIP() << "meshio is not installed";
  const float d = MeshDefinitions::_fMinPointDistanceD1;
  MeshKernel k = raw({Vector3f(0, 0, 0), Vector3f(0.6f * d, 0, 0), Vector3f(1.2f * d, -5 * d, 0), Vector3f(10, 0, 0),
                      Vector3f(10, 10, 0), Vector3f(10, -10, 0), Vector3f(20, 0, 0)},
                     {MeshFacet(0, 3, 4), MeshFacet(1, 5, 3), MeshFacet(2, 6, 4)});
  MeshFixDuplicatePoints(k).Fixup();
  const std::string dir = meshtest::scratch();
  ASSERT_TRUE(MeshOutput(k).SaveAny((dir + "/repaired.ply").c_str(), MeshIO::BinaryPLY));
  const std::string script =
      "import sys, itertools, numpy, meshio\n"
      "m = meshio.read(sys.argv[1])\n"
      "p = numpy.array(m.points, dtype=float)\n"
      "t = [c for b in m.cells if b.type == 'triangle' for c in b.data]\n"
      "near = min(max(abs(a - b)) for a, b in itertools.combinations(p, 2))\n"
      "area = [numpy.linalg.norm(numpy.cross(p[c[1]] - p[c[0]], p[c[2]] - p[c[0]])) / 2 for c in t]\n"
      "print(len(p), len(t), repr(near / float(sys.argv[2])), repr(min(area)))\n";
  std::string output;
  ASSERT_EQ(meshtest::runPython(dir, script, output, {dir + "/repaired.ply", std::to_string(double(d))}), 0) << output;
  std::istringstream in(output);
  long points = 0, triangles = 0;
  double nearest = 0, smallestArea = 0;
  in >> points >> triangles >> nearest >> smallestArea;
  ASSERT_FALSE(in.fail()) << output;
  EXPECT_EQ(points, 6);
  EXPECT_EQ(triangles, 3);
  EXPECT_GE(nearest, 1.0) << output;  // the nearest pair: the first point and the one 5 below
  EXPECT_GT(smallestArea, 40.0) << output;
}

// Clouds of points spaced at about the tolerance along a line, their y or z a few tolerances
// apart, some with a NaN or an infinite coordinate, some at the place of another, joined by facets three points at a time, at
// the default tolerance, at a coarse one and at none (0: points of one x are equal): the check says whether any two points are equal
// (all differences below the tolerance, a NaN one counting as below), each copy the repair
// merges lies within the tolerance of the point it merges into, and no two points it keeps are
// equal.
TEST(MeshDuplicates, EveryPairWithinTheToleranceIsFoundAndNoOtherMerged) {
  struct Restored {
    const float saved = MeshDefinitions::_fMinPointDistanceD1;
    ~Restored() { MeshDefinitions::_fMinPointDistanceD1 = saved; }
  } restored;
  const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
  for (const float d : {restored.saved, 0.25f, 0.0f}) {
    MeshDefinitions::_fMinPointDistanceD1 = d;
    for (unsigned int seed = 0; seed < 300; ++seed) {
      SCOPED_TRACE("tolerance " + std::to_string(d) + ", seed " + std::to_string(seed));
      std::mt19937 random(seed);
      const int n = 3 * (6 + int(random() % 40));
      std::vector<Vector3f> points(n);
      for (int i = 0; i < n; ++i) {
        const float along = (0.3f + 0.9f * float(random() % 1000) / 1000.0f) * (d > 0 ? d : 0.1f);
        points[i] = Vector3f(1.0f + float(i) * along, float(random() % 9) * 0.7f * d, float(random() % 3) * 0.8f * d);
        if (random() % 40 == 0)
          points[i][static_cast<unsigned short>(random() % 3)] =
              std::copysign(random() % 2 ? nan : inf, random() % 2 ? 1.0f : -1.0f);
        if (i > 0 && random() % 8 == 0) points[i] = points[random() % i];  // a copy of the same place
      }
      for (size_t i = points.size(); i > 1; --i) std::swap(points[i - 1], points[random() % i]);
      std::vector<MeshFacet> facets;
      for (unsigned long i = 0; i + 2 < points.size(); i += 3) facets.emplace_back(i, i + 1, i + 2);
      MeshKernel k = raw(points, facets);
      const auto equal = [](const MeshPoint& a, const MeshPoint& b) { return !Vertex_Less()(&a, &b) && !Vertex_Less()(&b, &a); };
      bool anyEqual = false;
      for (int i = 0; i < n && !anyEqual; ++i)
        for (int j = i + 1; j < n && !anyEqual; ++j) anyEqual = equal(k.GetPoint(i), k.GetPoint(j));
      EXPECT_EQ(MeshEvalDuplicatePoints(k).Evaluate(), !anyEqual);
      const std::vector<unsigned long> copies = MeshEvalDuplicatePoints(k).GetIndices();
      MeshFixDuplicatePoints(k).Fixup();
      EXPECT_EQ(k.CountPoints(), points.size() - copies.size());
      ASSERT_EQ(k.CountFacets(), facets.size());
      for (unsigned long f = 0; f < facets.size(); ++f)
        for (int c = 0; c < 3; ++c) {
          const MeshPoint before(points[facets[f].pointIndices[c]]);
          EXPECT_TRUE(equal(before, k.GetPoint(k.GetFacetArray()[f].pointIndices[c]))) << "facet " << f << " corner " << c;
        }
      for (unsigned long i = 0; i < k.CountPoints(); ++i)
        for (unsigned long j = i + 1; j < k.CountPoints(); ++j)
          EXPECT_FALSE(equal(k.GetPoint(i), k.GetPoint(j))) << "points " << i << " and " << j << " kept";
      EXPECT_TRUE(MeshEvalDuplicatePoints(k).Evaluate());
    }
  }
}

TEST(MeshDegeneration, RepairsAndEdgeCollapse) {
  // A needle in the middle of a strip: its long edge has a neighbour, so the edge is swapped.
  MeshKernel k = meshtest::fromTriangles({{Vector3f(0, 0, 0), Vector3f(2, 0, 0), Vector3f(1, 1e-7f, 0)},
                                          {Vector3f(2, 0, 0), Vector3f(0, 0, 0), Vector3f(1, -1, 0)}});
  EXPECT_FALSE(MeshEvalDegeneratedFacets(k).Evaluate());
  MeshFixDegeneratedFacets(k).Fixup();
  EXPECT_TRUE(MeshEvalNeighbourhood(k).Evaluate());
  EXPECT_EQ(MeshEvalDegeneratedFacets(k).CountEdgeTooSmall(10.0f), 3u * k.CountFacets());

  EXPECT_TRUE(MeshEvalDeformedFacets(meshtest::plane(4)).Evaluate());  // right isosceles facets
  // A flat rhombus split along its long diagonal: the obtuse corners make the swap worth it.
  MeshKernel rhombus = meshtest::fromTriangles({{Vector3f(0, 0, 0), Vector3f(4, 0, 0), Vector3f(2, 0.5f, 0)},
                                                {Vector3f(4, 0, 0), Vector3f(0, 0, 0), Vector3f(2, -0.5f, 0)}});
  EXPECT_EQ(MeshEvalDeformedFacets(rhombus).GetIndices(), (std::vector<unsigned long>{0, 1}));
  MeshFixDeformedFacets(rhombus, 0.1f).Fixup();
  EXPECT_TRUE(MeshEvalNeighbourhood(rhombus).Evaluate());
  for (const MeshFacet& f : rhombus.GetFacetArray()) {
    EXPECT_TRUE(f.HasPoint(2));  // both facets hold the short diagonal now
    EXPECT_TRUE(f.HasPoint(3));
  }

  // A box with one edge far shorter than the rest collapses it.
  MeshKernel thin = meshtest::box(1, 1, 0.001f);
  const unsigned long removed = MeshFixDegeneratedFacets(thin).RemoveEdgeTooSmall(0.01f, 0.0f);
  EXPECT_GT(removed, 0u);
  EXPECT_TRUE(MeshEvalNeighbourhood(thin).Evaluate());

  // A facet without area along an edge of a closed box, as a file can hold it: that edge holds
  // three facets and none is linked across it. Once the facet is gone the box is closed again.
  for (int kind = 0; kind < 2; ++kind) {
    const Vector3f a = meshtest::box().GetPoint(meshtest::box().GetFacetArray()[0].pointIndices[0]);
    const Vector3f b = meshtest::box().GetPoint(meshtest::box().GetFacetArray()[0].pointIndices[1]);
    MeshKernel box = boxWithFacetOnAnEdge(
        [&](unsigned long p, unsigned long q, unsigned long extra) {
          return kind == 0 ? MeshFacet(p, q, extra) : MeshFacet(p, q, p);  // through the middle, or back
        },
        {(a + b) * 0.5f});
    MeshFixDegeneratedFacets(box).Fixup();
    EXPECT_EQ(box.CountFacets(), 12u) << kind;
    EXPECT_TRUE(algotest::closedAndOriented(box)) << kind;
  }
}

TEST(MeshDegeneration, CornersOfTwoPointsAtOnePlaceBecomeOnePoint) {
  // A closed sphere and an open grid in which a point is moved onto a neighbour of its edge, or
  // within the point tolerance of it: the two facets of that edge go, the two points become one,
  // and the surface stays as closed (or as open) as it was, its neighbours matching its edges.
  struct Case {
    const char* name;
    MeshKernel mesh;
    Vector3f offset;
  };
  Case cases[] = {{"sphere, same place", meshtest::sphere(2), Vector3f()},
                  {"sphere, within the tolerance", meshtest::sphere(2), Vector3f(0, 0, 3e-7f)},
                  {"grid", meshtest::plane(4), Vector3f(2e-7f, 0, 0)}};
  const std::string dir = meshtest::scratch();
  for (Case& c : cases) {
    MeshKernel& k = c.mesh;
    // An edge between two inner points (as many neighbour points as facets).
    const MeshRefPointToPoints pointToPoints(k);
    const MeshRefPointToFacets pointToFacets(k);
    auto inner = [&](unsigned long p) { return pointToPoints[p].size() == pointToFacets[p].size(); };
    unsigned long a = InvalidIndex, b = InvalidIndex;
    for (const MeshFacet& f : k.GetFacetArray())
      if (a == InvalidIndex && inner(f.pointIndices[0]) && inner(f.pointIndices[1])) {
        a = f.pointIndices[0];
        b = f.pointIndices[1];
      }
    ASSERT_NE(a, InvalidIndex) << c.name;
    MeshPoint moved = k.GetPoint(b);
    const Vector3f target = Vector3f(k.GetPoint(a)) + c.offset;
    moved.Set(target.x, target.y, target.z);
    k.SetPoint(b, moved);
    const unsigned long facets = k.CountFacets(), points = k.CountPoints(), border = MeshAlgorithm(k).CountBorderEdges();
    const float volume = k.GetVolume();
    ASSERT_EQ(MeshEvalDegeneratedFacets(k).GetIndices().size(), 2u) << c.name;

    EXPECT_TRUE(MeshFixDegeneratedFacets(k).Fixup());
    EXPECT_TRUE(MeshEvalDegeneratedFacets(k).Evaluate()) << c.name;
    EXPECT_EQ(k.CountFacets(), facets - 2) << c.name;
    EXPECT_EQ(k.CountPoints(), points - 1) << c.name;
    EXPECT_TRUE(MeshEvalNeighbourhood(k).Evaluate()) << c.name;
    EXPECT_TRUE(MeshEvalOrientation(k).Evaluate()) << c.name;
    EXPECT_TRUE(MeshEvalTopology(k).Evaluate()) << c.name;
    EXPECT_EQ(MeshAlgorithm(k).CountBorderEdges(), border) << c.name;
    EXPECT_NEAR(k.GetVolume(), volume, 1e-6f) << c.name;
    if (border == 0) algotest::expectClosedEverywhere(k, dir, "sphere");
  }
}

// A facet without area whose neighbour across its long edge is a copy of it (the same corners
// in the same or the other order, as a file that holds a facet twice gives it) cannot be swapped
// with that neighbour: the repair leaves every facet with three corners of its own and every
// neighbour entry naming another facet of the mesh.
TEST(MeshDegeneration, ANeedleLinkedToACopyOfItselfIsNotSwappedWithIt) {
  const Vector3f a(2, 0, 0), b(0, 0, 0), m(1, 0, 0);
  const Vector3f p(2, 0, 0), q(0, 2, 0), r(1, 1, 0);
  const struct {
    const char* name;
    std::vector<std::array<Vector3f, 3>> triangles;
  } cases[] = {
      {"copy", {{a, b, m}, {a, b, m}}},
      {"reversed copy", {{a, b, m}, {a, m, b}}},
      {"copy among other facets", {{p, q, r}, {r, p, Vector3f(0, 1, 1)}, {r, Vector3f(1, 0, 0), p}, {r, p, q}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    MeshKernel k = meshtest::fromTriangles(c.triangles);
    ASSERT_FALSE(MeshEvalDegeneratedFacets(k).Evaluate());
    MeshFixDegeneratedFacets(k).Fixup();
    const MeshFacetArray& facets = k.GetFacetArray();
    for (unsigned long f = 0; f < facets.size(); ++f) {
      const unsigned long* corners = facets[f].pointIndices;
      EXPECT_TRUE(corners[0] != corners[1] && corners[1] != corners[2] && corners[2] != corners[0]) << f;
      for (unsigned long n : facets[f].neighbourIndices)
        if (n != InvalidIndex) {
          EXPECT_LT(n, facets.size()) << f;
          EXPECT_NE(n, f);
        }
    }
    EXPECT_TRUE(MeshEvalRangeFacet(k).Evaluate());
  }
}

TEST(MeshFolds, BoundaryFoldsFoldOversAndBorderFacets) {
  // Facet 1 folded back by 90 degrees over facet 0, with one neighbour only.
  MeshKernel fold = meshtest::fromTriangles({{Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(0, 1, 0)},
                                             {Vector3f(1, 0, 0), Vector3f(0, 0, 0), Vector3f(0.5f, 0, 1)}});
  MeshEvalFoldsOnBoundary boundary(fold);
  EXPECT_FALSE(boundary.Evaluate());
  EXPECT_EQ(boundary.GetIndices().size(), 2u);
  MeshKernel flat = meshtest::plane(3);
  EXPECT_TRUE(MeshEvalFoldsOnBoundary(flat).Evaluate());
  EXPECT_TRUE(MeshEvalFoldOversOnSurface(flat).Evaluate());
  EXPECT_TRUE(MeshEvalFoldsOnSurface(flat).Evaluate());
  std::vector<unsigned long> border;
  EXPECT_FALSE(MeshEvalBorderFacet(meshtest::plane(1), border).Evaluate());
  EXPECT_EQ(border.size(), 2u);
  std::vector<unsigned long> none;
  EXPECT_TRUE(MeshEvalBorderFacet(meshtest::box(), none).Evaluate());
  std::vector<unsigned long> prefilled{7};
  EXPECT_FALSE(MeshEvalBorderFacet(meshtest::box(), prefilled).Evaluate());
  EXPECT_TRUE(MeshEvalDentsOnSurface(meshtest::sphere(2)).Evaluate());
}

TEST(MeshOrientation, MinorityOfEachPieceIsListed) {
  EXPECT_EQ(MeshEvalOrientation(strip(10, {0})).GetIndices(), std::vector<unsigned long>{0});
  EXPECT_EQ(MeshEvalOrientation(strip(5, {3, 4})).GetIndices(), (std::vector<unsigned long>{3, 4}));
  EXPECT_EQ(MeshEvalOrientation(strip(2, {1})).GetIndices(), std::vector<unsigned long>{1});
  EXPECT_TRUE(MeshEvalOrientation(strip(6, {})).Evaluate());
  EXPECT_TRUE(MeshEvalOrientation(meshtest::box()).GetIndices().empty());
  EXPECT_TRUE(MeshEvalOrientation(MeshKernel()).GetIndices().empty());

  MeshKernel k = strip(10, {0, 7});
  EXPECT_FALSE(MeshEvalOrientation(k).Evaluate());
  EXPECT_TRUE(MeshFixOrientation(k).Fixup());
  EXPECT_TRUE(MeshEvalOrientation(k).Evaluate());

  EXPECT_FALSE(MeshEvalSolid(meshtest::plane(1)).Evaluate());
  EXPECT_TRUE(MeshEvalSolid(meshtest::box()).Evaluate());
}

TEST(MeshTopology, NonManifoldEdgesAndPoints) {
  MeshKernel k = meshtest::box();
  // A fin on the edge from corner 0 to corner 1: its third facet there.
  k.AddFacets({MeshFacet(0, 1, 8)}, {Vector3f(0.5f, -1, -1)});
  MeshFacetArray facets = k.GetFacetArray();
  facets.push_back(MeshFacet(1, 0, 8));
  MeshPointArray points = k.GetPointArray();
  MeshKernel fin;
  fin.Assign(points, facets, true);
  MeshEvalTopology topology(fin);
  EXPECT_FALSE(topology.Evaluate());
  EXPECT_EQ(topology.CountManifolds(), 1u);
  EXPECT_EQ(topology.GetFacetGroups().front().size(), 3u);
  std::vector<unsigned long> out{99};
  topology.GetFacetManifolds(out);
  EXPECT_EQ(out.size(), 3u);
  MeshFixTopology fix(fin, topology.GetFacetGroups());
  fix.Fixup();
  EXPECT_TRUE(MeshEvalTopology(fin).Evaluate());

  // Two open fans that share only their apex.
  MeshKernel fans = meshtest::fromTriangles({{Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(1, 1, 0)},
                                             {Vector3f(0, 0, 0), Vector3f(1, 1, 0), Vector3f(0, 1, 0)},
                                             {Vector3f(0, 0, 0), Vector3f(-1, 0, 0), Vector3f(-1, -1, 0)},
                                             {Vector3f(0, 0, 0), Vector3f(-1, -1, 0), Vector3f(0, -1, 0)}});
  MeshEvalPointManifolds manifolds(fans);
  EXPECT_FALSE(manifolds.Evaluate());
  std::vector<unsigned long> facetList{7, 2};
  manifolds.GetFacetIndices(facetList);
  EXPECT_EQ(facetList, (std::vector<unsigned long>{0, 1, 2, 3, 7}));
  EXPECT_TRUE(MeshEvalPointManifolds(meshtest::box()).Evaluate());
}

TEST(MeshNeighbourhood, CheckFindsWrongEntriesAndRebuildMends) {
  MeshKernel k = meshtest::box();
  EXPECT_TRUE(MeshEvalNeighbourhood(k).Evaluate());
  MeshFacetArray facets = k.GetFacetArray();
  facets.back().neighbourIndices[2] = 0;
  facets[0].neighbourIndices[0] = InvalidIndex;
  MeshKernel broken;
  broken.Assign(k.GetPointArray(), facets, false);
  EXPECT_FALSE(MeshEvalNeighbourhood(broken).Evaluate());
  EXPECT_FALSE(MeshEvalNeighbourhood(broken).GetIndices().empty());
  MeshFixNeighbourhood(broken).Fixup();
  EXPECT_TRUE(MeshEvalNeighbourhood(broken).Evaluate());
  // A facet naming a point twice is its own neighbour after the rebuild.
  MeshKernel self = raw({Vector3f(0, 0, 0), Vector3f(1, 0, 0)}, {MeshFacet(0, 1, 0)});
  self.RebuildNeighbours();
  EXPECT_EQ(self.GetFacetArray()[0].neighbourIndices[0], 0u);
}

TEST(MeshSelfIntersection, CrossingFacetsAreFoundAndRemoved) {
  MeshKernel k = meshtest::box();
  EXPECT_TRUE(MeshEvalSelfIntersection(k).Evaluate());
  MeshKernel crossing = meshtest::box();
  crossing.Merge(meshtest::box(1, 1, 1, Vector3f(0.5f, 0.5f, 0.5f)));
  MeshEvalSelfIntersection check(crossing);
  EXPECT_FALSE(check.Evaluate());
  std::vector<std::pair<unsigned long, unsigned long>> pairs;
  check.GetIntersections(pairs);
  ASSERT_FALSE(pairs.empty());
  for (const auto& [a, b] : pairs) EXPECT_LT(a, b);
  std::vector<std::pair<Vector3f, Vector3f>> segments;
  check.GetIntersections(pairs, segments);
  EXPECT_EQ(segments.size(), pairs.size());
  MeshFixSelfIntersection fix(crossing, pairs);
  const std::vector<unsigned long> facets = fix.GetFacets();
  EXPECT_TRUE(std::is_sorted(facets.begin(), facets.end()));
  fix.Fixup();
  EXPECT_LT(crossing.CountFacets(), 24u);
  // Flat facets in one plane are never reported.
  EXPECT_TRUE(MeshEvalSelfIntersection(meshtest::plane(4)).Evaluate());
}

// A closed box a tenth as high as it is wide meets itself nowhere, whatever its size: its top
// and bottom are not taken to lie in one plane.
TEST(MeshSelfIntersection, ThinBoxesOfEverySizeDoNotIntersectThemselves) {
  for (const float size : {1.0f, 0.01f, 0.001f})
    for (const float origin : {0.0f, 100.0f}) {
      const MeshKernel k = meshtest::box(size, size, 0.1f * size, Vector3f(origin, origin, origin));
      std::vector<std::pair<unsigned long, unsigned long>> pairs;
      MeshEvalSelfIntersection(k).GetIntersections(pairs);
      EXPECT_TRUE(pairs.empty()) << size << " at " << origin;
      EXPECT_FALSE(k.HasSelfIntersections()) << size << " at " << origin;
    }
}

TEST(MeshEigensystem, FrameOfAFlatMesh) {
  MeshKernel k = meshtest::plane(4, 2.0f);
  MeshEigensystem eigen(k);
  EXPECT_EQ(eigen.GetBoundings().x, 8.0f);  // before Evaluate: the box
  EXPECT_FALSE(eigen.Evaluate());
  const Vector3f extents = eigen.GetBoundings();
  EXPECT_NEAR(extents.z, 0.0f, 1e-5f);
  EXPECT_NEAR(std::max(extents.x, extents.y), 8.0f, 1e-4f);
  const Viraz::Matrix4D m = eigen.Transform();
  const Vector3f centre(4, 4, 0);
  const double mapped = m[0][0] * centre.x + m[0][1] * centre.y + m[0][2] * centre.z + m[0][3];
  EXPECT_NEAR(mapped, 0.0, 1e-4);
}

// A box of unequal sides with a small tail off one corner, turned and placed near and far from
// the origin: numpy's eigen-decomposition of the scatter of the same points gives the axes (the
// normal along the smallest spread), the side of each in-plane axis that holds the mass of the
// points, and the extents along them.
TEST(MeshEigensystem, AxesOfATurnedBoxAgreeWithNumpy) {
  const Vector3f corners[8] = {Vector3f(-4, -2, -1), Vector3f(4, -2, -1), Vector3f(4, 2, -1), Vector3f(-4, 2, -1),
                               Vector3f(-4, -2, 1),  Vector3f(4, -2, 1),  Vector3f(4, 2, 1),  Vector3f(-4, 2, 1)};
  const int sides[12][3] = {{0, 2, 1}, {0, 3, 2}, {4, 5, 6}, {4, 6, 7}, {0, 1, 5}, {0, 5, 4},
                            {1, 2, 6}, {1, 6, 5}, {2, 3, 7}, {2, 7, 6}, {3, 0, 4}, {3, 4, 7}};
  std::vector<std::array<Vector3f, 3>> local;
  for (const auto& t : sides) local.push_back({corners[t[0]], corners[t[1]], corners[t[2]]});
  local.push_back({Vector3f(7, 2.5f, 0.3f), Vector3f(7.5f, 2.8f, 0.1f), Vector3f(7.2f, 3.0f, 0.2f)});
  // A turn about a slanted axis.
  Vector3f a = Vector3f(0.4f, -0.7f, 0.6f);
  a.Normalize();
  const float angle = 0.9f, c = std::cos(angle), s = std::sin(angle);
  auto turn = [&](const Vector3f& p) { return p * c + (a % p) * s + a * ((a * p) * (1 - c)); };
  if (!PythonPeer::usable(KORVAN_PYTHON3, "numpy")) GTEST_SKIP() << "numpy is not installed";
  const std::string dir = meshtest::scratch();
  for (const Vector3f& offset : {Vector3f(0, 0, 0), Vector3f(3000, -1000, 2000)}) {
    SCOPED_TRACE(testing::Message() << offset.x << " " << offset.y << " " << offset.z);
    std::vector<std::array<Vector3f, 3>> placed;
    for (const auto& t : local) placed.push_back({offset + turn(t[0]), offset + turn(t[1]), offset + turn(t[2])});
    const MeshKernel k = meshtest::fromTriangles(placed);
    std::ostringstream text;
    text.precision(9);
    for (const MeshPoint& p : k.GetPointArray()) text << p.x << " " << p.y << " " << p.z << "\n";
    meshtest::writeFile(dir + "/points.txt", text.str());
    const std::string script =
        "import sys\n"
        "try:\n"
        "    import numpy as np\n"
        "except ImportError:\n"
        "    print('no numpy'); sys.exit(0)\n"
        "p = np.loadtxt(sys.argv[1], dtype=np.float64)\n"
        "c = p.mean(axis=0)\n"
        "d = p - c\n"
        "w, e = np.linalg.eigh(d.T @ d)\n"
        "print('centre', *('%.9g' % x for x in c))\n"
        "for i in range(3):\n"
        "    s = d @ e[:, i]\n"
        "    mass = float(np.sum(np.sign(s) * s * s))\n"
        "    extent = max(0.0, s.max()) - min(0.0, s.min())\n"
        "    print('axis', *('%.9g' % x for x in e[:, i]), '%.9g' % mass, '%.9g' % extent)\n";
    std::string output;
    ASSERT_EQ(meshtest::runPython(dir, script, output, {dir + "/points.txt"}), 0) << output;
    std::istringstream in(output);
    std::string word;
    Vector3f centre, axis[3];
    float mass[3] = {0, 0, 0}, extent[3] = {0, 0, 0};
    in >> word >> centre.x >> centre.y >> centre.z;
    ASSERT_EQ(word, "centre") << output;
    for (int i = 0; i < 3; ++i) {
      in >> word >> axis[i].x >> axis[i].y >> axis[i].z >> mass[i] >> extent[i];
      ASSERT_EQ(word, "axis") << output;
    }

    MeshEigensystem eigen(k);
    eigen.Evaluate();
    const Viraz::Matrix4D m = eigen.Transform();
    // Row r of the transform is our axis r; its translation maps the centre to the origin.
    Vector3f ours[3];
    for (int r = 0; r < 3; ++r) {
      ours[r] = Vector3f(static_cast<float>(m[r][0]), static_cast<float>(m[r][1]), static_cast<float>(m[r][2]));
      const double mapped = m[r][0] * centre.x + m[r][1] * centre.y + m[r][2] * centre.z + m[r][3];
      EXPECT_NEAR(mapped, 0.0, 1e-3) << "row " << r;
    }
    EXPECT_NEAR(std::fabs(ours[2] * axis[0]), 1.0f, 1e-4f);  // the normal: the smallest spread
    EXPECT_GT((ours[0] % ours[1]) * ours[2], 0.99f);
    const Vector3f lengths = eigen.GetBoundings();
    const float ourLength[2] = {lengths.x, lengths.y};
    EXPECT_NEAR(lengths.z, extent[0], 1e-3f);
    for (int r = 0; r < 2; ++r) {
      // Each in-plane axis is one of the two larger spreads, turned to where the mass lies.
      int match = -1;
      for (int i = 1; i < 3; ++i)
        if (std::fabs(ours[r] * axis[i]) > 0.9999f) match = i;
      ASSERT_NE(match, -1) << "axis " << r;
      ASSERT_GT(std::fabs(mass[match]), 1.0f);
      EXPECT_GT((ours[r] * axis[match]) * mass[match], 0.0f) << "axis " << r;
      EXPECT_NEAR(ourLength[r], extent[match], 1e-3f) << "axis " << r;
    }
  }
}

TEST(MeshInfo, ReportsHaveTheirFixedLayout) {
  const MeshKernel one = meshtest::fromTriangles({{Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(0, 1, 0)}});
  std::ostringstream general, topology, points, edges, internal;
  MeshInfo info(one);
  info.GeneralInformation(general);
  EXPECT_EQ(general.str(), "Mesh: [1 Faces, 3 Edges, 3 Points]\n");
  info.TopologyInformation(topology);
  EXPECT_EQ(topology.str(),
            "F    0: P (0, 1, 2), N (18446744073709551615, 18446744073709551615, 18446744073709551615)\n");
  info.DetailedPointInfo(points);
  EXPECT_NE(points.str().find("P    1: (  +1.000,   +0.000,   +0.000)"), std::string::npos);
  info.DetailedEdgeInfo(edges);
  EXPECT_NE(edges.str().find("3 Edges:"), std::string::npos);
  EXPECT_NE(edges.str().find(",  B: y"), std::string::npos);
  info.InternalFacetInfo(internal);
  EXPECT_NE(internal.str().find("F    0: P (   0,    1,    2)  N (18446744073709551615"), std::string::npos);
  std::ostringstream empty;
  MeshInfo(MeshKernel()).GeneralInformation(empty);
  EXPECT_EQ(empty.str(), "Mesh: [0 Faces, 0 Edges, 0 Points]\n");
}

// Every report of an empty mesh: the listings write their count line alone, the topology nothing.
TEST(MeshInfo, ReportsOfAnEmptyMesh) {
  const MeshKernel empty;
  const MeshInfo info(empty);
  using Report = std::ostream& (MeshInfo::*)(std::ostream&) const;
  const std::pair<Report, const char*> cases[] = {
      {&MeshInfo::GeneralInformation, "Mesh: [0 Faces, 0 Edges, 0 Points]\n"},
      {&MeshInfo::DetailedPointInfo, "0 Points:\n"},
      {&MeshInfo::DetailedEdgeInfo, "0 Edges:\n"},
      {&MeshInfo::DetailedFacetInfo, "0 Faces:\n"},
      {&MeshInfo::DetailedInformation, "0 Points:\n0 Edges:\n0 Faces:\n"},
      {&MeshInfo::InternalPointInfo, "0 Points:\n"},
      {&MeshInfo::InternalFacetInfo, "0 Faces:\n"},
      {&MeshInfo::InternalInformation, "0 Points:\n0 Faces:\n"},
      {&MeshInfo::TopologyInformation, ""},
  };
  for (const auto& [report, text] : cases) {
    std::ostringstream out;
    EXPECT_EQ(&(info.*report)(out), &out);
    EXPECT_EQ(out.str(), text);
  }
}

// A closed sphere with a fin on one of its edges and a loose triangle: Python lists the distinct
// edges of the same facets, smaller index first, in the report's layout, and counts facets and
// points; the edge listing and the summary agree with it line by line.
TEST(MeshInfo, EdgeListingAgreesWithPython) {
  std::vector<std::array<Vector3f, 3>> triangles;
  const MeshKernel ball = meshtest::sphere(2, 1.5f, Vector3f(10, -20, 0.25f));
  for (unsigned long f = 0; f < ball.CountFacets(); ++f) {
    const MeshGeomFacet g = ball.GetFacet(f);
    triangles.push_back({g.points[0], g.points[1], g.points[2]});
  }
  const MeshGeomFacet first = ball.GetFacet(0);
  triangles.push_back({first.points[0], first.points[1], Vector3f(12, -18, 3)});  // a third facet on an edge
  triangles.push_back({Vector3f(-5, -5, -5), Vector3f(-4, -5, -5), Vector3f(-5, -4.5f, -5)});
  const MeshKernel k = meshtest::fromTriangles(triangles);

  const std::string dir = meshtest::scratch();
  std::ostringstream data;
  data.precision(9);
  for (const MeshPoint& p : k.GetPointArray()) data << "p " << p.x << " " << p.y << " " << p.z << "\n";
  for (const MeshFacet& f : k.GetFacetArray())
    data << "f " << f.pointIndices[0] << " " << f.pointIndices[1] << " " << f.pointIndices[2] << "\n";
  meshtest::writeFile(dir + "/mesh.txt", data.str());
  const std::string script =
      "import sys\n"
      "points, facets = [], []\n"
      "for line in open(sys.argv[1]):\n"
      "    w = line.split()\n"
      "    (points if w[0] == 'p' else facets).append([float(x) for x in w[1:]] if w[0] == 'p' else\n"
      "                                                [int(x) for x in w[1:]])\n"
      "edges = {}\n"
      "for f in facets:\n"
      "    for i in range(3):\n"
      "        a, b = f[i], f[(i + 1) % 3]\n"
      "        key = (min(a, b), max(a, b))\n"
      "        edges[key] = edges.get(key, 0) + 1\n"
      "triple = lambda p: '(%+8.3f, %+8.3f, %+8.3f)' % tuple(points[p])\n"
      "out = open(sys.argv[2], 'w')\n"
      "out.write('%d Edges:\\n' % len(edges))\n"
      "for j, key in enumerate(sorted(edges)):\n"
      "    out.write('E %4d:   P %s;   P %s,  B: %s\\n' % (j, triple(key[0]), triple(key[1]),\n"
      "                                             'n' if edges[key] == 2 else 'y'))\n"
      "out.close()\n"
      "print(len(facets), len(points), sum(1 for c in edges.values() if c != 2))\n";
  std::string output;
  ASSERT_EQ(meshtest::runPython(dir, script, output, {dir + "/mesh.txt", dir + "/edges.txt"}), 0) << output;
  unsigned long facets = 0, points = 0, marked = 0;
  std::istringstream(output) >> facets >> points >> marked;
  EXPECT_EQ(facets, k.CountFacets());
  EXPECT_EQ(points, k.CountPoints());
  EXPECT_EQ(marked, 6u);  // the fin's three edges, one shared with the sphere, and the loose triangle's

  std::ostringstream edges;
  MeshInfo(k).DetailedEdgeInfo(edges);
  EXPECT_EQ(edges.str(), meshtest::readFile(dir + "/edges.txt"));
  std::ostringstream general;
  MeshInfo(k).GeneralInformation(general);
  EXPECT_EQ(general.str(), "Mesh: [" + std::to_string(facets) + " Faces, " + std::to_string(k.CountEdges()) +
                               " Edges, " + std::to_string(points) + " Points]\n");
}

// Two facets of one plane slanted to every axis that overlap meet each other, and two that lie a
// little apart in it do not, at any size and place: the test whether a corner lies in the other
// facet's plane follows the rounding of the numbers involved.
TEST(MeshSelfIntersection, OverlappingFacetsInOnePlaneAreFoundAtAnySize) {
  for (const float size : {0.01f, 1.0f, 3.7f, 100.0f, 1000.0f})
    for (const float origin : {0.0f, 123.4f}) {
      const Vector3f o(origin, 0.7f * origin, 0.3f * origin);
      const Vector3f u = Vector3f(1, -0.9f, 0.13f) * size, v = Vector3f(0.21f, 1, -0.8f) * size;
      const std::array<Vector3f, 3> first{o, o + u, o + v};
      const std::array<Vector3f, 3> overlapping{o + (u + v) * 0.25f, o + u * 1.25f, o + v * 1.25f};
      const std::array<Vector3f, 3> apart{o + u * 1.1f + v * 0.05f, o + u * 2.0f + v * 0.3f, o + u * 1.2f + v * 0.6f};
      std::vector<std::pair<unsigned long, unsigned long>> pairs;
      MeshEvalSelfIntersection(meshtest::fromTriangles({first, overlapping})).GetIntersections(pairs);
      EXPECT_EQ(pairs.size(), 1u) << size << " at " << origin;
      pairs.clear();
      MeshEvalSelfIntersection(meshtest::fromTriangles({first, apart})).GetIntersections(pairs);
      EXPECT_TRUE(pairs.empty()) << size << " at " << origin;
    }
}
