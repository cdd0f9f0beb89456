#include <gtest/gtest.h>

#include <cmath>
#include <tuple>
#include <functional>
#include <limits>
#include <type_traits>

#include "MeshCore/Approximation.h"
#include "MeshCore/MeshAlgorithm.h"
#include "MeshCore/MeshKernel.h"
#include "MeshCore/MeshRefTables.h"
#include "MeshCore/Triangulation.h"
#include "MeshTestSupport.h"

using namespace MeshCore;
using meshtest::uniform;
using Vector3f = Viraz::Vector3<float>;

namespace {

MeshKernel twoTriangles() {
  MeshPointArray points;
  for (const Vector3f& p : {Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(0, 1, 0), Vector3f(1, 1, 0)})
    points.push_back(MeshPoint(p));
  MeshFacetArray facets;
  facets.push_back(MeshFacet(0, 1, 2));
  facets.push_back(MeshFacet(2, 1, 3));
  MeshKernel k;
  k.Assign(points, facets, true);
  return k;
}

class Collector : public MeshCollector {
 public:
  void Append(const MeshKernel&, unsigned long facet) override { facets.push_back(facet); }
  std::vector<unsigned long> facets;
};

// A tangent plane slanted to every axis: its unit normal and two unit directions in it, a
// right-handed frame.
std::tuple<Vector3f, Vector3f, Vector3f> slantedFrame() {
  Vector3f n(0.3f, -0.5f, 0.8f);
  n.Normalize();
  Vector3f u = Vector3f(1, 0, 0) % n;
  u.Normalize();
  return {n, u, n % u};
}

}  // namespace

TEST(MeshRefTables, AdjacencyOfTwoTriangles) {
  const MeshKernel k = twoTriangles();
  const MeshRefPointToFacets pf(k);
  EXPECT_EQ(pf[1], (std::set<unsigned long>{0, 1}));
  EXPECT_EQ(pf[0], (std::set<unsigned long>{0}));
  const MeshRefPointToPoints pp(k);
  EXPECT_EQ(pp[1], (std::set<unsigned long>{0, 2, 3}));
  MeshRefFacetToFacets ff(k);
  ff.Rebuild();
  EXPECT_EQ(ff[0], (std::set<unsigned long>{0, 1}));
  MeshRefEdgeToFacets ef(k);
  ef.Rebuild();
  using Edge = MeshRefEdgeToFacets::Edge;
  EXPECT_EQ(ef[Edge(1, 2)].first, 0u);
  EXPECT_EQ(ef[Edge(1, 2)].second, InvalidIndex);
  EXPECT_EQ(ef[Edge(2, 1)].first, 1u);
  EXPECT_EQ(ef[Edge(7, 8)].first, InvalidIndex);
  EXPECT_TRUE(pf.NeighbourPoints({0}, 0).empty());
  EXPECT_EQ(pf.NeighbourPoints({0}, 1), (std::set<unsigned long>{1, 2}));
  EXPECT_EQ(pf.NeighbourPoints({0}, 5), (std::set<unsigned long>{1, 2, 3}));
  EXPECT_NEAR(pf.GetNormal(1).z, 1.0f, 1e-6f);
  MeshRefNormalToPoints normals(k);
  normals.Rebuild();
  EXPECT_NEAR(normals[3].z, 1.0f, 1e-6f);
}

TEST(MeshRefTables, RadiusSearchInDepthFirstOrderWithoutRecursion) {
  // A large flat region: the search must not run out of stack however many facets it holds.
  const MeshKernel k = meshtest::plane(300);
  const MeshRefPointToFacets pf(k);
  Collector all;
  pf.Neighbours(0, 1000.0f, all);
  EXPECT_EQ(all.facets.size(), k.CountFacets());
  EXPECT_EQ(all.facets.front(), 0u);
  Collector near;
  pf.Neighbours(0, 0.0f, near);
  EXPECT_EQ(near.facets, std::vector<unsigned long>{0});
  // The order of a recursive depth-first walk, on a small mesh.
  const MeshKernel small = meshtest::plane(3);
  const MeshRefPointToFacets table(small);
  Collector walked;
  table.Neighbours(4, 1.6f, walked);
  std::vector<unsigned long> expected;
  std::set<unsigned long> visited;
  const Vector3f centre = small.GetFacet(4).GetGravityPoint();
  std::function<void(unsigned long)> step = [&](unsigned long g) {
    if (visited.count(g)) return;
    if ((small.GetFacet(g).GetGravityPoint() - centre).Sqr() > 1.6f * 1.6f) return;
    visited.insert(g);
    expected.push_back(g);
    for (unsigned long p : small.GetFacetArray()[g].pointIndices)
      for (unsigned long n : table[p]) step(n);
  };
  step(4);
  EXPECT_EQ(walked.facets, expected);
}

TEST(MeshAlgorithm, FlagsMeasuresAndSampling) {
  const MeshKernel k = meshtest::box(1, 2, 3);
  const MeshAlgorithm algorithm(k);
  static_assert(std::is_same_v<std::underlying_type_t<MeshFacet::TFlagType>, int>,
                "0xff, all eight flag bits, must be a value of the flag type");
  algorithm.ResetFacetFlag(static_cast<MeshFacet::TFlagType>(0xff));
  algorithm.SetFacetsFlag({1, 4}, MeshFacet::Selected);
  algorithm.SetFacetsFlag({4}, MeshFacet::Marked);
  EXPECT_EQ(algorithm.CountFacetFlag(static_cast<MeshFacet::TFlagType>(0)), 12u);
  EXPECT_EQ(algorithm.CountFacetFlag(static_cast<MeshFacet::TFlagType>(MeshFacet::Selected | MeshFacet::Marked)), 1u);
  std::vector<unsigned long> selected{99};
  algorithm.GetFacetsFlag(selected, MeshFacet::Selected);
  EXPECT_EQ(selected, (std::vector<unsigned long>{99, 1, 4}));
  algorithm.SetFacetsProperty({1, 2, 3}, {7, 8});
  EXPECT_EQ(k.GetFacetArray()[1].property, 0u);
  EXPECT_NEAR(algorithm.Surface(), 22.0f, 1e-5f);
  const Vector3f g = algorithm.GetGravityPoint();
  EXPECT_NEAR(g.y, 1.0f, 1e-6f);
  const MeshKernel right = meshtest::fromTriangles({{Vector3f(0, 0, 0), Vector3f(3, 0, 0), Vector3f(0, 4, 0)}});
  EXPECT_NEAR(MeshAlgorithm(right).GetAverageEdgeLength(), 4.0f, 1e-6f);
  EXPECT_NEAR(algorithm.CalculateMinimumGridLength(0.5f, Viraz::BoundBox3<float>(0, 0, 0, 10, 10, 10), 1000), 1.0f,
              1e-3f);
  std::vector<Vector3f> samples;
  algorithm.SubSampleByDist(100.0f, samples);
  EXPECT_EQ(samples.size(), 12u);
  algorithm.SubSampleByCount(1000, samples);
  EXPECT_GT(samples.size(), 500u);
  algorithm.PointsFromFacetsIndices({0, 1}, samples);
  EXPECT_EQ(samples.size(), 4u);
}

TEST(MeshAlgorithm, MeasuresOfAFineMeshFarFromTheOrigin) {
  // A fine grid a thousand units from the origin: the area, the average edge length and the
  // centre are those of its facets and points summed in full.
  const Vector3f offset(1000.0f, 500.0f, 0.0f);
  MeshKernel k = meshtest::plane(300, 0.01f);
  Viraz::Matrix4D move;
  move.move(offset);
  k.Transform(move);
  ASSERT_GT(k.CountFacets(), 100000u);
  double area = 0, edges = 0, gx = 0, gy = 0;
  for (unsigned long i = 0; i < k.CountFacets(); ++i) {
    const MeshGeomFacet f = k.GetFacet(i);
    area += 0.5 * ((f.points[2] - f.points[0]) % (f.points[1] - f.points[0])).Length();
    for (int c = 0; c < 3; ++c) edges += (f.points[c] - f.points[(c + 1) % 3]).Length();
  }
  for (const MeshPoint& p : k.GetPointArray()) {
    gx += p.x;
    gy += p.y;
  }
  const MeshAlgorithm algorithm(k);
  EXPECT_NEAR(algorithm.Surface(), area, 1e-6 * area);
  const double edge = edges / (3.0 * k.CountFacets());
  EXPECT_NEAR(algorithm.GetAverageEdgeLength(), edge, 1e-6 * edge);
  const Vector3f g = algorithm.GetGravityPoint();
  EXPECT_NEAR(g.x, gx / k.CountPoints(), 1e-3);
  EXPECT_NEAR(g.y, gy / k.CountPoints(), 1e-3);
}

TEST(Approximation, PlaneFitFrameAndDeviation) {
  PlaneFit three;
  three.AddPoint(Vector3f(0, 0, 0));
  three.AddPoint(Vector3f(1, 0, 0));
  three.AddPoint(Vector3f(0, 1, 0));
  EXPECT_EQ(three.Fit(), 0.0f);
  EXPECT_NEAR(((three.GetDirU() % three.GetDirV()) - three.GetNormal()).Length(), 0.0f, 1e-5f);
  EXPECT_EQ(three.GetStdDeviation(), Approximation::NoResult);  // three points have none

  PlaneFit two;
  two.AddPoint(Vector3f(0, 0, 0));
  two.AddPoint(Vector3f(1, 0, 0));
  EXPECT_EQ(two.Fit(), Approximation::NoResult);
  EXPECT_TRUE(two.Done());
  EXPECT_EQ(two.GetNormal().Length(), 0.0f);

  PlaneFit empty;
  EXPECT_EQ(empty.GetGravity().Length(), 0.0f);  // no division by zero
  empty.ProjectToPlane();
  EXPECT_EQ(empty.GetSignedStdDeviation(), Approximation::NoResult);

  PlaneFit noisy;
  for (int i = 0; i < 200; ++i) noisy.AddPoint(Vector3f(uniform(-1, 1), uniform(-1, 1), 0.5f + uniform(-0.01f, 0.01f)));
  const float sigma = noisy.Fit();
  EXPECT_LT(sigma, 0.01f);
  EXPECT_NEAR(std::fabs(noisy.GetNormal().z), 1.0f, 1e-3f);
  EXPECT_NEAR(noisy.GetDistanceToPlane(Vector3f(0, 0, 0.5f)), 0.0f, 5e-3f);
  EXPECT_LT(noisy.GetStdDeviation(), 0.01f);
  noisy.AddPoint(Vector3f(0, 0, 0));
  EXPECT_FALSE(noisy.Done());
  EXPECT_EQ(noisy.GetNormal().Length(), 0.0f);
}

TEST(Approximation, PlaneFitOfSmallPiecesFarFromTheOrigin) {
  // A slightly wavy ring of radius 0.5 in a tilted plane, near the origin and thousands of
  // units away from it (a millimetre feature of a part placed in an assembly): the fit finds
  // the plane's normal and the ring's small scatter wherever the ring lies, and the ear clipper
  // triangulates the ring as a polygon there.
  const Vector3f normal = Vector3f(0.2f, -0.3f, 0.9f) / Vector3f(0.2f, -0.3f, 0.9f).Length();
  Vector3f u = Vector3f(1, 0, 0) % normal;
  u.Normalize();
  const Vector3f v = normal % u;
  for (const Vector3f& offset : {Vector3f(0, 0, 0), Vector3f(100, -50, 20), Vector3f(1000, 700, 300),
                                 Vector3f(5000, 3500, 1500), Vector3f(-20000, 8000, 12000)}) {
    SCOPED_TRACE(testing::Message() << offset.x << " " << offset.y << " " << offset.z);
    std::vector<Vector3f> ring;
    for (int i = 0; i < 16; ++i) {
      const float a = 2.0f * 3.14159265f * i / 16;
      ring.push_back(offset + u * (0.5f * std::cos(a)) + v * (0.5f * std::sin(a)) + normal * (0.01f * std::cos(3 * a)));
    }
    PlaneFit fit;
    for (const Vector3f& p : ring) fit.AddPoint(p);
    const float sigma = fit.Fit();
    EXPECT_NEAR(std::fabs(fit.GetNormal() * normal), 1.0f, 1e-4f);
    EXPECT_GT(sigma, 0.005f);
    EXPECT_LT(sigma, 0.02f);
    EXPECT_NEAR(fit.GetDistanceToPlane(offset), 0.0f, 2e-3f);
    EarClippingTriangulator ear;
    ear.SetPolygon(ring);
    EXPECT_TRUE(ear.TriangulatePolygon());
    EXPECT_EQ(ear.GetFacets().size(), 14u);
  }
}

TEST(Approximation, CentreAndProjectionOfManyPointsFarFromTheOrigin) {
  // A slightly rough tilted square of 40000 points, two units wide, near the origin and tens of
  // thousands of units away: the centre is the mean of the points to the rounding of their
  // coordinates, and the projection puts every point on the fitted plane through it.
  const Vector3f normal = Vector3f(0.3f, -0.5f, 0.8f) / Vector3f(0.3f, -0.5f, 0.8f).Length();
  Vector3f u = Vector3f(1, 0, 0) % normal;
  u.Normalize();
  const Vector3f v = normal % u;
  for (const Vector3f& offset : {Vector3f(0, 0, 0), Vector3f(1e4f, -2e4f, 3e4f)}) {
    SCOPED_TRACE(testing::Message() << offset.x << " " << offset.y << " " << offset.z);
    PlaneFit fit;
    double sum[3] = {0, 0, 0};
    for (int i = 0; i < 200; ++i)
      for (int j = 0; j < 200; ++j) {
        const float a = -1.0f + i * 0.01f, b = -1.0f + j * 0.01f;
        const Vector3f p = offset + u * a + v * b + normal * (0.05f * std::sin(7.0f * a + 3.0f * b));
        fit.AddPoint(p);
        sum[0] += p.x;
        sum[1] += p.y;
        sum[2] += p.z;
      }
    const double n = static_cast<double>(fit.CountPoints());
    const double mean[3] = {sum[0] / n, sum[1] / n, sum[2] / n};
    const float rounding = 4.0f * std::numeric_limits<float>::epsilon() * (offset.Length() + 1.0f);
    const Vector3f g = fit.GetGravity();
    EXPECT_NEAR(g.x, mean[0], rounding);
    EXPECT_NEAR(g.y, mean[1], rounding);
    EXPECT_NEAR(g.z, mean[2], rounding);

    fit.Fit();
    const Vector3f w = fit.GetNormal();
    EXPECT_NEAR(std::fabs(w * normal), 1.0f, 1e-4f);
    fit.ProjectToPlane();
    // The projected points, read back through a second fit of the same bag, lie on one plane
    // through the mean of the original points.
    fit.Fit();
    EXPECT_LT(fit.GetLastResult(), rounding);
    const double offPlane = (fit.GetBase().x - mean[0]) * w.x + (fit.GetBase().y - mean[1]) * w.y +
                            (fit.GetBase().z - mean[2]) * w.z;
    EXPECT_NEAR(offPlane, 0.0, rounding);
  }
}

TEST(Approximation, SurfaceFitCurvatureOfSpherePatchesOfAnySize) {
  // A cap of a sphere of radius 50 h sampled on a grid of width 2 h in a slanted tangent plane,
  // from a tenth of a millimetre in metres to ten metres in millimetres: both curvatures are
  // 1 / radius, with the sign of the side the cap bends to.
  const auto [n, u, v] = slantedFrame();
  for (const double h : {1e-4, 1e-2, 1.0, 1e2, 1e4}) {
    SCOPED_TRACE(testing::Message() << "patch " << h);
    const double radius = 50.0 * h;
    SurfaceFit fit;
    for (int i = -4; i <= 4; ++i)
      for (int j = -4; j <= 4; ++j) {
        const double x = i * h / 4, y = j * h / 4, z = radius - std::sqrt(radius * radius - x * x - y * y);
        fit.AddPoint(u * static_cast<float>(x) + v * static_cast<float>(y) + n * static_cast<float>(z));
      }
    ASSERT_EQ(fit.Fit(), 0.0f);
    Vector3f centre;
    centre.TransformToCoordinateSystem(fit.GetBase(), fit.GetDirU(), fit.GetDirV());
    double k1 = 0, k2 = 0;
    ASSERT_TRUE(fit.GetCurvatureInfo(centre.x, centre.y, centre.z, k1, k2));
    const double side = fit.GetNormal() * n > 0 ? 1.0 : -1.0;
    EXPECT_NEAR(k1 * radius * side, 1.0, 2e-3);
    EXPECT_NEAR(k2 * radius * side, 1.0, 2e-3);
  }
}

TEST(Approximation, SurfaceFitPrincipalDirectionsOfATurnedSaddle) {
  // The saddle h = (-x^2 + 3 y^2) / 2 of curvatures -1 and 3, its directions turned in a slanted
  // tangent plane, placed away from the origin: the curvatures, their directions, the distance
  // of a point of the surface and the fitted height there follow the surface.
  const auto [n, a, b] = slantedFrame();
  const float t = 0.4f;
  const Vector3f e1 = a * std::cos(t) + b * std::sin(t), e2 = b * std::cos(t) - a * std::sin(t);
  const Vector3f origin(5, -3, 2);
  SurfaceFit fit;
  for (int i = -6; i <= 6; ++i)
    for (int j = -6; j <= 6; ++j) {
      const float x = i * 0.02f, y = j * 0.02f;
      fit.AddPoint(origin + e1 * x + e2 * y + n * (0.5f * (-x * x + 3 * y * y)));
    }
  ASSERT_EQ(fit.Fit(), 0.0f);
  // The curvatures are measured towards the fitted normal, whichever way it points.
  const double side = fit.GetNormal() * n > 0 ? 1.0 : -1.0;
  Vector3f at = origin;
  at.TransformToCoordinateSystem(fit.GetBase(), fit.GetDirU(), fit.GetDirV());
  double k1 = 0, k2 = 0, distance = 1;
  Vector3f d1, d2;
  ASSERT_TRUE(fit.GetCurvatureInfo(at.x, at.y, at.z, k1, k2, d1, d2, distance));
  const double low = side > 0 ? -1.0 : -3.0, high = side > 0 ? 3.0 : 1.0;
  EXPECT_NEAR(k1, low, 1e-3);
  EXPECT_NEAR(k2, high, 1e-3);
  // The direction of the curvature 3 (times the side) is e2, that of -1 is e1.
  const Vector3f along1 = side > 0 ? e1 : e2, along2 = side > 0 ? e2 : e1;
  EXPECT_NEAR(std::fabs(d1 * along1), 1.0f, 1e-4f);
  EXPECT_NEAR(std::fabs(d2 * along2), 1.0f, 1e-4f);
  EXPECT_NEAR(distance, 0.0, 1e-5);
  EXPECT_NEAR(-fit.Value(at.x, at.y), at.z, 1e-5);
}

TEST(Approximation, SurfaceFitCurvatureOfAParaboloid) {
  SurfaceFit fit;
  for (int i = -5; i <= 5; ++i)
    for (int j = -5; j <= 5; ++j) {
      const float x = i * 0.05f, y = j * 0.05f;
      fit.AddPoint(Vector3f(x, y, x * x + y * y));
    }
  EXPECT_EQ(fit.Fit(), 0.0f);
  double k1 = 0, k2 = 0;
  ASSERT_TRUE(fit.GetCurvatureInfo(0, 0, 0, k1, k2));
  const double sign = fit.GetNormal().z > 0 ? 1.0 : -1.0;
  EXPECT_NEAR(k1 * sign, 2.0, 0.05);
  EXPECT_NEAR(k2 * sign, 2.0, 0.05);
  Vector3f d1, d2;
  double distance = 0;
  ASSERT_TRUE(fit.GetCurvatureInfo(0, 0, 0, k1, k2, d1, d2, distance));
  EXPECT_NEAR(d1.Length(), 1.0f, 1e-5f);
  EXPECT_NEAR(d1 * fit.GetNormal(), 0.0f, 1e-3f);

  QuadraticFit quadratic;
  EXPECT_EQ(quadratic.Fit(), Approximation::NoResult);
  EXPECT_EQ(quadratic.GetCoeff(0), static_cast<double>(Approximation::NoResult));
  double z1 = 0, z2 = 0;
  quadratic.CalcZValues(0, 0, z1, z2);
  EXPECT_EQ(z1, static_cast<double>(Approximation::NoResult));
  PolynomialFit polynomial;
  polynomial.AddPoint(Vector3f(1, 2, 3));
  EXPECT_EQ(polynomial.Fit(), 0.0f);
  EXPECT_EQ(polynomial.Value(3, 4), 0.0f);
}

// The corner-weighted normals of a flat grid are its plane's normal at every point, also with
// a facet that has no area among its facets.
TEST(MeshRefTables, CornerWeightedNormalsOfGridsWithACollapsedFacet) {
  struct Case {
    float spacing;
    bool collapse;
  };
  for (const Case& c : {Case{1.0f, false}, Case{1.0f, true}, Case{1e-3f, true}, Case{250.0f, true}}) {
    SCOPED_TRACE(testing::Message() << "cells of " << c.spacing << (c.collapse ? ", one collapsed" : ""));
    MeshKernel k = meshtest::plane(4, c.spacing);
    if (c.collapse) {
      // The second corner of the first facet onto its first: the facet keeps two corners in one
      // place, the others round the moved point stay flat and face up.
      const MeshFacet f = k.GetFacetArray()[0];
      MeshPoint p = k.GetPoint(f.pointIndices[1]);
      const MeshPoint& q = k.GetPoint(f.pointIndices[0]);
      p.Set(q.x, q.y, q.z);
      k.SetPoint(f.pointIndices[1], p);
    }
    MeshRefNormalToPoints normals(k);
    normals.Rebuild();
    for (unsigned long i = 0; i < k.CountPoints(); ++i) {
      EXPECT_NEAR(normals[i].x, 0.0f, 1e-6f) << "point " << i;
      EXPECT_NEAR(normals[i].y, 0.0f, 1e-6f) << "point " << i;
      EXPECT_NEAR(normals[i].z, 1.0f, 1e-6f) << "point " << i;
    }
  }
}
