// Smoothing, curvature, segmentation and neighbourhood sampling.

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "AlgoTestSupport.h"
#include "MeshCore/MeshAlgorithm.h"
#include "MeshCore/MeshGrid.h"
#include "MeshCore/MeshTopoAlgorithm.h"
#include "MeshCore/Triangulation.h"
#include "MeshCore/MeshCurvature.h"
#include "MeshCore/MeshEvalNeighbourhood.h"
#include "MeshCore/MeshKernel.h"
#include "MeshCore/MeshSearchNeighbours.h"
#include "MeshCore/MeshSegmentation.h"
#include "MeshCore/MeshSmoothing.h"
#include "MeshTestSupport.h"
#include "SystemCallTrouble.h"

using namespace MeshCore;
using meshtest::uniform;
using Vector3f = Viraz::Vector3<float>;

namespace {

// The spread (standard deviation) of the points' distances from the origin, relative to their
// mean.
double radiusSpread(const MeshKernel& k) {
  double sum = 0, sum2 = 0;
  for (const MeshPoint& p : k.GetPointArray()) {
    sum += p.Length();
    sum2 += static_cast<double>(p.Length()) * p.Length();
  }
  const double n = static_cast<double>(k.CountPoints());
  return std::sqrt(std::max(0.0, sum2 / n - (sum / n) * (sum / n))) / (sum / n);
}

MeshKernel noisySphere() {
  MeshKernel k = meshtest::sphere(4);
  for (unsigned long i = 0; i < k.CountPoints(); ++i) {
    MeshPoint p = k.GetPoint(i);
    const float s = 1.0f + uniform(-0.05f, 0.05f);
    p.Set(p.x * s, p.y * s, p.z * s);
    k.SetPoint(i, p);
  }
  return k;
}

// A grid whose inner points are pushed up and down at random.
MeshKernel noisyGrid() {
  MeshKernel k = meshtest::plane(10, 0.1f);
  for (unsigned long i = 0; i < k.CountPoints(); ++i) {
    MeshPoint p = k.GetPoint(i);
    if (p.x > 0.01f && p.x < 0.99f && p.y > 0.01f && p.y < 0.99f) p.z = uniform(-0.02f, 0.02f);
    k.SetPoint(i, p);
  }
  return k;
}

}  // namespace

TEST(MeshSmoothing, AllThreeReduceNoiseAndKeepTheConnectivity) {
  const MeshKernel noisy = noisySphere();
  const double before = radiusSpread(noisy);
  for (int kind = 0; kind < 3; ++kind) {
    MeshKernel k = noisy;
    std::unique_ptr<AbstractSmoothing> smoother;
    if (kind == 0) smoother = std::make_unique<LaplaceSmoothing>(k);
    if (kind == 1) smoother = std::make_unique<TaubinSmoothing>(k);
    if (kind == 2) smoother = std::make_unique<PlaneFitSmoothing>(k);
    smoother->SetMaximum(0.05f);
    smoother->Smooth(0);
    EXPECT_TRUE(meshtest::sameTriangles(k, noisy)) << kind;
    smoother->Smooth(4);
    EXPECT_LT(radiusSpread(k), 0.6 * before) << kind;
    EXPECT_TRUE(MeshEvalNeighbourhood(k).Evaluate());
    EXPECT_EQ(k.CountFacets(), noisy.CountFacets());
    // The box follows the points.
    Viraz::BoundBox3<float> box;
    for (const MeshPoint& p : k.GetPointArray()) box.Add(p);
    EXPECT_EQ(k.GetBoundBox().MaxX, box.MaxX);
  }
  // Laplace shrinks, Taubin's inflating steps shrink far less.
  MeshKernel laplace = noisy, taubin = noisy;
  LaplaceSmoothing(laplace).Smooth(20);
  TaubinSmoothing(taubin).Smooth(20);
  const float v = noisy.GetVolume();
  EXPECT_LT(laplace.GetVolume(), 0.8f * v);
  EXPECT_LT(v - taubin.GetVolume(), 0.4f * (v - laplace.GetVolume()));
}

TEST(MeshSmoothing, BordersStayAndFlatStaysFlat) {
  const MeshKernel noisy = noisyGrid();
  for (int kind = 0; kind < 2; ++kind) {
    MeshKernel k = noisy;
    if (kind == 0)
      LaplaceSmoothing(k).Smooth(5);
    else
      TaubinSmoothing(k).Smooth(5);
    double spreadBefore = 0, spreadAfter = 0;
    for (unsigned long i = 0; i < k.CountPoints(); ++i) {
      const MeshPoint &a = noisy.GetPoint(i), &b = k.GetPoint(i);
      const bool border = a.x < 0.01f || a.x > 0.99f || a.y < 0.01f || a.y > 0.99f;
      if (border) {
        EXPECT_EQ(a.x, b.x);
        EXPECT_EQ(a.y, b.y);
        EXPECT_EQ(a.z, b.z);
      }
      spreadBefore += a.z * a.z;
      spreadAfter += b.z * b.z;
    }
    EXPECT_LT(spreadAfter, 0.2 * spreadBefore) << kind;
  }
  MeshKernel flat = meshtest::plane(6);
  LaplaceSmoothing(flat).Smooth(3);
  for (const MeshPoint& p : flat.GetPointArray()) EXPECT_EQ(p.z, 0.0f);
  // A lone triangle: every point has two neighbours and none moves.
  MeshKernel one = meshtest::fromTriangles({{Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(0, 1, 0.5f)}});
  const MeshKernel copy = one;
  LaplaceSmoothing(one).Smooth(3);
  TaubinSmoothing(one).Smooth(3);
  PlaneFitSmoothing fit(one);
  fit.SetMaximum(1.0f);
  fit.Smooth(3);
  EXPECT_TRUE(meshtest::sameTriangles(one, copy));
}

TEST(MeshSmoothing, PlaneFitWithoutAMaximumOnlyClearsTheFlags) {
  MeshKernel k = noisySphere();
  const MeshKernel before = k;
  k.GetPointArray().SetFlag(MeshPoint::Selected);
  k.GetPointArray().SetProperty(7);
  PlaneFitSmoothing smoother(k);
  EXPECT_EQ(smoother.GetMaximum(), 0.0f);
  smoother.SmoothPoints(1, {0, 1, 2});
  EXPECT_TRUE(meshtest::sameTriangles(k, before));
  for (const MeshPoint& p : k.GetPointArray()) {
    EXPECT_EQ(p.flags, 0);
    EXPECT_EQ(p.property, 0u);
  }
  // Listed points only.
  smoother.SetMaximum(0.1f);
  smoother.SmoothPoints(2, {5});
  for (unsigned long i = 0; i < k.CountPoints(); ++i)
    if (i != 5) {
      EXPECT_EQ(k.GetPoint(i), before.GetPoint(i));
    }
}

// The default radius of the neighbourhood is 0.5 whatever the size of the mesh: on a sphere of
// 1 mm in metres it holds the whole sphere, and the fit of one height function over all of it
// is no curvature at all; the neighbourhood shrinks until it is about the minimum. On a sphere
// of 100 it holds no more than the facet's own corners and widens until it holds the minimum.
TEST(MeshCurvature, CurvatureOfSpheresOfEverySize) {
  auto allGood = [](const std::vector<CurvatureInfo>& info, float R) {
    unsigned long good = 0;
    for (const CurvatureInfo& c : info)
      if (std::fabs(std::fabs(c.maxCurvature) * R - 1) < 0.1f && std::fabs(std::fabs(c.minCurvature) * R - 1) < 0.1f)
        ++good;
    return good;
  };
  for (const float R : {0.001f, 0.02f, 1.0f, 100.0f}) {
    const MeshKernel k = meshtest::sphere(4, R, Vector3f(3 * R, -R, 2 * R));
    MeshCurvature perPoint(k);
    perPoint.ComputePerVertex();
    const std::vector<CurvatureInfo>& points = perPoint.GetCurvature();
    ASSERT_EQ(points.size(), k.CountPoints());
    EXPECT_EQ(allGood(points, R), points.size()) << R << ": " << points[0].maxCurvature << ", " << points[0].minCurvature;
    MeshCurvature perFace(k);
    perFace.ComputePerFace(false);
    const std::vector<CurvatureInfo>& facets = perFace.GetCurvature();
    ASSERT_EQ(facets.size(), k.CountFacets());
    EXPECT_EQ(allGood(facets, R), facets.size()) << R << ": " << facets[0].maxCurvature << ", " << facets[0].minCurvature;
  }
}

// Where no thread can be started (a process limit reached), the curvature shared among threads
// comes out whole and the same, of this thread alone.
TEST(MeshCurvature, CurvatureWithoutThreadsIsTheCurvatureWithThem) {
  const MeshKernel k = meshtest::sphere(4, 2.0f, Vector3f(1, 2, 3));
  MeshCurvature perPoint(k);
  perPoint.ComputePerVertex();
  MeshCurvature perFace(k);
  perFace.ComputePerFace(true);
  const std::vector<CurvatureInfo> points = perPoint.GetCurvature();
  const std::vector<CurvatureInfo> facets = perFace.GetCurvature();
  ASSERT_EQ(points.size(), k.CountPoints());
  ASSERT_EQ(facets.size(), k.CountFacets());
  const auto same = [](const std::vector<CurvatureInfo>& a, const std::vector<CurvatureInfo>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
      if (a[i].maxCurvature != b[i].maxCurvature || a[i].minCurvature != b[i].minCurvature) return false;
    return true;
  };
  const trouble::ChildEnd end = trouble::runRefusingNewTasks(false, [&] {
    MeshCurvature again(k);
    again.ComputePerVertex();
    if (!same(again.GetCurvature(), points)) return 1;
    again.ComputePerFace(true);
    return same(again.GetCurvature(), facets) ? 0 : 2;
  });
  EXPECT_TRUE(end.exited && end.code == 0) << end.describe();
}

TEST(MeshCurvature, SpheresAndCylindersMeshedByGmsh) {
  const std::string dir = meshtest::scratch();
  const float R = 2.0f;
  const MeshKernel sphere = algotest::gmshSurface(dir, "sphere", "gmsh.model.occ.addSphere(0, 0, 0, 2)", 0.12);
  ASSERT_GT(sphere.CountFacets(), 2000u);
  MeshCurvature perPoint(sphere);
  perPoint.SetRadius(0.35f);
  perPoint.ComputePerVertex();
  const std::vector<CurvatureInfo>& info = perPoint.GetCurvature();
  ASSERT_EQ(info.size(), sphere.CountPoints());
  // The sign follows the facets' orientation: one sign everywhere.
  const float sign = info[0].maxCurvature < 0 ? -1.0f : 1.0f;
  unsigned long good = 0;
  for (const CurvatureInfo& c : info) {
    if (std::fabs(sign * c.maxCurvature - 1 / R) < 0.05f / R && std::fabs(sign * c.minCurvature - 1 / R) < 0.05f / R)
      ++good;
    EXPECT_NEAR(c.maxDirection.Length(), 1.0f, 1e-3f);
  }
  EXPECT_GT(good, 0.97 * info.size());

  MeshCurvature perFace(sphere);
  perFace.SetRadius(0.35f);
  perFace.ComputePerFace(false);
  const std::vector<CurvatureInfo> serial = perFace.GetCurvature();
  perFace.ComputePerFace(true);
  ASSERT_EQ(serial.size(), sphere.CountFacets());
  ASSERT_EQ(perFace.GetCurvature().size(), serial.size());
  good = 0;
  for (size_t i = 0; i < serial.size(); ++i) {
    EXPECT_EQ(serial[i].maxCurvature, perFace.GetCurvature()[i].maxCurvature);
    if (std::fabs(std::fabs(serial[i].maxCurvature) - 1 / R) < 0.05f / R &&
        std::fabs(std::fabs(serial[i].minCurvature) - 1 / R) < 0.05f / R)
      ++good;
  }
  EXPECT_GT(good, 0.97 * serial.size());

  // A cylinder: away from the rims, one curvature 1/R and the other 0.
  const MeshKernel cylinder =
      algotest::gmshSurface(dir, "cylinder", "gmsh.model.occ.addCylinder(0, 0, 0, 0, 0, 6, 1)", 0.08);
  ASSERT_GT(cylinder.CountFacets(), 2000u);
  MeshCurvature tube(cylinder);
  tube.SetRadius(0.25f);
  tube.ComputePerVertex();
  unsigned long side = 0;
  good = 0;
  for (unsigned long i = 0; i < cylinder.CountPoints(); ++i) {
    const MeshPoint& p = cylinder.GetPoint(i);
    if (p.z < 1 || p.z > 5 || std::fabs(std::hypot(p.x, p.y) - 1) > 1e-3) continue;
    ++side;
    const CurvatureInfo& c = tube.GetCurvature()[i];
    const float large = std::max(std::fabs(c.maxCurvature), std::fabs(c.minCurvature));
    const float small = std::min(std::fabs(c.maxCurvature), std::fabs(c.minCurvature));
    // The direction of the curvature around the axis lies across it, the other along it.
    const bool aroundIsMax = std::fabs(c.maxCurvature) > std::fabs(c.minCurvature);
    const Vector3f around = aroundIsMax ? c.maxDirection : c.minDirection;
    const Vector3f along = aroundIsMax ? c.minDirection : c.maxDirection;
    if (std::fabs(large - 1) < 0.05f && small < 0.05f && std::fabs(around.z) < 0.1f && std::fabs(along.z) > 0.99f)
      ++good;
  }
  ASSERT_GT(side, 500u);
  EXPECT_GT(good, 0.97 * side);

  // The segmentation's curvature testers on these records: the sphere is one spherical piece,
  // the cylinder's side one cylindrical piece.
  MeshCurvatureSphericalSegment spherical(info, 10, 0.1f / R, 1 / R);
  MeshSegmentAlgorithm(sphere).FindSegments({&spherical});
  ASSERT_FALSE(spherical.GetSegments().empty());
  EXPECT_GT(spherical.GetSegments().front().size(), 0.9 * sphere.CountFacets());
  EXPECT_STREQ(spherical.GetType(), "Sphere");
  MeshCurvatureCylindricalSegment cylindrical(tube.GetCurvature(), 10, 0.1f, 0.1f, 1.0f);
  MeshCurvaturePlanarSegment planar(tube.GetCurvature(), 10, 0.1f);
  MeshSegmentAlgorithm(cylinder).FindSegments({&cylindrical, &planar});
  ASSERT_FALSE(cylindrical.GetSegments().empty());
  EXPECT_GE(planar.GetSegments().size(), 2u);  // the two caps
}

TEST(MeshCurvature, RecordsDoNotDependOnTheScale) {
  // One sphere at the size of a millimetre part in metres, of a metre and of a large part, each
  // with a neighbourhood of the same share of its size: k times R is the same everywhere.
  for (float R : {0.001f, 1.0f, 1000.0f}) {
    SCOPED_TRACE(R);
    const MeshKernel sphere = meshtest::sphere(5, R);
    MeshCurvature curvature(sphere);
    curvature.SetRadius(0.2f * R);
    curvature.ComputePerVertex();
    ASSERT_EQ(curvature.GetCurvature().size(), sphere.CountPoints());
    for (const CurvatureInfo& c : curvature.GetCurvature()) {
      ASSERT_NEAR(c.maxCurvature * R, -1.0f, 0.03f);
      ASSERT_NEAR(c.minCurvature * R, -1.0f, 0.03f);
    }
    curvature.ComputePerFace(false);
    ASSERT_EQ(curvature.GetCurvature().size(), sphere.CountFacets());
    for (const CurvatureInfo& c : curvature.GetCurvature()) {
      ASSERT_NEAR(c.maxCurvature * R, -1.0f, 0.03f);
      ASSERT_NEAR(c.minCurvature * R, -1.0f, 0.03f);
    }
  }
}

TEST(MeshCurvature, TooFewPointsAndEmptyMeshes) {
  const MeshKernel two = meshtest::plane(1);
  MeshCurvature curvature(two);
  curvature.ComputePerFace(false);
  ASSERT_EQ(curvature.GetCurvature().size(), 2u);
  EXPECT_EQ(curvature.GetCurvature()[0].maxCurvature, FLT_MAX);
  EXPECT_EQ(curvature.GetCurvature()[0].minCurvature, FLT_MAX);
  EXPECT_EQ(curvature.GetCurvature()[0].maxDirection, Vector3f());
  curvature.ComputePerVertex();
  ASSERT_EQ(curvature.GetCurvature().size(), 4u);
  EXPECT_EQ(curvature.GetCurvature()[3].minCurvature, FLT_MAX);
  const MeshKernel empty;
  MeshCurvature none(empty);
  none.ComputePerFace(true);
  EXPECT_TRUE(none.GetCurvature().empty());
  none.ComputePerVertex();
  EXPECT_TRUE(none.GetCurvature().empty());
  // A flat grid with enough points: both curvatures 0.
  const MeshKernel grid = meshtest::plane(12, 0.1f);
  MeshCurvature flat(grid);
  flat.SetRadius(0.3f);
  flat.ComputePerVertex();
  for (const CurvatureInfo& c : flat.GetCurvature()) {
    EXPECT_NEAR(c.maxCurvature, 0.0f, 1e-3f);
    EXPECT_NEAR(c.minCurvature, 0.0f, 1e-3f);
  }
  // Testers refuse facets whose corners have no record.
  const std::vector<CurvatureInfo> shortList(2);
  MeshCurvaturePlanarSegment planar(shortList, 1, 0.1f);
  EXPECT_FALSE(planar.TestFacet(grid.GetFacetArray()[0]));
}

TEST(MeshSegmentation, PlanesOfBoxesAndTheRulesOfTheGrowth) {
  const std::string dir = meshtest::scratch();
  // Two triangles of a flat square: one segment.
  const MeshKernel square = meshtest::plane(1);
  MeshDistancePlanarSegment flat(square, 2, 0.01f);
  MeshSegmentAlgorithm(square).FindSegments({&flat});
  ASSERT_EQ(flat.GetSegments().size(), 1u);
  EXPECT_EQ(flat.GetSegments()[0].size(), 2u);
  EXPECT_STREQ(flat.GetType(), "Plane");
  EXPECT_EQ(MeshAlgorithm(square).CountFacetFlag(MeshFacet::Visited), 2u);

  // A box meshed by gmsh: six planes.
  const MeshKernel box = algotest::gmshSurface(dir, "box", "gmsh.model.occ.addBox(0, 0, 0, 1, 2, 3)", 0.25);
  ASSERT_GT(box.CountFacets(), 100u);
  MeshDistancePlanarSegment planes(box, 5, 1e-3f);
  MeshSegmentAlgorithm(box).FindSegments({&planes});
  ASSERT_EQ(planes.GetSegments().size(), 6u);
  unsigned long total = 0;
  for (const auto& s : planes.GetSegments()) total += s.size();
  EXPECT_EQ(total, box.CountFacets());
  EXPECT_FALSE(planes.FindSegment(0).empty());
  EXPECT_TRUE(planes.FindSegment(box.CountFacets() + 5).empty());

  // A cylinder meshed by gmsh: its two caps are the planes of more than a few facets (the side
  // gives strips between two lines along it), each with every facet facing along the axis.
  const MeshKernel cylinder =
      algotest::gmshSurface(dir, "cylinder", "gmsh.model.occ.addCylinder(0, 0, 0, 0, 0, 3, 1)", 0.3);
  ASSERT_GT(cylinder.CountFacets(), 300u);
  unsigned long up = 0, down = 0;
  for (unsigned long f = 0; f < cylinder.CountFacets(); ++f) {
    const float z = cylinder.GetFacet(f).GetNormal().z;
    up += z > 0.999f;
    down += z < -0.999f;
  }
  MeshDistancePlanarSegment caps(cylinder, 20, 1e-3f);
  MeshSegmentAlgorithm(cylinder).FindSegments({&caps});
  ASSERT_EQ(caps.GetSegments().size(), 2u);
  for (const auto& s : caps.GetSegments()) {
    const float z = cylinder.GetFacet(s.front()).GetNormal().z;
    EXPECT_EQ(s.size(), z > 0 ? up : down);
    for (unsigned long f : s) EXPECT_NEAR(std::fabs(cylinder.GetFacet(f).GetNormal().z), 1.0f, 1e-3f);
  }

  // Our two-facet box: a minimum of three drops every face, and their facets stay taken for a
  // second tester; the single facets of a tester are free for the next one.
  const MeshKernel coarse = meshtest::box();
  MeshDistancePlanarSegment strict(coarse, 3, 0.01f), second(coarse, 1, 0.01f);
  MeshSegmentAlgorithm(coarse).FindSegments({&strict, &second});
  EXPECT_TRUE(strict.GetSegments().empty());
  EXPECT_TRUE(second.GetSegments().empty());
  MeshDistancePlanarSegment tight(coarse, 0, -1.0f), loose(coarse, 2, 0.01f);
  MeshSegmentAlgorithm(coarse).FindSegments({&tight, &loose});
  EXPECT_TRUE(tight.GetSegments().empty());  // nothing passes, single facets are never kept
  EXPECT_EQ(loose.GetSegments().size(), 6u);
}

TEST(MeshSearchNeighbours, RadiusMinimumAndSamples) {
  const MeshKernel grid = meshtest::plane(10, 0.1f);
  MeshSearchNeighbours search(grid, 0.02f);
  std::vector<Vector3f> points;
  // A tiny radius with a minimum of three: the start facet's corners, nearest first.
  search.NeighboursFromFacet(0, 0.001f, 3, points);
  ASSERT_EQ(points.size(), 3u);
  const MeshGeomFacet f0 = grid.GetFacet(0);
  const Vector3f c = f0.GetGravityPoint();
  EXPECT_LE((points[0] - c).Sqr(), (points[1] - c).Sqr());
  EXPECT_LE((points[1] - c).Sqr(), (points[2] - c).Sqr());
  points.assign(4, Vector3f());
  search.NeighboursFromFacet(0, 0.001f, 0, points);
  EXPECT_TRUE(points.empty());
  // A plain radius search equals brute force on a flat grid.
  const unsigned long start = 95;
  const Vector3f centre = grid.GetFacet(start).GetGravityPoint();
  for (float r : {0.05f, 0.17f, 0.33f}) {
    search.NeighboursFromFacet(start, r, 0, points);
    unsigned long expected = 0;
    for (const MeshPoint& p : grid.GetPointArray())
      if ((p - centre).Sqr() < r * r) ++expected;
    EXPECT_EQ(points.size(), expected) << r;
    for (const Vector3f& p : points) EXPECT_LT((p - centre).Sqr(), r * r);
  }
  // Facets: new indices go ahead of what the list held.
  std::vector<unsigned long> facets{999};
  search.NeighboursFacetFromFacet(start, 0.12f, points, facets);
  ASSERT_GT(facets.size(), 2u);
  EXPECT_EQ(facets.back(), 999u);
  EXPECT_TRUE(std::is_sorted(facets.begin(), facets.end() - 1));
  // Samples of whole facets only: a radius that holds no whole facet gives the start's inner
  // corners (none here) and no samples.
  search.NeighboursFromSampledFacets(start, 0.01f, points);
  EXPECT_TRUE(points.empty());
  search.NeighboursFromSampledFacets(start, 0.3f, points);
  EXPECT_GT(points.size(), 20u);
  for (const Vector3f& p : points) EXPECT_LT((p - centre).Length(), 0.3f + 1e-6f);
  // The marks are cleared.
  EXPECT_EQ(MeshAlgorithm(grid).CountPointFlag(MeshPoint::Marked), 0u);
  EXPECT_EQ(MeshAlgorithm(grid).CountFacetFlag(MeshFacet::Marked), 0u);
  // A patch with fewer points than asked: widened at most ten times, everything returned.
  const MeshKernel small = meshtest::plane(2, 0.1f);
  MeshSearchNeighbours few(small);
  few.NeighboursFromFacet(0, 0.01f, 50, points);
  EXPECT_EQ(points.size(), small.CountPoints());
}

TEST(MeshAlgorithms, EmptyDegenerateAndNaNInputNeitherCrashNorHang) {
  // An empty kernel, a grid with a collapsed facet and a point that is not a number, a flat
  // strip of collinear points.
  MeshKernel broken = meshtest::plane(3);
  MeshPoint p = broken.GetPoint(4);
  p.z = std::nanf("");
  broken.SetPoint(4, p);
  MeshPoint q = broken.GetPoint(7);
  q.Set(broken.GetPoint(8).x, broken.GetPoint(8).y, broken.GetPoint(8).z);
  broken.SetPoint(7, q);
  const MeshKernel line = meshtest::fromTriangles({{Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(2, 0, 0)}});
  const MeshKernel* sources[] = {nullptr, &broken, &line};
  for (const MeshKernel* source : sources) {
    MeshKernel k = source ? *source : MeshKernel();
    const MeshAlgorithm alg(k);
    std::list<std::vector<unsigned long>> borders;
    alg.GetMeshBorders(borders);
    std::list<std::vector<Vector3f>> lines;
    if (k.CountFacets() > 0) {
      const MeshFacetGrid grid(k);
      alg.CutWithPlane(Vector3f(0.5f, 0.5f, 0), Vector3f(1, 1, 0), grid, lines, 1e-5f, true);
      std::vector<unsigned long> found;
      alg.SearchFacetsFromPolyline({Vector3f(0, 0, 0), Vector3f(1, 1, 0), Vector3f(2, 0, 0)}, 0.2f, grid, found);
      alg.GetFacetsFromToolMesh(meshtest::box(), Vector3f(0, 0, 1), grid, found);
      Vector3f hit;
      unsigned long facet = 0;
      alg.NearestFacetOnRay(Vector3f(0.5f, 0.5f, 1), Vector3f(0, 0, -1), grid, hit, facet);
    }
    LaplaceSmoothing(k).Smooth(2);
    PlaneFitSmoothing plane(k);
    plane.SetMaximum(0.1f);
    plane.Smooth(1);
    MeshCurvature curvature(k);
    curvature.ComputePerVertex();
    curvature.ComputePerFace(false);
    MeshDistancePlanarSegment flat(k, 1, 0.01f);
    MeshSegmentAlgorithm(k).FindSegments({&flat});
    if (k.CountFacets() > 0) {
      MeshSearchNeighbours search(k);
      std::vector<Vector3f> points;
      search.NeighboursFromFacet(0, 0.5f, 5, points);
      search.NeighboursFromSampledFacets(0, 0.5f, points);
    }
    QuasiDelaunayTriangulator triangulator;
    std::list<std::vector<unsigned long>> failed;
    MeshTopoAlgorithm(k).FillupHoles(100, 1, triangulator, failed);
  }
  SUCCEED();
}
