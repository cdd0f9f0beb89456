#include "Matrix4D.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iomanip>
#include <iostream>
#include <limits>
#include <locale>
#include <sstream>
#include <utility>

namespace Viraz {

namespace {

// Tolerance of Vector3d, used to call a matrix "unity".
constexpr double kUnityTolerance = static_cast<double>(1e-4f);
// Pi in single precision rounded down: angles at or above it take the half-turn branch.
constexpr double kPiSingleBelow = 3.141592502593994;

// Numbers in texts always use the C locale, whatever the process locale is.
std::ostringstream classicStream() {
  std::ostringstream os;
  os.imbue(std::locale::classic());
  return os;
}

}  // namespace

Matrix4D::Matrix4D() { make_unity_matrix(); }

Matrix4D::Matrix4D(float a11, float a12, float a13, float a14, float a21, float a22, float a23,
                   float a24, float a31, float a32, float a33, float a34, float a41, float a42,
                   float a43, float a44)
    : dMtrx4D{{a11, a12, a13, a14},
              {a21, a22, a23, a24},
              {a31, a32, a33, a34},
              {a41, a42, a43, a44}} {}

Matrix4D::Matrix4D(double a11, double a12, double a13, double a14, double a21, double a22,
                   double a23, double a24, double a31, double a32, double a33, double a34,
                   double a41, double a42, double a43, double a44)
    : dMtrx4D{{a11, a12, a13, a14},
              {a21, a22, a23, a24},
              {a31, a32, a33, a34},
              {a41, a42, a43, a44}} {}

Matrix4D::Matrix4D(const Vector3f& base, const Vector3f& axis, float angle) {
  make_unity_matrix();
  rotate_axis(base, axis, angle);
}

void Matrix4D::make_unity_matrix() {
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) dMtrx4D[r][c] = r == c ? 1.0 : 0.0;
}

void Matrix4D::nullify() {
  for (auto& row : dMtrx4D)
    for (double& e : row) e = 0.0;
}

void Matrix4D::getMatrix(double* out) const {
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) out[4 * r + c] = dMtrx4D[r][c];
}

void Matrix4D::setMatrix(const double* in) {
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) dMtrx4D[r][c] = in[4 * r + c];
}

void Matrix4D::getGLMatrix(double* out) const {
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) out[4 * c + r] = dMtrx4D[r][c];
}

void Matrix4D::setGLMatrix(const double* in) {
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) dMtrx4D[r][c] = in[4 * c + r];
}

Matrix4D Matrix4D::operator*(const Matrix4D& b) const {
  Matrix4D p;
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) {
      double s = 0.0;
      for (int k = 0; k < 4; ++k) s += dMtrx4D[r][k] * b.dMtrx4D[k][c];
      p.dMtrx4D[r][c] = s;
    }
  return p;
}

Matrix4D& Matrix4D::operator*=(const Matrix4D& b) {
  *this = *this * b;
  return *this;
}

Vector3f Matrix4D::operator*(const Vector3f& v) const {
  const Vector3d p = *this * Vector3d(v.x, v.y, v.z);
  return Vector3f(static_cast<float>(p.x), static_cast<float>(p.y), static_cast<float>(p.z));
}

Vector3d Matrix4D::operator*(const Vector3d& v) const {
  const auto& m = dMtrx4D;
  return Vector3d(m[0][0] * v.x + m[0][1] * v.y + m[0][2] * v.z + m[0][3],
                  m[1][0] * v.x + m[1][1] * v.y + m[1][2] * v.z + m[1][3],
                  m[2][0] * v.x + m[2][1] * v.y + m[2][2] * v.z + m[2][3]);
}

bool Matrix4D::operator==(const Matrix4D& b) const {
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c)
      if (dMtrx4D[r][c] != b.dMtrx4D[r][c]) return false;
  return true;
}

void Matrix4D::move(const Vector3f& v) { move(Vector3d(v.x, v.y, v.z)); }

void Matrix4D::move(const Vector3d& v) {
  dMtrx4D[0][3] += v.x;
  dMtrx4D[1][3] += v.y;
  dMtrx4D[2][3] += v.z;
}

void Matrix4D::scale(const Vector3f& v) { scale(Vector3d(v.x, v.y, v.z)); }

void Matrix4D::scale(const Vector3d& v) {
  for (int c = 0; c < 4; ++c) {
    dMtrx4D[0][c] *= v.x;
    dMtrx4D[1][c] *= v.y;
    dMtrx4D[2][c] *= v.z;
  }
}

void Matrix4D::rotX(double angle) {
  Matrix4D r;
  const double c = std::cos(angle), s = std::sin(angle);
  r.dMtrx4D[1][1] = c;
  r.dMtrx4D[1][2] = -s;
  r.dMtrx4D[2][1] = s;
  r.dMtrx4D[2][2] = c;
  *this = r * *this;
}

void Matrix4D::rotY(double angle) {
  Matrix4D r;
  const double c = std::cos(angle), s = std::sin(angle);
  r.dMtrx4D[0][0] = c;
  r.dMtrx4D[0][2] = s;
  r.dMtrx4D[2][0] = -s;
  r.dMtrx4D[2][2] = c;
  *this = r * *this;
}

void Matrix4D::rotZ(double angle) {
  Matrix4D r;
  const double c = std::cos(angle), s = std::sin(angle);
  r.dMtrx4D[0][0] = c;
  r.dMtrx4D[0][1] = -s;
  r.dMtrx4D[1][0] = s;
  r.dMtrx4D[1][1] = c;
  *this = r * *this;
}

void Matrix4D::rotate_axis(const Vector3d& axis, double angle) {
  Vector3d n = axis;
  const double length = n.Length();
  if (!(length > 1e-150 && length < 1e150)) {
    // An axis of no length gives no direction to turn about: the matrix stays as it is (the
    // formula below would scale it by the cosine). One whose length under- or overflows is
    // brought near 1 first, so that it turns as its direction says.
    const double largest = std::max({std::fabs(n.x), std::fabs(n.y), std::fabs(n.z)});
    if (!(largest > 0.0) || !std::isfinite(largest)) return;
    n = n / largest;
  }
  n.Normalize();
  const double x = n.x, y = n.y, z = n.z;
  const double c = std::cos(angle), s = std::sin(angle), t = 1.0 - c;
  Matrix4D r;
  r.dMtrx4D[0][0] = t * x * x + c;
  r.dMtrx4D[0][1] = t * x * y - s * z;
  r.dMtrx4D[0][2] = t * x * z + s * y;
  r.dMtrx4D[1][0] = t * x * y + s * z;
  r.dMtrx4D[1][1] = t * y * y + c;
  r.dMtrx4D[1][2] = t * y * z - s * x;
  r.dMtrx4D[2][0] = t * x * z - s * y;
  r.dMtrx4D[2][1] = t * y * z + s * x;
  r.dMtrx4D[2][2] = t * z * z + c;
  // Only rows 0 to 2 change; the fourth row of this matrix is kept as it is.
  Matrix4D p = r * *this;
  for (int c2 = 0; c2 < 4; ++c2) p.dMtrx4D[3][c2] = dMtrx4D[3][c2];
  *this = p;
}

void Matrix4D::rotate_axis(const Vector3f& axis, float angle) {
  rotate_axis(Vector3d(axis.x, axis.y, axis.z), static_cast<double>(angle));
}

void Matrix4D::rotate_axis(const Vector3d& base, const Vector3d& axis, double angle) {
  Matrix4D m;
  m.rotate_axis(axis, angle);
  transform(base, m);
}

void Matrix4D::rotate_axis(const Vector3f& base, const Vector3f& axis, float angle) {
  rotate_axis(Vector3d(base.x, base.y, base.z), Vector3d(axis.x, axis.y, axis.z),
              static_cast<double>(angle));
}

void Matrix4D::transform(const Vector3d& base, const Matrix4D& mat) {
  move(-base);
  *this = mat * *this;
  move(base);
}

void Matrix4D::transform(const Vector3f& base, const Matrix4D& mat) {
  transform(Vector3d(base.x, base.y, base.z), mat);
}

void Matrix4D::transpose() {
  for (int r = 0; r < 4; ++r)
    for (int c = r + 1; c < 4; ++c) std::swap(dMtrx4D[r][c], dMtrx4D[c][r]);
}

void Matrix4D::inverse() {
  auto& m = dMtrx4D;
  const Vector3d t(m[0][3], m[1][3], m[2][3]);
  for (int r = 0; r < 3; ++r)
    for (int c = r + 1; c < 3; ++c) std::swap(m[r][c], m[c][r]);
  for (int r = 0; r < 3; ++r) m[r][3] = -(m[r][0] * t.x + m[r][1] * t.y + m[r][2] * t.z);
  m[3][0] = m[3][1] = m[3][2] = 0.0;
  m[3][3] = 1.0;
}

void Matrix4D::inverse_orthogonal() {
  auto& m = dMtrx4D;
  const Vector3d t(m[0][3], m[1][3], m[2][3]);
  const double row3[3] = {m[3][0], m[3][1], m[3][2]};
  transpose();
  for (int r = 0; r < 3; ++r)
    m[r][3] = -(m[r][0] * t.x + m[r][1] * t.y + m[r][2] * t.z + row3[r]);
  m[3][0] = m[3][1] = m[3][2] = 0.0;
}

bool Matrix4D::inverse_gaussian() {
  double a[16], b[16];
  getGLMatrix(a);
  Matrix_identity(b);
  if (!Matrix_gauss(a, b)) return false;
  setGLMatrix(b);
  return true;
}

double Matrix4D::determinant() const {
  const auto& m = dMtrx4D;
  // Expansion by the 2x2 minors of the first two rows and the last two rows.
  const double s0 = m[0][0] * m[1][1] - m[1][0] * m[0][1];
  const double s1 = m[0][0] * m[1][2] - m[1][0] * m[0][2];
  const double s2 = m[0][0] * m[1][3] - m[1][0] * m[0][3];
  const double s3 = m[0][1] * m[1][2] - m[1][1] * m[0][2];
  const double s4 = m[0][1] * m[1][3] - m[1][1] * m[0][3];
  const double s5 = m[0][2] * m[1][3] - m[1][2] * m[0][3];
  const double c5 = m[2][2] * m[3][3] - m[3][2] * m[2][3];
  const double c4 = m[2][1] * m[3][3] - m[3][1] * m[2][3];
  const double c3 = m[2][1] * m[3][2] - m[3][1] * m[2][2];
  const double c2 = m[2][0] * m[3][3] - m[3][0] * m[2][3];
  const double c1 = m[2][0] * m[3][2] - m[3][0] * m[2][2];
  const double c0 = m[2][0] * m[3][1] - m[3][0] * m[2][1];
  return s0 * c5 - s1 * c4 + s2 * c3 + s3 * c2 - s4 * c1 + s5 * c0;
}

bool Matrix4D::isIdentityMatrix() const {
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c)
      if (dMtrx4D[r][c] != (r == c ? 1.0 : 0.0)) return false;
  return true;
}

namespace {

// Shared core of both precisions of get_axis_and_angle. The single form decides its branches
// on the angle rounded to float, as its callers see it.
template <bool SingleBranches>
bool axisAndAngle(const double (&m)[4][4], Vector3d& base, Vector3d& dir, double& angle,
                  double& translation) {
  const Vector3d c0(m[0][0], m[1][0], m[2][0]);
  const Vector3d c1(m[0][1], m[1][1], m[2][1]);
  const Vector3d c2(m[0][2], m[1][2], m[2][2]);
  const double tol = 0.01;
  if (std::fabs(c0 * c0 - 1.0) > tol || std::fabs(c0 * c1) > tol ||
      std::fabs(c1 * c1 - 1.0) > tol || std::fabs(c1 * c2) > tol ||
      std::fabs(c2 * c2 - 1.0) > tol || std::fabs(c0 * c2) > tol)
    return false;

  const double trace = m[0][0] + m[1][1] + m[2][2];
  // The angle from its cosine (trace - 1) / 2 and its sine (half the length of the
  // antisymmetric part). Rounding can push the cosine just outside [-1, 1] for angles near 0
  // and pi, where acos would give NaN; atan2 stays in [0, pi] and keeps full precision there.
  const Vector3d anti(m[2][1] - m[1][2], m[0][2] - m[2][0], m[1][0] - m[0][1]);
  angle = std::atan2(0.5 * anti.Length(), (trace - 1.0) * 0.5);

  const double branchAngle = SingleBranches ? static_cast<double>(static_cast<float>(angle)) : angle;
  const double branchPi =
      SingleBranches ? static_cast<double>(static_cast<float>(kPiSingleBelow)) : kPiSingleBelow;
  if (branchAngle > 0.0 && branchAngle < branchPi) {
    dir = anti;
    dir.Normalize();
  } else if (branchAngle >= branchPi) {
    // Near a half turn the antisymmetric part vanishes: take the axis from the diagonal and
    // the symmetric part of the off-diagonal pairs (mathematically equal at a half turn; the
    // mean drops the sine term that a single element still carries just below it).
    const double s01 = 0.25 * (m[0][1] + m[1][0]);
    const double s02 = 0.25 * (m[0][2] + m[2][0]);
    const double s12 = 0.25 * (m[1][2] + m[2][1]);
    if (m[0][0] >= m[1][1] && m[0][0] >= m[2][2]) {
      const double x = 0.5 * std::sqrt(std::max(0.0, m[0][0] - m[1][1] - m[2][2] + 1.0));
      dir = Vector3d(x, s01 / x, s02 / x);
    } else if (m[1][1] >= m[2][2]) {
      const double y = 0.5 * std::sqrt(std::max(0.0, m[1][1] - m[0][0] - m[2][2] + 1.0));
      dir = Vector3d(s01 / y, y, s12 / y);
    } else {
      const double z = 0.5 * std::sqrt(std::max(0.0, m[2][2] - m[0][0] - m[1][1] + 1.0));
      dir = Vector3d(s02 / z, s12 / z, z);
    }
    dir.Normalize();
    // The diagonal fixes the axis only up to its sign; just below a half turn the sign
    // matters (the wrong one turns by 2 pi - angle), and the antisymmetric part still tells it.
    if (dir * anti < 0.0) dir = -dir;
  } else {
    // No turn: the motion is a pure translation, a screw along the translation itself (the
    // x axis when there is none), so that base, dir and translation still rebuild it.
    const Vector3d t(m[0][3], m[1][3], m[2][3]);
    dir = t.Length() > 0.0 ? t / t.Length() : Vector3d(1.0, 0.0, 0.0);
    base = Vector3d(0.0, 0.0, 0.0);
  }

  const Vector3d t(m[0][3], m[1][3], m[2][3]);
  translation = dir * t;
  if (branchAngle > 0.0) {
    // The point of the axis nearest the origin solves (I - R) p = v for the translation part
    // v perpendicular to the axis: p = (v + cot(angle / 2) dir x v) / 2. The cotangent is taken
    // directly: (1 + cos) / sin loses all precision at a half turn, where both vanish.
    const Vector3d v = t - dir * translation;
    const double k = 1.0 / std::tan(0.5 * angle);
    base = (v + (dir % v) * k) * 0.5;
  }
  return true;
}

}  // namespace

bool Matrix4D::get_axis_and_angle(Vector3d& base, Vector3d& dir, double& angle,
                                  double& translation) const {
  Vector3d b = base, d = dir;
  double a = 0.0, t = 0.0;
  if (!axisAndAngle<false>(dMtrx4D, b, d, a, t)) return false;
  base = b;
  dir = d;
  angle = a;
  translation = t;
  return true;
}

bool Matrix4D::get_axis_and_angle(Vector3f& base, Vector3f& dir, float& angle,
                                  float& translation) const {
  Vector3d b(base.x, base.y, base.z), d(dir.x, dir.y, dir.z);
  double a = 0.0, t = 0.0;
  if (!axisAndAngle<true>(dMtrx4D, b, d, a, t)) return false;
  base = Vector3f(static_cast<float>(b.x), static_cast<float>(b.y), static_cast<float>(b.z));
  dir = Vector3f(static_cast<float>(d.x), static_cast<float>(d.y), static_cast<float>(d.z));
  angle = static_cast<float>(a);
  translation = static_cast<float>(t);
  return true;
}

std::string Matrix4D::analyse() const {
  const auto& m = dMtrx4D;
  const bool hasTranslation = m[0][3] != 0.0 || m[1][3] != 0.0 || m[2][3] != 0.0;

  bool unity = true;
  for (int r = 0; r < 4 && unity; ++r)
    for (int c = 0; c < 4; ++c)
      if (std::fabs(m[r][c] - (r == c ? 1.0 : 0.0)) > kUnityTolerance) {
        unity = false;
        break;
      }
  if (unity) return "Unity Matrix";

  std::ostringstream os = classicStream();
  if (m[3][0] != 0.0 || m[3][1] != 0.0 || m[3][2] != 0.0 || m[3][3] != 1.0) {
    os << "Projection";
  } else if (m[0][1] == 0.0 && m[0][2] == 0.0 && m[1][0] == 0.0 && m[1][2] == 0.0 &&
             m[2][0] == 0.0 && m[2][1] == 0.0) {
    os << "Scale [" << m[0][0] << ", " << m[1][1] << ", " << m[2][2] << "]";
  } else {
    Matrix4D s;
    for (int r = 0; r < 3; ++r)
      for (int c = 0; c < 3; ++c) s.dMtrx4D[r][c] = m[r][c];
    Matrix4D st = s;
    st.transpose();
    const Matrix4D g = st * s;
    bool orthogonal = true;
    for (int r = 0; r < 3; ++r)
      for (int c = 0; c < 3; ++c)
        if (r != c && std::fabs(g.dMtrx4D[r][c]) > 1e-6) orthogonal = false;
    const double d = s.determinant();
    if (!orthogonal) {
      os << "transform with det= " << d;
    } else if (std::fabs(d - 1.0) < 1e-6) {
      os << "SpaceRotation Matrix";
    } else if (std::fabs(d + 1.0) < 1e-6) {
      os << "Reconversion Matrix";
    } else {
      os << "Scale and Rotate ";
      if (d < 0.0) os << "and Invert ";
      os << "[ " << std::sqrt(g.dMtrx4D[0][0]) << ", " << std::sqrt(g.dMtrx4D[1][1]) << ", "
         << std::sqrt(g.dMtrx4D[2][2]) << "]";
    }
  }
  if (hasTranslation) os << " with Translation";
  return os.str();
}

std::string Matrix4D::toString() const {
  std::ostringstream os = classicStream();
  for (const auto& row : dMtrx4D)
    for (double e : row) os << e << " ";
  return os.str();
}

void Matrix4D::fromString(const std::string& text) {
  std::istringstream is(text);
  is.imbue(std::locale::classic());
  for (auto& row : dMtrx4D)
    for (double& e : row)
      if (!(is >> e)) return;
}

void Matrix4D::Print() const {
  std::ostringstream os = classicStream();
  os << std::fixed << std::setprecision(3);
  for (const auto& row : dMtrx4D) {
    for (int c = 0; c < 4; ++c) os << (c ? " " : "") << std::setw(9) << row[c];
    os << "\n";
  }
  std::cout << os.str();
}

void Matrix_identity(double* m) {
  for (int i = 0; i < 16; ++i) m[i] = (i % 5 == 0) ? 1.0 : 0.0;
}

bool Matrix_invert(double* in, double* out) {
  double copy[16];
  std::memcpy(copy, in, sizeof(copy));
  Matrix_identity(out);
  return Matrix_gauss(copy, out);
}

bool Matrix_gauss(double* a, double* b) {
  // A pivot within rounding of zero (relative to the largest element) means that a row of a
  // is, to the last bits, a combination of the others: its "inverse" would be noise of size
  // 1e16. Such a matrix, or one holding a non-finite element, has no inverse to give; a and b
  // go back to what they were.
  double largest = 0.0;
  for (int i = 0; i < 16; ++i) {
    if (!std::isfinite(a[i])) return false;
    largest = std::max(largest, std::fabs(a[i]));
  }
  const double tiny = 4.0 * std::numeric_limits<double>::epsilon() * largest;
  double givenA[16], givenB[16];
  std::memcpy(givenA, a, sizeof(givenA));
  std::memcpy(givenB, b, sizeof(givenB));
  auto refuse = [&] {
    std::memcpy(a, givenA, sizeof(givenA));
    std::memcpy(b, givenB, sizeof(givenB));
    return false;
  };
  int used[4] = {0, 0, 0, 0};
  int pivotRow[4] = {0, 0, 0, 0};
  int pivotCol[4] = {0, 0, 0, 0};
  auto A = [a](int r, int c) -> double& { return a[4 * r + c]; };
  auto B = [b](int r, int c) -> double& { return b[4 * r + c]; };
  int irow = 0, icol = 0;
  for (int i = 0; i < 4; ++i) {
    double big = 0.0;
    for (int j = 0; j < 4; ++j) {
      if (used[j] == 1) continue;
      for (int k = 0; k < 4; ++k) {
        if (used[k] == 0) {
          if (std::fabs(A(j, k)) >= big) {
            big = std::fabs(A(j, k));
            irow = j;
            icol = k;
          }
        } else if (used[k] > 1) {
          return refuse();  // singular
        }
      }
    }
    ++used[icol];
    if (irow != icol) {
      for (int l = 0; l < 4; ++l) {
        std::swap(A(irow, l), A(icol, l));
        std::swap(B(irow, l), B(icol, l));
      }
    }
    pivotRow[i] = irow;
    pivotCol[i] = icol;
    if (!(std::fabs(A(icol, icol)) > tiny)) return refuse();  // singular
    const double inv = 1.0 / A(icol, icol);
    A(icol, icol) = 1.0;
    for (int l = 0; l < 4; ++l) {
      A(icol, l) *= inv;
      B(icol, l) *= inv;
    }
    for (int ll = 0; ll < 4; ++ll) {
      if (ll == icol) continue;
      const double f = A(ll, icol);
      A(ll, icol) = 0.0;
      for (int l = 0; l < 4; ++l) {
        A(ll, l) -= A(icol, l) * f;
        B(ll, l) -= B(icol, l) * f;
      }
    }
  }
  for (int l = 3; l >= 0; --l) {
    if (pivotRow[l] != pivotCol[l])
      for (int k = 0; k < 4; ++k) std::swap(A(k, pivotRow[l]), A(k, pivotCol[l]));
  }
  return true;
}

}  // namespace Viraz
