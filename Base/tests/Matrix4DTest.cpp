#include <gtest/gtest.h>

#include <QTextStream>

#include <cmath>
#include <cstring>
#include <numbers>
#include <random>

#include "ArchiveTestSupport.h"
#include "Matrix4D.h"

using Viraz::Matrix4D;
using Viraz::Vector3d;
using Viraz::Vector3f;

namespace {

constexpr double kPi = std::numbers::pi;

void expectNear(const Matrix4D& a, const Matrix4D& b, double tol) {
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) EXPECT_NEAR(a[r][c], b[r][c], tol) << "element " << r << c;
}

void expectNear(const Vector3d& a, const Vector3d& b, double tol) {
  EXPECT_NEAR(a.x, b.x, tol);
  EXPECT_NEAR(a.y, b.y, tol);
  EXPECT_NEAR(a.z, b.z, tol);
}

Vector3d randomUnit(std::mt19937& rng) {
  std::normal_distribution<double> n;
  Vector3d v(n(rng), n(rng), n(rng));
  v.Normalize();
  return v;
}

}  // namespace

TEST(Matrix4D, IdentityAndElementForms) {
  Matrix4D a, b;
  b.nullify();
  b.make_unity_matrix();
  const Matrix4D c(1., 0., 0., 0., 0., 1., 0., 0., 0., 0., 1., 0., 0., 0., 0., 1.);
  const Matrix4D f(1.f, 0.f, 0.f, 0.f, 0.f, 1.f, 0.f, 0.f, 0.f, 0.f, 1.f, 0.f, 0.f, 0.f, 0.f, 1.f);
  EXPECT_TRUE(a == b);
  EXPECT_TRUE(a == c);
  EXPECT_TRUE(a == f);
  EXPECT_TRUE(a.isIdentityMatrix());
  a.move(Vector3d(0, 0, 1e-300));
  EXPECT_FALSE(a.isIdentityMatrix());
  EXPECT_EQ(a.get_memory_space(), 128u);

  Matrix4D t;
  t.move(Vector3d(1, 2, 3));
  double gl[16], rows[16];
  t.getGLMatrix(gl);
  t.getMatrix(rows);
  EXPECT_EQ(gl[12], 1);
  EXPECT_EQ(gl[13], 2);
  EXPECT_EQ(gl[14], 3);
  EXPECT_EQ(rows[3], 1);
  EXPECT_EQ(rows[7], 2);
  Matrix4D back;
  back.setGLMatrix(gl);
  EXPECT_TRUE(back == t);
  back.make_unity_matrix();
  back.setMatrix(rows);
  EXPECT_TRUE(back == t);
}

TEST(Matrix4D, OrderOfComposition) {
  Matrix4D a;
  a.move(Vector3d(1, 2, 3));
  a.rotZ(kPi / 2);  // the turn comes after the move
  expectNear(a * Vector3d(0, 0, 0), Vector3d(-2, 1, 3), 1e-12);

  Matrix4D b;
  b.rotZ(kPi / 2);
  b.move(Vector3d(1, 2, 3));
  expectNear(b * Vector3d(0, 0, 0), Vector3d(1, 2, 3), 1e-12);

  // The product applies its right factor first.
  Matrix4D rot, mov;
  rot.rotZ(kPi / 2);
  mov.move(Vector3d(1, 2, 3));
  expectNear(rot * mov, a, 1e-15);

  Matrix4D half;
  half.rotZ(kPi);
  Matrix4D about;
  about.transform(Vector3d(1, 0, 0), half);
  expectNear(about * Vector3d(2, 0, 0), Vector3d(0, 0, 0), 1e-12);

  const Vector3f pf = about * Vector3f(2, 0, 0);
  EXPECT_NEAR(pf.x, 0.f, 1e-6f);

  // The axis rotations agree with Rodrigues about the coordinate axes.
  Matrix4D rx, ry, rz, ax, ay, az;
  rx.rotX(0.3);
  ry.rotY(0.3);
  rz.rotZ(0.3);
  ax.rotate_axis(Vector3d(2, 0, 0), 0.3);
  ay.rotate_axis(Vector3d(0, 1, 0), 0.3);
  az.rotate_axis(Vector3f(0, 0, 1), 0.3f);
  expectNear(rx, ax, 1e-15);
  expectNear(ry, ay, 1e-15);
  expectNear(rz, az, 1e-7);

  Matrix4D s;
  s.move(Vector3d(1, 1, 1));
  s.scale(Vector3d(2, 3, 4));
  expectNear(s * Vector3d(1, 1, 1), Vector3d(4, 6, 8), 1e-15);
}

TEST(Matrix4D, InversesOnRandomRigidMotions) {
  std::mt19937 rng(20261218);
  std::uniform_real_distribution<double> angle(-kPi, kPi), off(-10, 10);
  for (int i = 0; i < 200; ++i) {
    Matrix4D m;
    m.rotate_axis(randomUnit(rng), angle(rng));
    m.move(Vector3d(off(rng), off(rng), off(rng)));

    Matrix4D inv = m;
    inv.inverse();
    expectNear(inv * m, Matrix4D(), 1e-12);
    expectNear(m * inv, Matrix4D(), 1e-12);

    Matrix4D orth = m;
    orth.inverse_orthogonal();
    expectNear(orth, inv, 1e-12);

    Matrix4D gauss = m;
    gauss.inverse_gaussian();
    expectNear(gauss, inv, 1e-12);

    double in[16], out[16], copy[16];
    m.getMatrix(in);
    m.getMatrix(copy);
    Viraz::Matrix_invert(in, out);
    for (int k = 0; k < 16; ++k) EXPECT_EQ(in[k], copy[k]);
    Matrix4D fromArray;
    fromArray.setMatrix(out);
    expectNear(fromArray, inv, 1e-12);
    EXPECT_NEAR(m.determinant(), 1.0, 1e-12);
  }
}

TEST(Matrix4D, GeneralInverseOfAScaledShearedMatrix) {
  Matrix4D m(2., 1., 0., 1., 0., 3., 1., -2., 1., 0., 4., 5., 0., 0., 0., 1.);
  Matrix4D g = m;
  g.inverse_gaussian();
  expectNear(g * m, Matrix4D(), 1e-14);
  EXPECT_NEAR(m.determinant(), 2 * 12 - 1 * (0 - 1), 1e-12);

  // The rigid inverse is only a transposition for a diagonal block: scale 2 stays scale 2.
  Matrix4D s;
  s.scale(Vector3d(2, 2, 2));
  Matrix4D rigid = s;
  rigid.inverse();
  EXPECT_TRUE(rigid == s);
  Matrix4D half = s;
  half.inverse_gaussian();
  EXPECT_NEAR(half[0][0], 0.5, 1e-15);
  EXPECT_NEAR(half[2][2], 0.5, 1e-15);

  // A full projective matrix: the Gauss-Jordan inverse still holds.
  Matrix4D p(1., 2., 0., 0., 0., 1., 3., 0., 0., 0., 1., 4., 5., 0., 0., 1.);
  Matrix4D pi = p;
  pi.inverse_gaussian();
  expectNear(pi * p, Matrix4D(), 1e-12);
}

TEST(Matrix4D, SingularMatrixStopsQuietly) {
  Matrix4D z;
  z.nullify();
  z.inverse_gaussian();  // no crash, no exception
  Matrix4D rank2(1., 2., 3., 0., 2., 4., 6., 0., 0., 0., 1., 0., 0., 0., 0., 1.);
  rank2.inverse_gaussian();
  SUCCEED();
}

// A matrix without an inverse, exactly or within rounding (a row that is a combination of the
// others, up to the last bits), or one holding a number that is none, is refused: the member
// leaves the matrix as it was, the free functions give back what they were handed (the identity
// as the result of Matrix_invert), and all three say so, where they used to hand on the
// partly reduced arrays or an "inverse" of elements near 1e16 as if it were one.
TEST(Matrix4D, MatricesWithoutAnInverseAreRefusedAndKept) {
  const double r0[4] = {0.3, -1.7, 2.2, 0.9}, r1[4] = {1.1, 0.4, -0.6, 2.5},
               r2[4] = {-0.8, 1.3, 0.7, -1.9};
  double combined[16];
  for (int c = 0; c < 4; ++c) {
    combined[c] = r0[c];
    combined[4 + c] = r1[c];
    combined[8 + c] = r2[c];
    combined[12 + c] = 0.1 * r0[c] + 0.7 * r1[c] - 0.3 * r2[c];
  }
  Matrix4D flat;
  flat.scale(Vector3d(1, 1, 0));
  Matrix4D zero;
  zero.nullify();
  Matrix4D withNan;
  withNan[1][2] = std::nan("");
  Matrix4D withInf;
  withInf.move(Vector3d(HUGE_VAL, 0, 0));
  Matrix4D combination;
  combination.setMatrix(combined);
  const struct {
    const char* what;
    Matrix4D m;
  } cases[] = {
      {"zero", zero},
      {"rank two", Matrix4D(1., 2., 3., 0., 2., 4., 6., 0., 0., 0., 1., 0., 0., 0., 0., 1.)},
      {"flattened onto a plane", flat},
      {"a row combined from the others", combination},
      {"not a number", withNan},
      {"infinite translation", withInf},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    double before[16];
    c.m.getMatrix(before);

    Matrix4D m = c.m;
    EXPECT_FALSE(m.inverse_gaussian());
    double after[16];
    m.getMatrix(after);
    for (int k = 0; k < 16; ++k) EXPECT_EQ(std::memcmp(&after[k], &before[k], 8), 0) << k;

    double in[16], out[16];
    c.m.getMatrix(in);
    EXPECT_FALSE(Viraz::Matrix_invert(in, out));
    for (int k = 0; k < 16; ++k) {
      EXPECT_EQ(std::memcmp(&in[k], &before[k], 8), 0) << k;
      EXPECT_EQ(out[k], k % 5 == 0 ? 1.0 : 0.0) << k;
    }

    double a[16], b[16];
    c.m.getMatrix(a);
    for (int k = 0; k < 16; ++k) b[k] = k + 1.0;
    EXPECT_FALSE(Viraz::Matrix_gauss(a, b));
    for (int k = 0; k < 16; ++k) {
      EXPECT_EQ(std::memcmp(&a[k], &before[k], 8), 0) << k;
      EXPECT_EQ(b[k], k + 1.0) << k;
    }
  }

  // Scales and translations far from 1 still invert (the products cancel terms of size 2e7,
  // hence the tolerance).
  Matrix4D mm;
  mm.scale(Vector3d(1e-3, 1e-3, 1e-3));
  mm.rotZ(0.3);
  mm.move(Vector3d(1e4, -2e4, 5e3));
  Matrix4D inv = mm;
  EXPECT_TRUE(inv.inverse_gaussian());
  expectNear(inv * mm, Matrix4D(), 1e-8);
  double in[16], out[16];
  mm.getMatrix(in);
  EXPECT_TRUE(Viraz::Matrix_invert(in, out));
  Matrix4D fromArray;
  fromArray.setMatrix(out);
  expectNear(fromArray * mm, Matrix4D(), 1e-8);
}

TEST(Matrix4D, AnalyseNamesTheKind) {
  auto withElement = [](int r, int c, double v) {
    Matrix4D m;
    m[r][c] = v;
    return m;
  };
  Matrix4D rot;
  rot.rotZ(kPi / 2);
  Matrix4D mirror;
  mirror.scale(Vector3d(-1, 1, 1));
  Matrix4D rotScaled = rot;
  rotScaled.scale(Vector3d(2, 2, 2));
  Matrix4D rotMirror = rot * mirror;
  Matrix4D shifted = rot;
  shifted.move(Vector3d(0, 0, 1));
  Matrix4D rotMirrorScaled = rotMirror;
  rotMirrorScaled.scale(Vector3d(0.5, 0.5, 0.5));

  const struct {
    Matrix4D m;
    const char* text;
  } cases[] = {
      {Matrix4D(), "Unity Matrix"},
      {withElement(0, 3, 0.00005), "Unity Matrix"},
      {withElement(0, 3, 5), "Scale [1, 1, 1] with Translation"},
      {rot, "SpaceRotation Matrix"},
      {shifted, "SpaceRotation Matrix with Translation"},
      {mirror, "Scale [-1, 1, 1]"},
      {rotScaled, "Scale and Rotate [ 2, 2, 2]"},
      {rotMirror, "Reconversion Matrix"},
      {rotMirrorScaled, "Scale and Rotate and Invert [ 0.5, 0.5, 0.5]"},
      {withElement(3, 0, 1), "Projection"},
      {withElement(0, 1, 1), "transform with det= 1"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.m.analyse(), c.text);
}

TEST(Matrix4D, TextFormRoundTrip) {
  const Matrix4D id;
  const std::string text = id.toString();
  EXPECT_EQ(text, "1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1 ");

  Matrix4D m;
  m.fromString("1 2 3");
  EXPECT_EQ(m[0][0], 1);
  EXPECT_EQ(m[0][1], 2);
  EXPECT_EQ(m[0][2], 3);
  EXPECT_EQ(m[0][3], 0);
  EXPECT_EQ(m[1][1], 1);

  Matrix4D n;
  n.fromString("4 abc 7");
  EXPECT_EQ(n[0][0], 4);
  EXPECT_EQ(n[0][1], 0);  // the unreadable token
  EXPECT_EQ(n[0][2], 0);  // untouched
  EXPECT_EQ(n[1][1], 1);

  Matrix4D r;
  r.rotZ(0.25);
  r.move(Vector3d(0.5, -1.5, 1e-7));
  Matrix4D back;
  back.fromString(r.toString());
  expectNear(back, r, 1e-5);
  EXPECT_EQ(back[2][3], 1e-7);
}

TEST(Matrix4D, AxisAndAngleOfSpecialMatrices) {
  Vector3d base(9, 9, 9), dir;
  double angle = -1, trans = -1;
  ASSERT_TRUE(Matrix4D().get_axis_and_angle(base, dir, angle, trans));
  EXPECT_EQ(angle, 0);
  EXPECT_EQ(dir.x, 1);
  EXPECT_EQ(dir.y, 0);
  EXPECT_EQ(base.x, 0);
  EXPECT_EQ(trans, 0);

  Matrix4D scaled;
  scaled.scale(Vector3d(2, 2, 2));
  Vector3d untouched(7, 7, 7);
  double a2 = 42;
  EXPECT_FALSE(scaled.get_axis_and_angle(untouched, untouched, a2, a2));
  EXPECT_EQ(untouched.x, 7);
  EXPECT_EQ(a2, 42);

  Matrix4D about;
  about.rotate_axis(Vector3d(1, 0, 0), Vector3d(0, 0, 1), kPi / 2);
  ASSERT_TRUE(about.get_axis_and_angle(base, dir, angle, trans));
  expectNear(base, Vector3d(1, 0, 0), 1e-12);
  expectNear(dir, Vector3d(0, 0, 1), 1e-12);
  EXPECT_NEAR(angle, kPi / 2, 1e-12);
  EXPECT_NEAR(trans, 0, 1e-12);

  Vector3f bf, df;
  float af, tf;
  ASSERT_TRUE(about.get_axis_and_angle(bf, df, af, tf));
  EXPECT_NEAR(bf.x, 1.f, 1e-6f);
  EXPECT_NEAR(df.z, 1.f, 1e-6f);
  EXPECT_NEAR(af, float(kPi / 2), 1e-6f);
}

namespace {

// Rebuilds a rigid motion from its screw decomposition.
Matrix4D fromScrew(const Vector3d& base, const Vector3d& dir, double angle, double trans) {
  Matrix4D m;
  m.rotate_axis(base, dir, angle);
  m.move(dir * trans);
  return m;
}

}  // namespace

TEST(Matrix4D, AxisAndAngleRoundTripIncludingZeroTinyAndHalfTurns) {
  std::mt19937 rng(7);
  std::uniform_real_distribution<double> off(-5, 5), ang(0.0, kPi);
  std::vector<double> angles = {0.0, 1e-9, 1e-7, 1e-3, kPi - 1e-3, kPi - 1e-7, kPi - 1e-8, kPi};
  for (int i = 0; i < 100; ++i) angles.push_back(ang(rng));
  for (double a : angles) {
    for (int k = 0; k < 5; ++k) {
      const Vector3d axis = randomUnit(rng);
      Matrix4D m;
      m.rotate_axis(axis, a);
      m.move(Vector3d(off(rng), off(rng), off(rng)));

      Vector3d base, dir;
      double angle = -1, trans = 0;
      ASSERT_TRUE(m.get_axis_and_angle(base, dir, angle, trans)) << a;
      ASSERT_FALSE(std::isnan(angle)) << a;
      ASSERT_FALSE(std::isnan(base.x) || std::isnan(dir.x) || std::isnan(trans)) << a;
      EXPECT_NEAR(angle, a, 1e-8) << a;
      EXPECT_NEAR(dir.Length(), 1.0, 1e-12);
      // The base is the point of the axis nearest the origin.
      // For tiny angles the axis lies far away (|base| ~ |t| / angle): rounding there scales
      // with its distance.
      const double far = 1e-8 + 1e-14 * base.Length();
      if (angle > 0) {
        EXPECT_NEAR(base * dir, 0.0, far) << a;
      }
      const Matrix4D rebuilt = fromScrew(base, dir, angle, trans);
      for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) EXPECT_NEAR(rebuilt[r][c], m[r][c], 1e-8) << a;
        EXPECT_NEAR(rebuilt[r][3], m[r][3], far) << a;
      }
    }
  }
}

TEST(Matrix4D, AxisAndAngleWhenTheCosineRoundsBeyondOne) {
  // A rotation block whose trace is a hair above 3 (or below -1) must not give NaN.
  Matrix4D nearlyId(1.0000000000000002, 0., 0., 1., 0., 1., 0., 2., 0., 0., 1., 3., 0., 0., 0.,
                    1.);
  Vector3d base, dir;
  double angle = -1, trans = 0;
  ASSERT_TRUE(nearlyId.get_axis_and_angle(base, dir, angle, trans));
  EXPECT_EQ(angle, 0);
  // No turn: a screw along the translation itself.
  expectNear(dir, Vector3d(1, 2, 3) / std::sqrt(14.0), 1e-15);
  EXPECT_NEAR(trans, std::sqrt(14.0), 1e-15);
  EXPECT_EQ(base.Length(), 0);

  Matrix4D half(-1.0000000000000002, 0., 0., 0., 0., -1., 0., 0., 0., 0., 1., 0., 0., 0., 0., 1.);
  ASSERT_TRUE(half.get_axis_and_angle(base, dir, angle, trans));
  EXPECT_NEAR(angle, kPi, 1e-15);
  expectNear(dir, Vector3d(0, 0, 1), 1e-12);

  Vector3f bf, df;
  float af = -1, tf = 0;
  ASSERT_TRUE(half.get_axis_and_angle(bf, df, af, tf));
  EXPECT_FALSE(std::isnan(af));
  EXPECT_NEAR(df.z, 1.f, 1e-6f);
}

TEST(Matrix4D, PrintWritesFourRows) {
  Matrix4D m;
  m.move(Vector3d(1.5, -2, 1234.5678));
  testing::internal::CaptureStdout();
  m.Print();
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(out,
            "    1.000     0.000     0.000     1.500\n"
            "    0.000     1.000     0.000    -2.000\n"
            "    0.000     0.000     1.000  1234.568\n"
            "    0.000     0.000     0.000     1.000\n");
}

TEST(Matrix4D, RotationConstructorAboutALine) {
  const Matrix4D m(Vector3f(1, 0, 0), Vector3f(0, 0, 2), float(kPi / 2));
  expectNear(m * Vector3d(2, 0, 0), Vector3d(1, 1, 0), 1e-6);
  expectNear(m * Vector3d(1, 0, 5), Vector3d(1, 0, 5), 1e-6);
}

// The determinant and both general inverses (the member and the free function) of general,
// nearly singular (a fourth row within 1e-6 to 1e-14 of a combination of the others), badly
// scaled and rigid matrices, checked by numpy against its own inverse and the exact
// determinant in rational arithmetic: the errors stay within what the condition allows.
// A turn about an axis of no length is no turn: the matrix stays as it was, where the formula
// with the unnormalised zero axis scaled it by the cosine of the angle (a half turn mirrored it
// through the origin). Axes so short or so long that their length under- or overflows turn as
// their direction says.
TEST(Matrix4D, TurnsAboutDegenerateAxes) {
  Matrix4D start;
  start.rotX(0.4);
  start.move(Vector3d(1, 2, 3));
  const double angles[] = {kPi, 1.0, -2.5};
  for (double angle : angles) {
    SCOPED_TRACE(angle);
    for (const Vector3d& zero : {Vector3d(0, 0, 0), Vector3d(-0.0, 0, -0.0)}) {
      Matrix4D m = start;
      m.rotate_axis(zero, angle);
      EXPECT_TRUE(m == start);
      Matrix4D f = start;
      f.rotate_axis(Vector3f(0, 0, 0), static_cast<float>(angle));
      EXPECT_TRUE(f == start);
      Matrix4D about = start;
      about.rotate_axis(Vector3d(5, 5, 5), zero, angle);
      EXPECT_TRUE(about == start);
    }
    const Matrix4D line(Vector3f(1, 0, 0), Vector3f(0, 0, 0), static_cast<float>(angle));
    EXPECT_TRUE(line == Matrix4D());

    Matrix4D unit = start;
    unit.rotate_axis(Vector3d(0, 0.6, -0.8), angle);
    for (double size : {1e-200, 1e-300, 1e200, 1e307}) {
      SCOPED_TRACE(size);
      Matrix4D m = start;
      m.rotate_axis(Vector3d(0, 0.6 * size, -0.8 * size), angle);
      expectNear(m, unit, 1e-14);
    }
  }
}

TEST(Matrix4D, InverseAndDeterminantAgreeWithNumpy) {
  std::mt19937 rng(91);
  std::normal_distribution<double> normal;
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  QString lines;
  QTextStream out(&lines);
  out.setRealNumberPrecision(17);
  for (int i = 0; i < 300; ++i) {
    double a[16];
    for (double& e : a) e = normal(rng);
    switch (i % 4) {
      case 1: {  // nearly singular
        const double eps = std::pow(10.0, -14 + 8 * unit(rng));
        for (int c = 0; c < 4; ++c) a[12 + c] = a[c] + 0.5 * a[4 + c] - a[8 + c] + eps * normal(rng);
        break;
      }
      case 2: {  // rows of very different size
        for (int c = 0; c < 4; ++c) {
          a[c] *= 1e-6;
          a[8 + c] *= 1e6;
        }
        break;
      }
      case 3: {  // a rigid motion with a translation in millimetres
        Matrix4D m;
        m.rotate_axis(randomUnit(rng), 2 * kPi * unit(rng));
        m.move(Vector3d(1e3 * normal(rng), 1e3 * normal(rng), 1e3 * normal(rng)));
        m.getMatrix(a);
        break;
      }
      default: break;
    }
    Matrix4D m;
    m.setMatrix(a);
    Matrix4D g = m;
    g.inverse_gaussian();
    double inverse[16];
    Viraz::Matrix_invert(a, inverse);
    double member[16];
    g.getMatrix(member);
    for (double e : a) out << e << " ";
    out << m.determinant();
    for (double e : member) out << " " << e;
    for (double e : inverse) out << " " << e;
    out << "\n";
  }
  out.flush();

  QByteArray report;
  EXPECT_EQ(ArchiveTest::checkCasesWithPython(QStringLiteral("MatrixNumpy"), lines.toUtf8(), R"(
import itertools, sys
from fractions import Fraction
import numpy as np
def exact_det(m):
    total = Fraction(0)
    for p in itertools.permutations(range(4)):
        sign = (-1) ** sum(1 for i in range(4) for j in range(i + 1, 4) if p[i] > p[j])
        term = Fraction(sign)
        for r in range(4):
            term *= Fraction(m[r][p[r]])
        total += term
    return total
bad = []
for n, line in enumerate(open(sys.argv[1])):
    v = [float(x) for x in line.split()]
    a = np.array(v[0:16]).reshape(4, 4)
    cond = np.linalg.cond(a)
    det = float(exact_det(a))
    if abs(v[16] - det) > 1e-14 * cond * abs(det):
        bad.append('case %d: determinant %r, exactly %r' % (n, v[16], det))
    reference = np.linalg.inv(a)
    for name, got in (('member', v[17:33]), ('free', v[33:49])):
        error = np.abs(np.array(got).reshape(4, 4) - reference).max() / np.abs(reference).max()
        if error > 1e-14 * cond:
            bad.append('case %d: %s inverse off by %g (condition %g)' % (n, name, error, cond))
print('\n'.join(bad[:10]))
sys.exit(1 if bad else 0)
)",
                                              &report),
            0)
      << report.constData();
}
