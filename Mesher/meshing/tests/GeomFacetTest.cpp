#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "MeshCore/MeshGeomFacet.h"
#include "MeshCore/TriangleIntersection.h"
#include "MeshTestSupport.h"

using namespace MeshCore;
using meshtest::uniform;
using Vector3f = Viraz::Vector3<float>;

namespace {

const MeshGeomFacet unit(Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(0, 1, 0));

// The nearest point of a triangle by dense sampling of its barycentric coordinates.
float sampledDistance(const MeshGeomFacet& f, const Vector3f& p) {
  float best = 1e30f;
  const int n = 200;
  for (int i = 0; i <= n; ++i)
    for (int j = 0; i + j <= n; ++j) {
      const float a = float(i) / n, b = float(j) / n;
      const Vector3f q = f.points[0] + (f.points[1] - f.points[0]) * a + (f.points[2] - f.points[0]) * b;
      best = std::min(best, (q - p).Length());
    }
  return best;
}

}  // namespace

TEST(GeomFacet, PointTestsOnEdgesAndInside) {
  const Vector3f onEdge(0.5f, 0, 0);
  EXPECT_FALSE(unit.IsPointOfFace(onEdge, 0.001f));
  EXPECT_TRUE(unit.IsPointOf(onEdge));
  float w0, w1, w2;
  EXPECT_TRUE(unit.Weights(onEdge, w0, w1, w2));
  EXPECT_TRUE(unit.IsPointOfFace(Vector3f(0.2f, 0.2f, 0.0005f), 0.001f));
  EXPECT_FALSE(unit.IsPointOfFace(Vector3f(0.2f, 0.2f, 0.01f), 0.001f));
  EXPECT_TRUE(unit.IsPointOf(Vector3f(0.2f, 0.2f, 5.0f)));
  EXPECT_TRUE(unit.IsPointOf(Vector3f(0.2f, 0.2f, 0.001f), 0.01f));
  EXPECT_FALSE(unit.IsPointOf(Vector3f(0.8f, 0.8f, 0.0f), 0.01f));
  Vector3f hit;
  EXPECT_TRUE(unit.Foraminate(Vector3f(0.5f, 0, 1), Vector3f(0, 0, -1), hit, float(std::numbers::pi)));
}

TEST(GeomFacet, ForaminateRespectsTheAngle) {
  Vector3f hit;
  const float halfPi = float(std::numbers::pi / 2);
  EXPECT_TRUE(unit.Foraminate(Vector3f(0.2f, 0.2f, -1), Vector3f(0, 0, 1), hit, halfPi));
  EXPECT_NEAR(hit.z, 0.0f, 1e-6f);
  EXPECT_FALSE(unit.Foraminate(Vector3f(0.2f, 0.2f, 1), Vector3f(0, 0, -1), hit, halfPi));
  EXPECT_FALSE(unit.Foraminate(Vector3f(0.2f, 0.2f, 1), Vector3f(1, 0, 0), hit, 10.0f));
  EXPECT_FALSE(unit.IntersectPlaneWithLine(Vector3f(0, 0, 1), Vector3f(1, 0, 0.0005f), hit));
}

TEST(GeomFacet, DistanceToPointIsTheTrueDistance) {
  // Real distances, not the zero of a stub: nearest facet searches depend on them.
  const MeshGeomFacet f(Vector3f(0, 0, 0), Vector3f(2, 0.5f, 0), Vector3f(0.3f, 1.5f, 0.7f));
  for (int i = 0; i < 200; ++i) {
    const Vector3f p(uniform(-2, 3), uniform(-2, 3), uniform(-2, 3));
    Vector3f nearest;
    const float d = f.DistanceToPoint(p, nearest);
    EXPECT_NEAR(d, sampledDistance(f, p), 2e-2f) << i;
    EXPECT_NEAR((nearest - p).Length(), d, 1e-5f);
    EXPECT_TRUE(f.IsPointOf(nearest, 1e-4f) || f.IsPointOf(nearest)) << i;
  }
  EXPECT_FLOAT_EQ(unit.DistanceToPoint(Vector3f(0.25f, 0.25f, 3)), 3.0f);
}

TEST(GeomFacet, DistanceToLineSegment) {
  EXPECT_FLOAT_EQ(unit.DistanceToLineSegment(Vector3f(0.2f, 0.2f, -1), Vector3f(0.2f, 0.2f, 1)), 0.0f);
  EXPECT_NEAR(unit.DistanceToLineSegment(Vector3f(0.2f, 0.2f, 1), Vector3f(0.2f, 0.2f, 2)), 1.0f, 1e-6f);
  // Passing beside the hypotenuse at height 0.
  EXPECT_NEAR(unit.DistanceToLineSegment(Vector3f(1, 1, 0), Vector3f(2, 0, 0)), float(std::sqrt(0.5)), 1e-6f);
  EXPECT_NEAR(unit.DistanceToLineSegment(Vector3f(2, 2, 0), Vector3f(3, 2, 0)), float(std::sqrt(2 * 1.5 * 1.5)), 1e-5f);
}

TEST(GeomFacet, PlaneCutsGiveTheEdgeCrossings) {
  Vector3f p1, p2;
  ASSERT_TRUE(unit.IntersectWithPlane(Vector3f(0.5f, 0, 0), Vector3f(1, 0, 0), p1, p2));
  EXPECT_NEAR(p1.x, 0.5f, 1e-6f);
  EXPECT_NEAR(p2.x, 0.5f, 1e-6f);
  EXPECT_NEAR(std::fabs(p1.y - p2.y), 0.5f, 1e-6f);
  EXPECT_FALSE(unit.IntersectWithPlane(Vector3f(2, 0, 0), Vector3f(1, 0, 0), p1, p2));
  EXPECT_FALSE(unit.IntersectWithPlane(Vector3f(0, 0, 0), Vector3f(0, 0, 1), p1, p2));  // in the plane
  EXPECT_FALSE(unit.IntersectWithPlane(Vector3f(1, 0, 0), Vector3f(1, 0, 0), p1, p2));  // a corner only
}

// Whether corners lie in the other triangle's plane is judged against the size of the numbers
// involved: small triangles a tenth of their size apart stay apart, and triangles in one plane
// overlap, near the origin and far from it.
TEST(GeomFacet, TriangleIntersectionAtEveryScale) {
  struct Case {
    float size;
    float origin;
  };
  for (const Case c : {Case{1, 0}, Case{0.01f, 0}, Case{0.001f, 0}, Case{0.01f, 100}, Case{0.001f, 10}}) {
    const Vector3f o(c.origin, c.origin, c.origin);
    const float s = c.size;
    const MeshGeomFacet lower(o, o + Vector3f(s, 0, 0), o + Vector3f(0, s, 0));
    const MeshGeomFacet upper(o + Vector3f(0, 0, 0.1f * s), o + Vector3f(s, 0, 0.1f * s), o + Vector3f(0, s, 0.1f * s));
    Vector3f p1, p2;
    EXPECT_FALSE(lower.IntersectWithFacet(upper)) << s << " at " << c.origin;
    EXPECT_EQ(lower.IntersectWithFacet(upper, p1, p2), 0) << s << " at " << c.origin;
    // Two overlapping triangles in a plane slanted to every axis.
    const Vector3f u(s, -s, 0), v(0, s, -s);
    const MeshGeomFacet first(o, o + u, o + v);
    const MeshGeomFacet second(o + (u + v) * 0.25f, o + u * 1.25f, o + v * 1.25f);
    EXPECT_TRUE(first.IntersectWithFacet(second)) << s << " at " << c.origin;
    EXPECT_EQ(first.IntersectWithFacet(second, p1, p2), 2) << s << " at " << c.origin;
  }
}

TEST(GeomFacet, BoxTestSeesAFacetCrossingTheBox) {
  const MeshGeomFacet large(Vector3f(-10, -10, 0.5f), Vector3f(10, -10, 0.5f), Vector3f(0, 10, 0.5f));
  EXPECT_TRUE(large.IntersectBoundingBox(Viraz::BoundBox3<float>(0, 0, 0, 1, 1, 1)));
  EXPECT_FALSE(large.IntersectBoundingBox(Viraz::BoundBox3<float>(0, 0, 0.6f, 1, 1, 1)));
  // Corners of the box's face at z = 0.5 but far outside the triangle's outline.
  EXPECT_FALSE(large.IntersectBoundingBox(Viraz::BoundBox3<float>(9, 9, 0, 10, 10, 1)));
}

TEST(GeomFacet, TriangleIntersection) {
  const MeshGeomFacet a(Vector3f(0, 0, 0), Vector3f(2, 0, 0), Vector3f(0, 2, 0));
  const MeshGeomFacet b(Vector3f(0.5f, 0.5f, -1), Vector3f(0.5f, 0.5f, 1), Vector3f(3, 3, 0));
  Vector3f p1, p2;
  EXPECT_TRUE(a.IntersectWithFacet(b));
  EXPECT_EQ(a.IntersectWithFacet(b, p1, p2), 2);
  EXPECT_NEAR(p1.z, 0.0f, 1e-6f);
  EXPECT_NEAR(p2.z, 0.0f, 1e-6f);
  // Sharing one edge counts as intersecting.
  const MeshGeomFacet c(Vector3f(0, 0, 0), Vector3f(2, 0, 0), Vector3f(1, -1, 1));
  EXPECT_TRUE(a.IntersectWithFacet(c));
  // Corners all 2e-6 on one side: apart.
  const MeshGeomFacet high(Vector3f(0, 0, 2e-6f), Vector3f(1, 0, 2e-6f), Vector3f(0, 1, 2e-6f));
  EXPECT_FALSE(high.IntersectWithFacet(unit));
  const MeshGeomFacet far(Vector3f(0, 0, 5), Vector3f(1, 0, 5), Vector3f(0, 1, 5));
  EXPECT_FALSE(a.IntersectWithFacet(far));
  // Coplanar overlapping triangles meet; the division-free test agrees.
  const MeshGeomFacet shifted(Vector3f(0.5f, 0.5f, 0), Vector3f(3, 0.5f, 0), Vector3f(0.5f, 3, 0));
  EXPECT_TRUE(a.IntersectWithFacet(shifted));
  EXPECT_EQ(NoDivTriTriIsect(&a.points[0].x, &a.points[1].x, &a.points[2].x, &shifted.points[0].x,
                             &shifted.points[1].x, &shifted.points[2].x),
            1);
  EXPECT_EQ(a.IntersectWithFacet(shifted, p1, p2), 2);
  for (int i = 0; i < 300; ++i) {
    MeshGeomFacet u(Vector3f(uniform(-1, 1), uniform(-1, 1), uniform(-1, 1)),
                    Vector3f(uniform(-1, 1), uniform(-1, 1), uniform(-1, 1)),
                    Vector3f(uniform(-1, 1), uniform(-1, 1), uniform(-1, 1)));
    MeshGeomFacet v(Vector3f(uniform(-1, 1), uniform(-1, 1), uniform(-1, 1)),
                    Vector3f(uniform(-1, 1), uniform(-1, 1), uniform(-1, 1)),
                    Vector3f(uniform(-1, 1), uniform(-1, 1), uniform(-1, 1)));
    EXPECT_EQ(tri_tri_intersect(&u.points[0].x, &u.points[1].x, &u.points[2].x, &v.points[0].x, &v.points[1].x,
                                &v.points[2].x),
              NoDivTriTriIsect(&u.points[0].x, &u.points[1].x, &u.points[2].x, &v.points[0].x, &v.points[1].x,
                               &v.points[2].x));
    Vector3f s1, s2;
    if (u.IntersectWithFacet(v, s1, s2) == 2) {
      // Both end points lie on both triangles.
      EXPECT_LT(u.DistanceToPoint(s1), 1e-4f);
      EXPECT_LT(v.DistanceToPoint(s2), 1e-4f);
    }
  }
}

TEST(GeomFacet, MeasuresAndShapes) {
  EXPECT_EQ(unit.NearestEdgeToPoint(Vector3f(0.5f, -0.1f, 0)), 0);
  const MeshGeomFacet equilateral(Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(0.5f, float(std::sqrt(3.0) / 2), 0));
  EXPECT_EQ(equilateral.NearestEdgeToPoint(equilateral.GetGravityPoint()), 2);  // ties go to the later edge
  EXPECT_FALSE(equilateral.IsDeformed());
  EXPECT_FALSE(unit.IsDeformed());
  const MeshGeomFacet thirty(Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(0, float(std::tan(M_PI / 6)), 0));
  EXPECT_TRUE(thirty.IsDeformed());
  Vector3f centre;
  EXPECT_NEAR(unit.CenterOfCircumCircle(centre), float(std::sqrt(0.5)), 1e-6f);
  EXPECT_NEAR(centre.x, 0.5f, 1e-6f);
  EXPECT_NEAR(centre.y, 0.5f, 1e-6f);
  EXPECT_NEAR(unit.MaximumAngle(), float(std::numbers::pi / 2), 1e-6f);
  EXPECT_TRUE(MeshGeomFacet(Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(2, 0, 0)).IsDegenerated());
  EXPECT_NEAR(unit.VolumeOfPrism(MeshGeomFacet(Vector3f(0, 0, 1), Vector3f(1, 0, 1), Vector3f(0, 1, 1))), 0.5f, 1e-6f);
}

TEST(GeomFacet, SubSampleRasterOrCentroid) {
  std::vector<Vector3f> samples;
  unit.SubSample(5.0f, samples);
  ASSERT_EQ(samples.size(), 1u);
  EXPECT_NEAR(samples[0].x, 1.0f / 3, 1e-6f);
  samples.clear();
  unit.SubSample(0.1f, samples);
  EXPECT_GT(samples.size(), 20u);
  for (const Vector3f& p : samples) EXPECT_TRUE(unit.IsPointOf(p, 1e-5f));
  // A spacing that is no length places no raster point (and the raster walk never ends on it).
  for (float step : {0.0f, -0.1f, std::nanf("")}) {
    samples.clear();
    unit.SubSample(step, samples);
    ASSERT_EQ(samples.size(), 1u) << step;
    EXPECT_NEAR(samples[0].x, 1.0f / 3, 1e-6f);
  }
}

// A facet more than 2^24 steps long: the raster walk reaches its far end (in a child process,
// so that a walk that never ends fails the test instead of holding up the run). The facet is
// 0.51 steps high at its right-angled corner, and its one row of samples, half a step above
// the long side, runs from there to 1 - 0.5 / 0.51 of its length.
TEST(GeomFacet, SubSampleOfAFacetLongerThanTheFloatRasterReachesItsEnd) {
  const float L = 1.7e7f;
  const MeshGeomFacet needle(Vector3f(0, 0, 0), Vector3f(L, 0, 0), Vector3f(0, 0.51f, 0));
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    std::vector<Vector3f> samples;
    needle.SubSample(1.0f, samples);
    _exit(samples.empty() ? 1 : 0);
  }
  int status = 0;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (waitpid(child, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      kill(child, SIGKILL);
      waitpid(child, &status, 0);
      FAIL() << "the raster walk did not end";
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

  std::vector<Vector3f> samples;
  needle.SubSample(1.0f, samples);
  const double reach = 1.0 - 0.5 / 0.51;
  EXPECT_NEAR(double(samples.size()), reach * L, 0.001 * L);
  for (const Vector3f& p : samples) {
    EXPECT_GE(p.x, 0.0f);
    EXPECT_LE(p.x, reach * L + 2.0);
    EXPECT_NEAR(p.y, 0.5f, 1e-3f);
  }
}
