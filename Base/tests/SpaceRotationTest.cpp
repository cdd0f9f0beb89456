/*
 * Checks rotations, placements, axes and coordinate systems against hand-worked numbers, against
 * each other and against scipy. Rotations are mostly compared by what they do to vectors, since a
 * quaternion and its negative describe one turn. Placements add a translation to a rotation, and
 * the tests of axes and coordinate systems build on both. Random cases draw from engines with
 * fixed seeds that are local to each test, so the tests share helpers but no state and can run in
 * any order. For the scipy checks a test writes its inputs and results as lines of text, and an
 * embedded Python script recomputes them and exits with 1 on a mismatch.
 */
#include <gtest/gtest.h>

#include <QTextStream>

#include <cmath>
#include <numbers>
#include <random>
#include <string>

#include "ArchiveTestSupport.h"
#include "Axis3D.h"
#include "CoordinateSystem.h"
#include "ExceptionHandler.h"
#include "Matrix4D.h"
#include "SpaceLocation.h"
#include "SpaceRotation.h"

using Viraz::Axis3D;
using Viraz::CoordinateSystem;
using Viraz::Matrix4D;
using Viraz::SpaceLocation;
using Viraz::SpaceRotation;
using Viraz::Vector3d;

namespace {

constexpr double kPi = std::numbers::pi;

// The tolerance is absolute and holds for each component separately. A tolerance of 0 asks for
// equal values, though 0 and -0 still pass, and a NaN fails at any tolerance.
void expectNear(const Vector3d& a, const Vector3d& b, double tol, const std::string& what = "") {
  EXPECT_NEAR(a.x, b.x, tol) << what;
  EXPECT_NEAR(a.y, b.y, tol) << what;
  EXPECT_NEAR(a.z, b.z, tol) << what;
}

// Three basis vectors are enough because a rotation is linear: if their images agree, the images
// of other vectors do too, within an error that grows with their length.
void expectSameRotation(const SpaceRotation& a, const SpaceRotation& b, double tol,
                        const std::string& what = "") {
  // Compare by action on a basis: q and -q are the same rotation.
  for (const Vector3d& e : {Vector3d(1, 0, 0), Vector3d(0, 1, 0), Vector3d(0, 0, 1)})
    expectNear(a.multVec(e), b.multVec(e), tol, what);
}

// Three independent normal draws favour no direction, because their joint density depends only on
// the length of the vector. The engine is taken by reference and moves on with each call, so an
// added draw shifts the later cases of the same test.
Vector3d randomUnit(std::mt19937& rng) {
  std::normal_distribution<double> n;
  Vector3d v(n(rng), n(rng), n(rng));
  v.Normalize();
  return v;
}

// Expects a unit vector: the length of the cross product is then the sine of the angle to the x
// axis, and below 0.1 (within about 6 degrees) the y axis takes over. For u = (1,0,0) the first
// product is zero and the second gives (0,0,1), so a zero vector is never normalized.
Vector3d anyPerpendicular(const Vector3d& u) {
  Vector3d p = u % Vector3d(1, 0, 0);
  if (p.Length() < 0.1) p = u % Vector3d(0, 1, 0);
  p.Normalize();
  return p;
}

}  // namespace

TEST(SpaceRotation, AxisAngleAndCachedValues) {
  const SpaceRotation r(Vector3d(0, 0, 2), kPi / 2);
  double x, y, z, w;
  // The order is x, y, z, w. A quarter turn has a half angle of 45 degrees, so z = sin 45 and w =
  // cos 45, both 0.7071; the axis length of 2 must not enter.
  r.getValue(x, y, z, w);
  EXPECT_EQ(x, 0);
  EXPECT_EQ(y, 0);
  EXPECT_NEAR(z, std::sqrt(0.5), 1e-15);
  EXPECT_NEAR(w, std::sqrt(0.5), 1e-15);
  Vector3d axis;
  double angle;
  // The raw form hands back the axis as it was given, with length 2, while getValue below gives
  // the unit axis.
  r.getRawValue(axis, angle);
  EXPECT_EQ(axis.z, 2);
  EXPECT_EQ(angle, kPi / 2);
  r.getValue(axis, angle);
  EXPECT_EQ(axis.z, 1);
  expectNear(r.multVec(Vector3d(1, 0, 0)), Vector3d(0, 1, 0), 1e-15);

  // 5 pi / 2 is a full turn more than pi / 2. The half angle becomes 225 degrees, whose sine and
  // cosine are both -0.7071, so the quaternion has the opposite sign and only its action can be
  // compared. The raw angle must keep the extra turn.
  SpaceRotation wound;
  wound.setValue(Vector3d(0, 0, 1), 5 * kPi / 2);
  expectSameRotation(wound, r, 1e-12);
  wound.getRawValue(axis, angle);
  EXPECT_EQ(angle, 5 * kPi / 2);

  SpaceRotation keep(Vector3d(1, 0, 0), 0.5);
  keep.setValue(Vector3d(0, 0, 0), 1.0);  // zero axis: turns about the cached one
  expectSameRotation(keep, SpaceRotation(Vector3d(1, 0, 0), 1.0), 1e-15);

  // The inverse shows up in the cached values as a negated axis with the angle unchanged, not as a
  // negative angle.
  const SpaceRotation inv = SpaceRotation(Vector3d(0, 0, 1), 1).inverse();
  inv.getRawValue(axis, angle);
  expectNear(axis, Vector3d(0, 0, -1), 0);
  EXPECT_EQ(angle, 1);

  // Source and destination are one object, so multVec has to read the three components before it
  // stores the first. The quarter turn about z takes (1,2,3) to (-2,1,3).
  Vector3d v(1, 2, 3);
  r.multVec(v, v);  // in place
  expectNear(v, Vector3d(-2, 1, 3), 1e-14);

  SpaceRotation scaled(Vector3d(0, 0, 1), 0.3);
  scaled.scaleAngle(3);
  expectSameRotation(scaled, SpaceRotation(Vector3d(0, 0, 1), 0.9), 1e-15);
}

TEST(SpaceRotation, FromToAtZeroTinyAndHalfTurns) {
  // Exactly opposite: the half turn about (1,0,0) x (0,1,0).
  const SpaceRotation opp(Vector3d(1, 0, 0), Vector3d(-1, 0, 0));
  // A half turn has w = cos 90 = 0 and its axis as the vector part, here (1,0,0) x (0,1,0) =
  // (0,0,1). The comparisons are exact, so this case may leave no rounding residue in w.
  const double* q = opp.getValue();
  EXPECT_EQ(q[0], 0);
  EXPECT_EQ(q[1], 0);
  EXPECT_EQ(q[2], 1);
  EXPECT_EQ(q[3], 0);
  // Only the directions count: vectors of length 1 and 2 along the same line must give the
  // identity.
  EXPECT_TRUE(SpaceRotation(Vector3d(1, 0, 0), Vector3d(2, 0, 0)).isIdentity());
  // A zero direction gives the null quaternion, with an angle of pi.
  const SpaceRotation null(Vector3d(0, 0, 0), Vector3d(1, 0, 0));
  EXPECT_TRUE(null.isNull());
  Vector3d nullAxis;
  double nullAngle;
  null.getValue(nullAxis, nullAngle);
  EXPECT_EQ(nullAngle, kPi);

  std::mt19937 rng(1108);
  std::uniform_real_distribution<double> scale(0.01, 100);
  // The angles crowd towards 0 and pi because the cross product of the two directions nearly
  // vanishes at both ends, and an axis taken from it loses its accuracy there.
  const double angles[] = {0.0, 1e-12, 1e-9, 1e-7, 1e-3, 1.0, kPi / 2, 2.5,
                           kPi - 1e-3, kPi - 1e-7, kPi - 1e-9, kPi - 1e-12, kPi};
  for (double a : angles) {
    for (int k = 0; k < 20; ++k) {
      const Vector3d u = randomUnit(rng);
      const Vector3d p = anyPerpendicular(u);
      // u and u % p are perpendicular unit vectors, so this combination lies at exactly the angle
      // a from u; for a = pi / 2 it points along u % p. The random lengths, from 0.01 to 100, must
      // not affect the rotation.
      const Vector3d to = (u * std::cos(a) + (u % p) * std::sin(a)) * scale(rng);
      const Vector3d from = u * scale(rng);
      const SpaceRotation r(from, to);
      const double* c = r.getValue();
      ASSERT_FALSE(std::isnan(c[0]) || std::isnan(c[1]) || std::isnan(c[2]) || std::isnan(c[3]))
          << a;
      Vector3d target = to;
      target.Normalize();
      expectNear(r.multVec(u), target, 1e-14, "angle " + std::to_string(a));
      Vector3d axis;
      double angle;
      // The angle is held to 1e-7 only, while the rotated vector above is held to 1e-14. Near w =
      // 1 the angle is poorly fixed by w: w is about 1 - a * a / 8, so a rounding error of 1e-16
      // in w can shift the angle by about 3e-8.
      r.getValue(axis, angle);
      EXPECT_FALSE(std::isnan(angle));
      // The turn is the shortest one: its angle is the angle between the directions.
      EXPECT_NEAR(std::min(angle, 2 * kPi - angle), a, 1e-7) << a;
    }
  }
}

TEST(SpaceRotation, RandomRoundTripsThroughMatricesProductsAndAngles) {
  std::mt19937 rng(4711);
  // Turns beyond pi give quaternions with a negative w, which the conversions must cope with. Yaw,
  // pitch and roll stay inside 180, 90 and 180 degrees because there the three angles are unique
  // and can be compared directly with those put in.
  std::uniform_real_distribution<double> ang(-2 * kPi, 2 * kPi), deg(-179, 179),
      pitch(-89, 89);
  for (int i = 0; i < 300; ++i) {
    const SpaceRotation a(randomUnit(rng), ang(rng));
    const SpaceRotation b(randomUnit(rng), ang(rng));

    Matrix4D ma, mb;
    a.getValue(ma);
    b.getValue(mb);
    // A matrix does not record the sign of the quaternion it came from, so the one read back may
    // be the negative of a's; isSame has to accept both.
    const SpaceRotation fromMatrix(ma);
    EXPECT_TRUE(fromMatrix.isSame(a, 1e-12));
    expectSameRotation(fromMatrix, a, 1e-12);

    // The product applies its right factor first, like the matrix product.
    const Vector3d v(0.3, -1.2, 2.0);
    expectNear((a * b).multVec(v), ma * (mb * v), 1e-12);
    expectSameRotation(a * a.inverse(), SpaceRotation(), 1e-12);

    // Axis and angle refreshed from the quaternion describe the same rotation.
    Vector3d axis;
    double angle;
    fromMatrix.getValue(axis, angle);
    EXPECT_GE(angle, 0);
    EXPECT_LT(angle, 2 * kPi);
    expectSameRotation(SpaceRotation(axis, angle), a, 1e-10);

    SpaceRotation e;
    const double y = deg(rng), p = pitch(rng), r = deg(rng);
    e.setYawPitchRoll(y, p, r);
    double y2, p2, r2;
    e.getYawPitchRoll(y2, p2, r2);
    EXPECT_NEAR(y2, y, 1e-9);
    EXPECT_NEAR(p2, p, 1e-9);
    EXPECT_NEAR(r2, r, 1e-9);
    // Each call acts after the turns the matrix already holds, so the result is Rz * Ry * Rx: roll
    // first, yaw last, all about fixed axes. In another order the matrix would describe a
    // different rotation.
    Matrix4D ypr;
    ypr.rotX(r * kPi / 180);
    ypr.rotY(p * kPi / 180);
    ypr.rotZ(y * kPi / 180);
    expectSameRotation(e, SpaceRotation(ypr), 1e-12);

    // Interpolation may depend only on the turn that leads from a to b. Taking out a, halving the
    // remaining turn from the identity and putting a back must therefore give the same midpoint.
    const SpaceRotation mid = SpaceRotation::slerp(a, b, 0.5);
    const SpaceRotation half = a * SpaceRotation::slerp(SpaceRotation(), a.inverse() * b, 0.5);
    expectSameRotation(mid, half, 1e-9);
  }
}

TEST(SpaceRotation, YawPitchRollComeBackAsTheSameTurnAlsoAtAPitchOfNinetyDegrees) {
  // Roll about x first, then pitch about y, then yaw about z, each by Rodrigues' formula.
  auto turn = [](const Vector3d& axis, double degrees, const Vector3d& v) {
    // The axis must have unit length. Between vectors * is the dot product and % the cross
    // product. No quaternion code is involved, so a mistake there cannot cancel itself out in the
    // comparison.
    const double a = degrees * kPi / 180;
    return v * std::cos(a) + (axis % v) * std::sin(a) + axis * ((axis * v) * (1 - std::cos(a)));
  };
  auto expected = [&](double yaw, double pitch, double roll, const Vector3d& v) {
    return turn(Vector3d(0, 0, 1), yaw,
                turn(Vector3d(0, 1, 0), pitch, turn(Vector3d(1, 0, 0), roll, v)));
  };
  const Vector3d probes[] = {Vector3d(1, 0, 0), Vector3d(0, 1, 0), Vector3d(0.3, -0.5, 0.8)};
  const double turns[] = {0, 30, 45, 90, 135, 179, 180, -30, -90, -135, -180};
  for (double pitch : {0.0, 30.0, -60.0, 89.9, -89.9, 90.0, -90.0}) {
    for (double yaw : turns) {
      for (double roll : turns) {
        const std::string what = "yaw " + std::to_string(yaw) + ", pitch " +
                                 std::to_string(pitch) + ", roll " + std::to_string(roll);
        SpaceRotation r;
        r.setYawPitchRoll(yaw, pitch, roll);
        double y, p, q;
        // Only the pitch is compared with its input. Yaw and roll are checked by range and by
        // effect, because 180 and -180 degrees are the same turn and either may come back.
        r.getYawPitchRoll(y, p, q);
        EXPECT_NEAR(p, pitch, 1e-9) << what;
        EXPECT_GE(y, -180.0) << what;
        EXPECT_LE(y, 180.0) << what;
        EXPECT_GE(q, -180.0) << what;
        EXPECT_LE(q, 180.0) << what;
        for (const Vector3d& v : probes) {
          expectNear(r.multVec(v), expected(yaw, pitch, roll, v), 1e-12, what);
          // The angles read back make the same turn, also where yaw and roll turn about one
          // line (pitch +-90) and only their difference or sum is fixed.
          expectNear(expected(y, p, q, v), expected(yaw, pitch, roll, v), 1e-7, what);
        }
      }
    }
  }
  // A pitch of -90 degrees: yaw 0 and a roll of 30 degrees come back as they went in.
  SpaceRotation down;
  down.setYawPitchRoll(0, -90, 30);
  double y, p, q;
  // A pitch of -90 carries the x axis onto z, so roll and yaw turn about the same line and only
  // their sum is fixed: yaw 30 with roll 0 would be the same rotation. These checks pin the choice
  // of yaw 0 with the whole turn in roll.
  down.getYawPitchRoll(y, p, q);
  EXPECT_NEAR(y, 0, 1e-9);
  EXPECT_NEAR(p, -90, 1e-9);
  EXPECT_NEAR(q, 30, 1e-9);
}

TEST(SpaceRotation, TinyRotationsSurviveTheRoundTrips) {
  for (double a : {0.0, 1e-9, -1e-9}) {
    const SpaceRotation r(Vector3d(0, 1, 0), a);
    // At 1e-9 the cosine differs from 1 by 5e-19, less than a double can hold, so the diagonal of
    // the matrix is that of the identity. The turn survives in the off-diagonal entries alone, and
    // the conversion back has to take it from there.
    Matrix4D m;
    r.getValue(m);
    const SpaceRotation back(m);
    expectSameRotation(back, r, 1e-15);
    Vector3d axis;
    double angle;
    back.getValue(axis, angle);
    EXPECT_FALSE(std::isnan(angle) || std::isnan(axis.x));
    expectSameRotation(SpaceRotation(axis, angle), r, 1e-9);
    // The long vector makes the small turn visible: for 1e-9 the tip moves by 1e-6 along x, a
    // million times the tolerance. A positive turn about y carries z towards x.
    expectNear(r.multVec(Vector3d(0, 0, 1000)), Vector3d(1000 * std::sin(a), 0, 1000), 1e-12);
  }
  // A half turn through a matrix takes the branch away from the trace.
  const SpaceRotation h(Vector3d(1, 1, 0), kPi);
  // The trace of a half turn is 1 + 2 cos(pi) = -1, which makes w zero. A conversion that divides
  // by w would fail here; the axis has to come from the diagonal and the entries beside it.
  Matrix4D m;
  h.getValue(m);
  expectSameRotation(SpaceRotation(m), h, 1e-15);
}

TEST(SpaceRotation, EqualityIdentityAndSlerpEnds) {
  // Equality ignores the common sign of a quaternion but has no tolerance otherwise: a difference
  // of 1e-17 in one component, two lines below, already counts.
  EXPECT_TRUE(SpaceRotation(0, 0, 0, 1) == SpaceRotation(0, 0, 0, -1));
  EXPECT_TRUE(SpaceRotation().isSame(SpaceRotation(), 0));
  EXPECT_FALSE(SpaceRotation(0, 0, 0, 1) == SpaceRotation(1e-17, 0, 0, 1));
  EXPECT_TRUE(SpaceRotation(0, 0, 0, 1) != SpaceRotation(0, 0, 1, 1));
  EXPECT_TRUE(SpaceRotation::identity().isIdentity());
  EXPECT_TRUE(SpaceRotation(0, 0, 0, 0).isNull());
  const double arr[4] = {0, 0, 3, 4};
  const SpaceRotation fromArray(arr);
  // The four values are normalized on the way in: (0,0,3,4) has length 5 and becomes
  // (0,0,0.6,0.8).
  EXPECT_NEAR(fromArray.getValue()[2], 0.6, 1e-15);
  EXPECT_NEAR(fromArray.getValue()[3], 0.8, 1e-15);

  const SpaceRotation a(Vector3d(0, 0, 1), 0.7);
  SpaceRotation b = a;
  // The pointer refers to the quaternion of a, which stays unchanged while b is set to its
  // negative. The plain average of the two is the zero quaternion, so slerp must first bring both
  // to the same sign to find that there is nothing to turn.
  const double* q = a.getValue();
  b.setValue(-q[0], -q[1], -q[2], -q[3]);
  expectSameRotation(SpaceRotation::slerp(a, b, 0.5), a, 1e-15);
  const SpaceRotation c(Vector3d(0, 0, 1), 1.5);
  // Parameters outside 0 to 1 are held at the ends: 2.0 gives c and -1.0 gives a. In between the
  // angle runs evenly, so halfway from 0.7 to 1.5 is 1.1.
  expectSameRotation(SpaceRotation::slerp(a, c, 2.0), c, 1e-15);
  expectSameRotation(SpaceRotation::slerp(a, c, -1.0), a, 1e-15);
  expectSameRotation(SpaceRotation::slerp(a, c, 0.5), SpaceRotation(Vector3d(0, 0, 1), 1.1), 1e-15);

  SpaceRotation yaw;
  yaw.setYawPitchRoll(90, 0, 0);
  expectNear(yaw.multVec(Vector3d(1, 0, 0)), Vector3d(0, 1, 0), 1e-15);
  SpaceRotation up;
  up.setYawPitchRoll(0, 90, 0);
  double y, p, r;
  up.getYawPitchRoll(y, p, r);
  EXPECT_NEAR(y, 0, 1e-12);
  EXPECT_NEAR(p, 90, 1e-12);
  EXPECT_NEAR(r, 0, 1e-12);
}

TEST(SpaceRotation, RotationByAxes) {
  // Each call passes three zero directions, so these cases also fix the order of the checks: a bad
  // priority string is reported before the missing directions, and only the valid "ZXY" gets as
  // far as the complaint about zeros.
  const struct {
    const char* order;
    const char* message;
  } bad[] = {
      {"ZXY", "makeRotationByAxes: all directions supplied are zero."},
      {"ZXX", "makeRotationByAxes: not all axes are listed in priorityOrder."},
      {"zxy",
       "makeRotationByAxes: characters in priorityOrder must be uppercase X, Y, or Z. Some other "
       "character encountered."},
      {"ZX", "makeRotationByAxes: length of priorityOrder is not 3"},
      {nullptr, "makeRotationByAxes: length of priorityOrder is not 3"},
  };
  for (const auto& b : bad) {
    try {
      SpaceRotation::makeRotationByAxes(Vector3d(), Vector3d(), Vector3d(), b.order);
      ADD_FAILURE() << "no exception for " << (b.order ? b.order : "null");
    } catch (const Viraz::ExceptionHandler& e) {
      EXPECT_STREQ(e.what(), b.message);
    }
  }

  // A zero vector stands for a direction that is not given. Here y is missing and is filled in
  // from z and x, which already lie on their axes, so nothing turns. In the next case x points at
  // 45 degrees between x and y, which gives pi / 4 about z.
  EXPECT_TRUE(SpaceRotation::makeRotationByAxes(Vector3d(1, 0, 0), Vector3d(), Vector3d(0, 0, 1),
                                                "ZXY")
                  .isSame(SpaceRotation(), 1e-15));
  expectSameRotation(SpaceRotation::makeRotationByAxes(Vector3d(1, 1, 0), Vector3d(),
                                                       Vector3d(0, 0, 1), "ZXY"),
                     SpaceRotation(Vector3d(0, 0, 1), kPi / 4), 1e-15);

  // Random orders and directions: always a proper rotation, the first axis followed exactly,
  // the second as closely as the first allows.
  std::mt19937 rng(99);
  const char* orders[] = {"XYZ", "XZY", "YXZ", "YZX", "ZXY", "ZYX"};
  for (int i = 0; i < 120; ++i) {
    // The lengths 3, 1 and 0.5 differ on purpose: only the order string may decide which direction
    // wins, never the length.
    const Vector3d dirs[3] = {randomUnit(rng) * 3.0, randomUnit(rng), randomUnit(rng) * 0.5};
    const char* order = orders[i % 6];
    const SpaceRotation r = SpaceRotation::makeRotationByAxes(dirs[0], dirs[1], dirs[2], order);
    const Vector3d axes[3] = {r.multVec(Vector3d(1, 0, 0)), r.multVec(Vector3d(0, 1, 0)),
                              r.multVec(Vector3d(0, 0, 1))};
    // The letters become indices: in "YXZ" the first is 1 and the second is 0. The third axis
    // needs no comparison of its own, since the other two and the right-handedness checked below
    // determine it.
    const int first = order[0] - 'X', second = order[1] - 'X';
    Vector3d d0 = dirs[first];
    d0.Normalize();
    expectNear(axes[first], d0, 1e-12, order);
    // Removes from the second direction its part along the first. What is left, normalized, is the
    // nearest direction to it that is perpendicular to the first axis.
    Vector3d d1 = dirs[second] - d0 * (dirs[second] * d0);
    d1.Normalize();
    expectNear(axes[second], d1, 1e-12, order);
    // The triple product is +1 for a right-handed set of unit axes and -1 for a mirrored one,
    // which no rotation can produce.
    EXPECT_NEAR((axes[0] % axes[1]) * axes[2], 1.0, 1e-12);
  }
  // Only one direction given: still a rotation with that axis.
  const SpaceRotation lone =
      SpaceRotation::makeRotationByAxes(Vector3d(), Vector3d(0, 2, 0), Vector3d(), "YZX");
  expectNear(lone.multVec(Vector3d(0, 1, 0)), Vector3d(0, 1, 0), 1e-15);
}

TEST(SpaceLocation, PlacementsComposeAndInvert) {
  const SpaceLocation p(Vector3d(1, 2, 3), SpaceRotation(Vector3d(0, 0, 1), kPi / 2));
  Vector3d v(1, 0, 0);
  // The rotation acts before the translation: (1,0,0) turns to (0,1,0) and moves by (1,2,3) to
  // (1,3,3). Input and output are the same object here as well.
  p.vector_multiply(v, v);
  expectNear(v, Vector3d(1, 3, 3), 1e-15);
  p.inverse().vector_multiply(v, v);
  expectNear(v, Vector3d(1, 0, 0), 1e-15);
  const Matrix4D m = p.convert_to_matrix();
  // The translation sits in the last column, with the row as the first index.
  EXPECT_EQ(m[0][3], 1);
  EXPECT_EQ(m[1][3], 2);
  EXPECT_EQ(m[2][3], 3);
  EXPECT_TRUE(SpaceLocation(m) == p);

  const Vector3d center(5, -1, 2);
  // With a center given, the turn leaves that point where it is, so only the offset moves it:
  // (5,-1,2) goes to (6,0,3).
  const SpaceLocation about(Vector3d(1, 1, 1), SpaceRotation(Vector3d(1, 2, 3), 0.8), center);
  Vector3d c = center;
  about.vector_multiply(c, c);
  expectNear(c, center + Vector3d(1, 1, 1), 1e-14);

  std::mt19937 rng(31);
  std::uniform_real_distribution<double> ang(-kPi, kPi), off(-10, 10);
  for (int i = 0; i < 200; ++i) {
    const SpaceLocation a(Vector3d(off(rng), off(rng), off(rng)),
                          SpaceRotation(randomUnit(rng), ang(rng)));
    const SpaceLocation b(Vector3d(off(rng), off(rng), off(rng)),
                          SpaceRotation(randomUnit(rng), ang(rng)));
    const Vector3d pt(off(rng), off(rng), off(rng));
    Vector3d viaB, viaAB, viaBoth, back;
    b.vector_multiply(pt, viaB);
    // Applying b and then a by hand must match a * b, whose right factor acts first. The inverse
    // of the product then has to bring the point back.
    a.vector_multiply(viaB, viaBoth);
    (a * b).vector_multiply(pt, viaAB);
    expectNear(viaAB, viaBoth, 1e-12);
    (a * b).inverse().vector_multiply(viaAB, back);
    expectNear(back, pt, 1e-12);
    expectNear(a.convert_to_matrix() * pt, [&] {
      Vector3d o;
      a.vector_multiply(pt, o);
      return o;
    }(), 1e-12);
    const SpaceLocation m2(a.convert_to_matrix());
    EXPECT_TRUE(m2.getRotation().isSame(a.getRotation(), 1e-12));
  }

  const SpaceLocation s0(Vector3d(0, 0, 0), SpaceRotation());
  const SpaceLocation s1(Vector3d(2, 0, 0), SpaceRotation(Vector3d(0, 0, 1), 1));
  // Beyond the end the two parts behave differently: the position runs on in a straight line, from
  // 2 at t = 1 to 4 at t = 2, while the rotation stops at that of s1.
  const SpaceLocation ext = SpaceLocation::slerp(s0, s1, 2.0);
  expectNear(ext.getPosition(), Vector3d(4, 0, 0), 1e-15);
  expectSameRotation(ext.getRotation(), s1.getRotation(), 1e-15);
  SpaceLocation moved = s0;
  moved.move(Vector3d(1, 1, 1));
  EXPECT_TRUE(moved != s0);
}

// A placement holds no scale. Made from a matrix whose rotation block also scales (a part
// copied at another size, a drawing in millimetres), it takes the matrix's rotation and its
// translation: a unit quaternion, which turns the axes as the matrix does.
TEST(SpaceLocation, PlacementOfAScaledMatrixKeepsItsRotation) {
  std::mt19937 rng(47);
  std::uniform_real_distribution<double> ang(-kPi, kPi), off(-100, 100);
  // The set covers even and uneven scales, a very small one, and a stretch of 1e-9, which is
  // slight but still well above the tolerance of 1e-12 used for the rotation.
  const Vector3d scales[] = {Vector3d(2, 2, 2), Vector3d(1e-3, 1e-3, 1e-3), Vector3d(1, 2, 3),
                             Vector3d(25.4, 0.5, 7), Vector3d(1 + 1e-9, 1, 1)};
  for (const Vector3d& k : scales) {
    for (int i = 0; i < 20; ++i) {
      SCOPED_TRACE(std::to_string(k.x) + " " + std::to_string(k.y) + " " + std::to_string(k.z) +
                   " case " + std::to_string(i));
      const SpaceRotation turn(randomUnit(rng), ang(rng));
      const Vector3d position(off(rng), off(rng), off(rng));
      // The scale acts first, then the turn and the translation.
      Matrix4D m;
      m.scale(k);
      Matrix4D r;
      turn.getValue(r);
      // The block becomes the turn times a positive diagonal matrix. Splitting a block into a
      // rotation and a positive symmetric factor is unique, so even an uneven scale leaves the
      // turn recoverable.
      m = r * m;
      m.move(position);

      // The constructor and convert_from_matrix are two ways to the same placement and must meet
      // the same expectations.
      for (const SpaceLocation& placed : {SpaceLocation(m), [&] {
             SpaceLocation l;
             l.convert_from_matrix(m);
             return l;
           }()}) {
        double x, y, z, w;
        placed.getRotation().getValue(x, y, z, w);
        EXPECT_NEAR(x * x + y * y + z * z + w * w, 1.0, 1e-14);
        expectSameRotation(placed.getRotation(), turn, 1e-12);
        EXPECT_EQ(placed.getPosition().x, position.x);
        EXPECT_EQ(placed.getPosition().y, position.y);
        EXPECT_EQ(placed.getPosition().z, position.z);
      }
    }
  }

  // Any block that turns and stretches, the stretch acting after the turn or sheared: the
  // rotation is the orthogonal factor of the block's polar decomposition, checked by scipy.
  QString lines;
  QTextStream out(&lines);
  // 17 significant digits carry a double through text and back without change, so the script works
  // on the same values as the C++ code.
  out.setRealNumberPrecision(17);
  std::uniform_real_distribution<double> size(0.2, 5.0), shear(-2.0, 2.0);
  for (int i = 0; i < 60; ++i) {
    Matrix4D m;
    m.rotate_axis(randomUnit(rng), ang(rng));
    // Odd cases scale the axes after the turn; even ones multiply by a shear on the right, which
    // acts before it. The scales are positive and the shear has determinant 1, so no block is
    // singular or mirrored and its orthogonal factor is a proper rotation.
    if (i % 2)
      m.scale(Vector3d(size(rng), size(rng), size(rng)));  // after the turn
    else
      m = m * Matrix4D(1., shear(rng), shear(rng), 0., 0., 1., shear(rng), 0., 0., 0., 1., 0.,
                       0., 0., 0., 1.);
    // Each line holds 18 numbers, row by row: the block first, then the rotation taken from it.
    // The script reads them by position as v[0:9] and v[9:18], so both sides must change together.
    for (int r = 0; r < 3; ++r)
      for (int c = 0; c < 3; ++c) out << m[r][c] << " ";
    Matrix4D turned;
    SpaceLocation(m).getRotation().getValue(turned);
    for (int r = 0; r < 3; ++r)
      for (int c = 0; c < 3; ++c) out << " " << turned[r][c];
    out << "\n";
  }
  out.flush();
  QByteArray report;
  EXPECT_EQ(ArchiveTest::checkCasesWithPython(QStringLiteral("PlacementPolar"), lines.toUtf8(), R"(
import sys
import numpy as np
from scipy.linalg import polar
bad = []
for line in open(sys.argv[1]):
    v = [float(x) for x in line.split()]
    block = np.array(v[0:9]).reshape(3, 3)
    u, p = polar(block)
    if np.abs(np.array(v[9:18]).reshape(3, 3) - u).max() > 1e-12:
        bad.append(line.strip())
print('\n'.join(bad[:10]))
sys.exit(1 if bad else 0)
)",
                                              &report),
            0)
      << report.constData();

  // A rigid matrix gives the rotation of SpaceRotation(matrix) bit for bit, as before.
  for (int i = 0; i < 50; ++i) {
    Matrix4D m;
    m.rotate_axis(randomUnit(rng), ang(rng));
    m.move(Vector3d(off(rng), off(rng), off(rng)));
    const SpaceRotation direct(m);
    // Equality has no tolerance here, so removing a scale must not touch even the last bit of a
    // block that has none.
    EXPECT_TRUE(SpaceLocation(m).getRotation() == direct);
  }
}

TEST(Axis3D, ReverseMoveAndPlace) {
  Axis3D a(Vector3d(1, 0, 0), Vector3d(0, 0, 1));
  EXPECT_TRUE(a.reversed() == Axis3D(Vector3d(1, 0, 0), Vector3d(0, 0, -1)));
  a.move(Vector3d(0, 1, 0));
  EXPECT_TRUE(a.get_base() == Vector3d(1, 1, 0));
  const SpaceLocation p(Vector3d(0, 0, 5), SpaceRotation(Vector3d(1, 0, 0), kPi / 2));
  // The base (1,1,0) turns about x to (1,0,1) and then moves up by 5 to (1,0,6). The placement is
  // written on the right although it acts on the axis.
  const Axis3D placed = a * p;
  expectNear(placed.get_base(), Vector3d(1, 0, 6), 1e-15);
  expectNear(placed.get_direction(), Vector3d(0, -1, 0), 1e-15);  // rotated, not moved
  a.reverse();
  EXPECT_TRUE(a != Axis3D());
}

TEST(CoordinateSystem, SettersKeepTheSystemRightHanded) {
  CoordinateSystem cs;
  // The other axis follows from the cross product with z: y = (0,0,1) x (1,1,0) = (-1,1,0).
  // Neither axis is normalized; both keep the length of the vector passed in.
  cs.set_x_coordinate(Vector3d(1, 1, 0));
  expectNear(cs.get_x_coordinate(), Vector3d(1, 1, 0), 0);
  expectNear(cs.get_y_coordinate(), Vector3d(-1, 1, 0), 0);
  CoordinateSystem d;
  d.set_y_coordinate(Vector3d(0, 1, 0));
  expectNear(d.get_x_coordinate(), Vector3d(1, 0, 0), 0);
  expectNear(d.get_y_coordinate(), Vector3d(0, 1, 0), 0);
  CoordinateSystem z;
  // An x direction along z has no part across z, so both cross products vanish and x and y come
  // out as zero vectors. Callers have to pass a direction that is not parallel to z.
  z.set_x_coordinate(Vector3d(0, 0, 1));
  expectNear(z.get_x_coordinate(), Vector3d(), 0);
  expectNear(z.get_y_coordinate(), Vector3d(), 0);

  CoordinateSystem s;
  // The second argument only indicates x. Its part along the new z axis, the 5, is dropped, which
  // leaves x = (1,0,0), and y = z x x = (0,0,-1).
  s.set_axes(Axis3D(Vector3d(1, 2, 3), Vector3d(0, 1, 0)), Vector3d(1, 5, 0));
  expectNear(s.get_origin(), Vector3d(1, 2, 3), 0);
  expectNear(s.get_x_coordinate(), Vector3d(1, 0, 0), 0);
  expectNear(s.get_y_coordinate(), Vector3d(0, 0, -1), 0);
  Vector3d p(2, 3, 3);
  // Converts a point into the coordinates of the system: (2,3,3) minus the origin is (1,1,0), and
  // its dot products with x, y and z are 1, 0 and 1.
  s.transform_point(p);
  expectNear(p, Vector3d(1, 0, 1), 1e-15);

  CoordinateSystem t;
  t.set_space_location(SpaceLocation(Vector3d(1, 0, 0), SpaceRotation(Vector3d(0, 0, 1), kPi / 2)));
  expectNear(t.get_x_coordinate(), Vector3d(0, 1, 0), 1e-15);
  expectNear(t.get_z_coordinate(), Vector3d(0, 0, 1), 1e-15);
  // A bare rotation turns the axes but leaves the origin alone; applied to the origin as well, it
  // would have moved it to (0,-1,0). A placement, used next, does move the origin.
  t.transform(SpaceRotation(Vector3d(0, 0, 1), -kPi / 2));
  expectNear(t.get_x_coordinate(), Vector3d(1, 0, 0), 1e-15);
  expectNear(t.get_origin(), Vector3d(1, 0, 0), 0);
  t.transform(SpaceLocation(Vector3d(0, 0, 1), SpaceRotation()));
  expectNear(t.get_origin(), Vector3d(1, 0, 1), 0);
}

namespace {

// x need not be perpendicular to z, since set_axes drops its part along z. It must not be parallel
// to z, because the zero axes that result would have no direction to compare.
CoordinateSystem makeSystem(const Vector3d& origin, const Vector3d& z, const Vector3d& x) {
  CoordinateSystem cs;
  cs.set_axes(Axis3D(origin, z), x);
  return cs;
}

// The displacement must take the origin, z and x of a onto those of b. The y axis needs no check,
// as both systems are right-handed. Axes may have lengths other than 1, so only their directions
// are compared.
void expectCarries(const CoordinateSystem& a, const CoordinateSystem& b, const std::string& what) {
  const SpaceLocation d = a.calc_displacement(b);
  Vector3d o;
  d.vector_multiply(a.get_origin(), o);
  expectNear(o, b.get_origin(), 1e-10, what + " origin");
  auto unit = [](Vector3d v) { return v.Normalize(); };
  expectNear(d.getRotation().multVec(unit(a.get_z_coordinate())), unit(b.get_z_coordinate()),
             1e-12, what + " z");
  expectNear(d.getRotation().multVec(unit(a.get_x_coordinate())), unit(b.get_x_coordinate()),
             1e-12, what + " x");
}

}  // namespace

TEST(CoordinateSystem, DisplacementCarriesOneSystemOntoAnother) {
  const CoordinateSystem base;
  const SpaceLocation self = base.calc_displacement(base);
  expectNear(self.getPosition(), Vector3d(), 0);
  EXPECT_TRUE(self.getRotation().isIdentity());

  // Opposite x directions with the same z: the second turn must be about z; a from-to
  // rotation of x onto -x would pick another axis and turn z over.
  expectCarries(base, makeSystem(Vector3d(1, 2, 3), Vector3d(0, 0, 1), Vector3d(-1, 0, 0)),
                "x reversed");
  // z turned over with x kept is a half turn about x; with x reversed too, in the next case, it is
  // a half turn about y. For opposite z directions a from-to rotation alone cannot tell which one
  // is meant, so x has to settle it.
  expectCarries(base, makeSystem(Vector3d(), Vector3d(0, 0, -1), Vector3d(1, 0, 0)),
                "z reversed");
  expectCarries(base, makeSystem(Vector3d(), Vector3d(0, 0, -1), Vector3d(-1, 0, 0)),
                "both reversed");
  expectCarries(base, makeSystem(Vector3d(), Vector3d(1e-9, 0, 1), Vector3d(-1, 1e-9, 0)),
                "tiny tilt");

  std::mt19937 rng(5);
  std::normal_distribution<double> n;
  for (int i = 0; i < 200; ++i) {
    const Vector3d za(n(rng), n(rng), n(rng)), zb(n(rng), n(rng), n(rng));
    const CoordinateSystem a = makeSystem(Vector3d(n(rng), n(rng), n(rng)), za,
                                          Vector3d(n(rng), n(rng), n(rng)));
    const CoordinateSystem b = makeSystem(Vector3d(n(rng), n(rng), n(rng)), zb,
                                          Vector3d(n(rng), n(rng), n(rng)));
    expectCarries(a, b, "random " + std::to_string(i));
    // The same system turned by a half turn about its own z.
    CoordinateSystem flipped = a;
    // The half turn brings x to its opposite only up to rounding, and about a tilted axis, so this
    // exercises the nearly opposite case that the exact vectors above do not reach.
    flipped.transform(SpaceRotation(a.get_z_coordinate(), kPi));
    expectCarries(a, flipped, "half turn " + std::to_string(i));
    // And turned over.
    CoordinateSystem over = a;
    over.transform(SpaceRotation(a.get_x_coordinate(), kPi));
    expectCarries(a, over, "turned over " + std::to_string(i));
  }
}

// Quaternions from matrices (also at and just below a half turn and for tiny turns), the
// angles of yaw, pitch and roll (also at and next to a pitch of 90 degrees), products and
// spherical interpolation, checked by scipy's rotations on the same input. The matrices are
// built from axis and angle by our own matrix code, which scipy checks too. Interpolation is
// checked between rotations at least 0.03 apart: closer ones are blended linearly.
TEST(SpaceRotation, AgreesWithScipy) {
  std::mt19937 rng(77);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  QString lines;
  QTextStream out(&lines);
  out.setRealNumberPrecision(17);
  // The order x, y, z, w is the one scipy's from_quat expects, and the leading space separates the
  // numbers from whatever was written before.
  auto quat = [&](const SpaceRotation& r) {
    const double* q = r.getValue();
    out << " " << q[0] << " " << q[1] << " " << q[2] << " " << q[3];
  };
  for (int i = 0; i < 400; ++i) {
    const Vector3d axis = randomUnit(rng);
    // The four kinds take turns through i % 4: exactly pi, below pi by 1e-16 to 0.1, a tiny turn
    // of the same range, and an ordinary angle. Drawing the exponent rather than the value gives
    // each power of ten an equal share.
    const double angles[] = {kPi, kPi - std::pow(10.0, -16 + 15 * unit(rng)),
                             std::pow(10.0, -16 + 15 * unit(rng)), kPi * unit(rng)};
    const double angle = angles[i % 4];
    Matrix4D m;
    m.rotate_axis(axis, angle);
    // The axis times the angle is a rotation vector, from which scipy builds its own matrix. The
    // nine entries of our matrix and the four of the quaternion follow, matching v[0:3], v[3:12]
    // and v[12:16] in the script.
    out << "matrix " << axis.x * angle << " " << axis.y * angle << " " << axis.z * angle;
    for (int r = 0; r < 3; ++r)
      for (int c = 0; c < 3; ++c) out << " " << m[r][c];
    quat(SpaceRotation(m));
    out << "\n";
  }
  for (int i = 0; i < 400; ++i) {
    const double yaw = 360 * unit(rng) - 180, roll = 360 * unit(rng) - 180;
    const double near90[] = {90.0, 90.0 - std::pow(10.0, -12 + 12 * unit(rng)), 180 * unit(rng) - 90};
    // The sign alternates with i % 2 and the kind of pitch with i % 3; as 2 and 3 share no factor,
    // each kind occurs with both signs.
    const double pitch = (i % 2 ? 1 : -1) * near90[i % 3];
    SpaceRotation r;
    r.setYawPitchRoll(yaw, pitch, roll);
    double y = 0, p = 0, q = 0;
    r.getYawPitchRoll(y, p, q);
    out << "euler " << yaw << " " << pitch << " " << roll;
    quat(r);
    out << " " << y << " " << p << " " << q << "\n";
  }
  auto randomRotation = [&] { return SpaceRotation(randomUnit(rng), 2 * kPi * unit(rng)); };
  for (int i = 0; i < 200; ++i) {
    const SpaceRotation a = randomRotation(), b = randomRotation();
    out << "product";
    quat(a);
    quat(b);
    quat(a * b);
    out << "\n";
  }
  for (int i = 0; i < 200; ++i) {
    const SpaceRotation a = randomRotation(), b = randomRotation();
    // The parameter stays within 0 and 1, the range scipy interpolates over. The script leaves out
    // pairs whose dot product exceeds 1 - 1e-4 in size: the half angle is then below acos(0.9999)
    // = 0.014, which is a turn of less than about 0.03.
    const double t = unit(rng);
    out << "slerp";
    quat(a);
    quat(b);
    out << " " << t;
    quat(SpaceRotation::slerp(a, b, t));
    out << "\n";
  }
  out.flush();

  QByteArray report;
  // The script compares matrices rather than quaternions, so the sign of a quaternion does not
  // matter. It prints at most ten failing input lines, and its exit code of 0 is what passes.
  EXPECT_EQ(ArchiveTest::checkCasesWithPython(QStringLiteral("RotationsScipy"), lines.toUtf8(), R"(
import sys
import numpy as np
from scipy.spatial.transform import Rotation as R, Slerp
bad = []
def close(a, b, tol, line):
    if np.abs(np.asarray(a) - np.asarray(b)).max() > tol:
        bad.append(line.strip())
for line in open(sys.argv[1]):
    f = line.split()
    v = np.array([float(x) for x in f[1:]])
    if f[0] == 'matrix':
        exact = R.from_rotvec(v[0:3]).as_matrix()
        close(v[3:12].reshape(3, 3), exact, 1e-14, line)
        close(R.from_quat(v[12:16]).as_matrix(), exact, 1e-14, line)
        close(np.linalg.norm(v[12:16]), 1.0, 1e-15, line)
    elif f[0] == 'euler':
        exact = R.from_euler('ZYX', v[0:3], degrees=True).as_matrix()
        close(R.from_quat(v[3:7]).as_matrix(), exact, 1e-14, line)
        # Next to a pitch of 90 degrees yaw and roll are fixed only together; the rotation they
        # give back is what counts.
        close(R.from_euler('ZYX', v[7:10], degrees=True).as_matrix(), exact, 3e-8, line)
    elif f[0] == 'product':
        exact = (R.from_quat(v[0:4]) * R.from_quat(v[4:8])).as_matrix()
        close(R.from_quat(v[8:12]).as_matrix(), exact, 1e-14, line)
    elif f[0] == 'slerp':
        a, b = v[0:4], v[4:8]
        if abs(np.dot(a, b)) > 1 - 1e-4:
            continue
        exact = Slerp([0, 1], R.from_quat([a, b]))([v[8]])[0].as_matrix()
        close(R.from_quat(v[9:13]).as_matrix(), exact, 1e-13, line)
print('\n'.join(bad[:10]))
sys.exit(1 if bad else 0)
)",
                                              &report),
            0)
      << report.constData();
}
