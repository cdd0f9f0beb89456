#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "Vector3.h"

using Viraz::Vector3d;
using Viraz::Vector3f;

template <class V>
class Vector3BothForms : public ::testing::Test {};
using VectorTypes = ::testing::Types<Vector3f, Vector3d>;
TYPED_TEST_SUITE(Vector3BothForms, VectorTypes);

TYPED_TEST(Vector3BothForms, ComparesWithinTheSinglePrecisionTolerance) {
  using V = TypeParam;
  using T = typename V::num_type;
  EXPECT_EQ(V::epsilon(), static_cast<T>(1e-4f));
  EXPECT_TRUE(V(1, 2, 3) == V(T(1.00005), 2, 3));
  EXPECT_FALSE(V(1, 2, 3) == V(T(1.0002), 2, 3));
  EXPECT_TRUE(V(1, 2, 3) != V(T(1.0002), 2, 3));
  EXPECT_FALSE(V(1, 2, 3) == V(std::nan(""), 2, 3));
}

TYPED_TEST(Vector3BothForms, ArithmeticAndAccess) {
  using V = TypeParam;
  const V a(1, 2, 3), b(-2, 0, 1);
  EXPECT_EQ(a * b, 1);
  EXPECT_EQ(a.Dot(b), 1);
  const V amp = a & b;
  EXPECT_EQ(amp.x, 2);
  EXPECT_EQ(amp.y, 0);
  EXPECT_EQ(amp.z, 3);
  const V cross = V(1, 0, 0) % V(0, 1, 0);
  EXPECT_EQ(cross.z, 1);
  EXPECT_EQ(cross.x, 0);
  EXPECT_EQ(a.Cross(b).x, 2 * 1 - 3 * 0);
  V c = a;
  EXPECT_EQ(c[0], 1);
  EXPECT_EQ(c[2], 3);
  EXPECT_EQ(c[7], 1);  // any other index reads x
  c[7] = 9;
  EXPECT_EQ(c.x, 9);
  EXPECT_EQ((-a).y, -2);
  V d = a;
  d += b;
  d -= b;
  d *= 2;
  d /= 2;
  EXPECT_EQ(d.x, a.x);
  EXPECT_EQ(d.z, a.z);
  d.Scale(2, 3, 4);
  d.Move(1, 1, 1);
  EXPECT_EQ(d.y, 7);
  EXPECT_EQ(V().Length(), 0);
}

TYPED_TEST(Vector3BothForms, NormalizeLeavesZeroAndUnitVectors) {
  using V = TypeParam;
  using T = typename V::num_type;
  V zero;
  zero.Normalize();
  EXPECT_EQ(zero.x, 0);
  EXPECT_EQ(zero.y, 0);
  EXPECT_EQ(zero.z, 0);
  V unit(0, 0, 1);
  unit.Normalize();
  EXPECT_EQ(unit.z, 1);
  V v(3, 0, 4);
  v.Normalize();
  EXPECT_NEAR(v.x, T(0.6), 1e-7);
  EXPECT_NEAR(v.z, T(0.8), 1e-7);
}

TYPED_TEST(Vector3BothForms, AngleWithGuards) {
  using V = TypeParam;
  using T = typename V::num_type;
  EXPECT_EQ(V().get_angle(V(1, 0, 0)), static_cast<T>(1e30f));
  EXPECT_EQ(V(1, 0, 0).get_angle(V(2, 0, 0)), 0);
  EXPECT_NEAR(V(1, 0, 0).get_angle(V(0, 3, 0)), std::numbers::pi / 2, 1e-6);
  const T pi = V(1, 0, 0).get_angle(V(-1, 0, 0));
  if constexpr (std::is_same_v<T, float>)
    EXPECT_NEAR(pi, 3.1415925f, 3e-7f);
  else
    EXPECT_EQ(pi, std::numbers::pi);
  // Nearly parallel vectors whose cosine rounds beyond 1 still give a number.
  const V a(1, T(1e-4), T(3e-4));
  const T nearly = a.get_angle(a * T(3));
  EXPECT_FALSE(std::isnan(nearly));
  EXPECT_LT(nearly, 1e-3);
}

TEST(Vector3Float, CosineBelowMinusOneGivesSinglePi) {
  // For these opposite vectors the single-precision cosine rounds to -1.00000012.
  const float s = 0.003f;
  const Vector3f a(s, 2 * s, 3.3f * s);
  const Vector3f b = -a * 1.5f;
  ASSERT_LT((a * b) / (a.Length() * b.Length()), -1.0f);
  EXPECT_EQ(a.get_angle(b), 3.1415925f);
  const Vector3d ad(a.x, a.y, a.z), bd(b.x, b.y, b.z);
  EXPECT_NEAR(ad.get_angle(bd), std::numbers::pi, 1e-7);
}

TYPED_TEST(Vector3BothForms, RotationsAboutTheAxes) {
  using V = TypeParam;
  const double h = std::numbers::pi / 2;
  V v(1, 0, 0);
  v.RotateZ(h);
  EXPECT_NEAR(v.x, 0, 1e-7);
  EXPECT_NEAR(v.y, 1, 1e-7);
  v.RotateX(h);  // y -> z
  EXPECT_NEAR(v.y, 0, 1e-7);
  EXPECT_NEAR(v.z, 1, 1e-7);
  v.RotateY(h);  // z -> x
  EXPECT_NEAR(v.x, 1, 1e-7);
  EXPECT_NEAR(v.z, 0, 1e-7);
  // A vector off the axes turns as a whole: (1, 2, 3) by 30 degrees (cosine c = sqrt(3) / 2,
  // sine 1 / 2) about x is (1, 2 c - 3 / 2, 1 + 3 c), about y (c + 3 / 2, 2, 3 c - 1 / 2),
  // about z (c - 1, 1 / 2 + 2 c, 3).
  const double c = std::sqrt(3.0) / 2;
  struct Turn {
    void (V::*rotate)(typename V::num_type);
    double x, y, z;
  };
  for (const Turn& t : {Turn{&V::RotateX, 1, 2 * c - 1.5, 1 + 3 * c}, Turn{&V::RotateY, c + 1.5, 2, 3 * c - 0.5},
                        Turn{&V::RotateZ, c - 1, 0.5 + 2 * c, 3}}) {
    V w(1, 2, 3);
    (w.*t.rotate)(typename V::num_type(std::numbers::pi / 6));
    EXPECT_NEAR(w.x, t.x, 1e-6);
    EXPECT_NEAR(w.y, t.y, 1e-6);
    EXPECT_NEAR(w.z, t.z, 1e-6);
  }
}

TYPED_TEST(Vector3BothForms, ProjectionsAndDistances) {
  using V = TypeParam;
  V lp(5, 5, 5);
  lp.line_projection(V(1, 1, 0), V(1, 0, 0));
  EXPECT_EQ(lp.x, 0);
  EXPECT_EQ(lp.y, -1);
  EXPECT_EQ(lp.z, 0);

  V p(1, 2, 3);
  p.ProjToPlane(V(0, 0, 1), V(0, 0, 2));
  EXPECT_EQ(p.z, 1);
  EXPECT_EQ(p.x, 1);
  // A normal and a direction of any length.
  V p4(1, 2, 3);
  p4.ProjToPlane(V(0, 0, 1), V(0, 0, 4));
  EXPECT_EQ(p4, V(1, 2, 1));
  V lp2(5, 5, 5);
  lp2.line_projection(V(1, 1, 0), V(2, 0, 0));
  EXPECT_EQ(lp2, V(0, -1, 0));
  EXPECT_EQ(V(1, 2, 3).DistanceToPlane(V(0, 0, 1), V(0, 0, -2)), -2);
  EXPECT_EQ(V(1, 2, 3).DistanceToLine(V(0, 0, 0), V(0, 0, 5)), std::sqrt(typename V::num_type(5)));
  const V foot = V(1, 2, 3).Perpendicular(V(0, 0, 1), V(0, 0, 4));
  EXPECT_EQ(foot.z, 3);
  EXPECT_EQ(foot.x, 0);

  struct Case {
    V point, expected;
  } cases[] = {
      {V(5, 1, 0), V(3, 1, 0)},    // beyond the second end: from that end to the point
      {V(1, 2, 0), V(0, -2, 0)},   // over the segment: from the point to its foot
      {V(-1, 0, 0), V(-1, 0, 0)},  // before the first end
      {V(0.25, 1, 0), V(0, -1, 0)},  // over the segment near its first end
  };
  for (const Case& c : cases) {
    const V d = c.point.DistanceToLineSegment(V(0, 0, 0), V(2, 0, 0));
    EXPECT_EQ(d, c.expected) << c.point.x << " " << c.point.y;
  }
  // A segment away from the origin: before its first end, from that end to the point.
  EXPECT_EQ(V(-1, 1, 0).DistanceToLineSegment(V(1, 0, 0), V(3, 0, 0)), V(-2, 1, 0));
  // and over it, from the point to its foot.
  EXPECT_EQ(V(2, 2, 0).DistanceToLineSegment(V(1, 1, 0), V(3, 1, 0)), V(0, -1, 0));
}

TYPED_TEST(Vector3BothForms, TransformToCoordinateSystem) {
  using V = TypeParam;
  V p(1, 3, 1);
  p.TransformToCoordinateSystem(V(1, 1, 1), V(0, 2, 0), V(-3, 0, 0));
  EXPECT_EQ(p, V(2, 0, 0));
  V q(2, 5, 7);
  q.TransformToCoordinateSystem(V(1, 1, 1), V(0, 2, 0), V(-3, 0, 0));
  EXPECT_EQ(q, V(4, -1, 6));
}

TEST(Vector3Layout, IsAPlainValue) {
  static_assert(sizeof(Vector3f) == 3 * sizeof(float));
  static_assert(sizeof(Vector3d) == 3 * sizeof(double));
  static_assert(std::is_trivially_copyable_v<Vector3d>);
  static_assert(!std::is_polymorphic_v<Vector3d>);
  static_assert(std::is_same_v<Vector3d::num_type, double>);
  EXPECT_EQ(Vector3d::epsilon(), 9.999999747378752e-05);
}
