/*
 * Fits planes and quadratic height fields to a bag of points and reads distances, extents and
 * principal curvatures off the result. Points collect in a list shared by the fits; adding or
 * clearing drops the done flag, and a fit raises it again, which is what many of the readers check
 * first. The plane fit runs first and yields a frame of base, U, V and normal; the surface fit
 * then expresses the points in that frame and solves for a height over U and V. Curvature queries
 * therefore take coordinates of that local frame, not of space. Failure is reported as the
 * NoResult value, or as false from the curvature queries.
 */
#include "Approximation.h"

#include <Eigen/Dense>
#include <algorithm>
#include <cmath>
#include <vector>

namespace MeshCore {

using Vector3f = Viraz::Vector3<float>;
using Vector3d = Viraz::Vector3<double>;

Approximation::~Approximation() = default;

void Approximation::AddPoint(const Vector3f& p) {
  // A new point makes the previous fit stale, so the frame getters answer default vectors until
  // the next fit.
  points.push_back(p);
  ++count;
  done = false;
}

Vector3f Approximation::GetGravity() const {
  if (count == 0) return Vector3f();
  // Summed in double: a float sum of many points far from the origin loses their fractions
  // (a hundred thousand points a unit around 1e4 had their centre some units away).
  double sx = 0, sy = 0, sz = 0;
  for (const Vector3f& p : points) {
    sx += p.x;
    sy += p.y;
    sz += p.z;
  }
  const double n = static_cast<double>(count);
  return Vector3f(static_cast<float>(sx / n), static_cast<float>(sy / n), static_cast<float>(sz / n));
}

// The last result and the fitted frame keep their old values here; only the dropped flag tells
// readers that the frame no longer applies.
void Approximation::Clear() {
  points.clear();
  count = 0;
  done = false;
}

PlaneFit::~PlaneFit() = default;

// The plane minimising the sum of squared distances passes through the centre, and its normal is
// the direction in which the points scatter least. That direction is the eigenvector of the
// smallest eigenvalue of the 3 x 3 scatter matrix. With fewer than three points the last result is
// not touched.
float PlaneFit::Fit() {
  done = true;
  if (count < 3) return NoResult;

  double sx = 0, sy = 0, sz = 0;
  for (const Vector3f& p : points) {
    sx += p.x;
    sy += p.y;
    sz += p.z;
  }
  const double n = static_cast<double>(static_cast<unsigned int>(count));
  // The scatter about the centre, in double: sums of squares about the origin, less the square
  // of the sum, cancel to nothing for a small piece far from the origin (its plane would come
  // out at random).
  const double mx = sx / n, my = sy / n, mz = sz / n;
  double sxx = 0, syy = 0, szz = 0, sxy = 0, sxz = 0, syz = 0;
  for (const Vector3f& p : points) {
    const double dx = p.x - mx, dy = p.y - my, dz = p.z - mz;
    sxx += dx * dx;
    syy += dy * dy;
    szz += dz * dz;
    sxy += dx * dy;
    sxz += dx * dz;
    syz += dy * dz;
  }
  Eigen::Matrix3d C;
  C(0, 0) = sxx;
  C(1, 1) = syy;
  C(2, 2) = szz;
  C(0, 1) = C(1, 0) = sxy;
  C(0, 2) = C(2, 0) = sxz;
  C(1, 2) = C(2, 1) = syz;

  const Eigen::SelfAdjointEigenSolver<Eigen::Matrix3d> solver(C, Eigen::ComputeEigenvectors);
  const Eigen::Matrix3d E = solver.eigenvectors();
  auto column = [&](int c) {
    return Vector3f(static_cast<float>(E(0, c)), static_cast<float>(E(1, c)), static_cast<float>(E(2, c)));
  };
  // Eigen sorts the eigenvalues of a self-adjoint matrix in increasing order, so column 0 has the
  // least scatter and column 2 the most. For corners at (±1, ±2, 0) the diagonal sums are 4, 16
  // and 0: the normal lies along z, U along x and V along y, before the swap below.
  normal = column(0);
  dirU = column(1);
  dirV = column(2);
  const double nf = static_cast<double>(static_cast<float>(n));
  base = Vector3f(static_cast<float>(sx / nf), static_cast<float>(sy / nf), static_cast<float>(sz / nf));

  const Eigen::Vector3d e0 = E.col(0);
  float s = static_cast<float>(e0.dot(C * e0));
  // Coordinates that are not numbers surface here, since they spread through the scatter sums into
  // s.
  if (std::isnan(s)) return NoResult;
  // The sum of squared distances cannot be negative, but rounding can leave a tiny negative value,
  // whose root would be NaN.
  if (s < 0.0f) s = 0.0f;
  // The solver leaves the signs of its vectors open, so U x V may point against the normal.
  // Swapping the two makes the frame right-handed without flipping the normal; the longer extent
  // then lies along U instead of V.
  if ((dirU % dirV) * normal < 0.0f) std::swap(dirU, dirV);
  // A plane uses up three degrees of freedom: five points with squared distances adding up to 8
  // give sqrt(8 / 2) = 2. Three points lie on their plane, and the divisor would be zero.
  const float sigma = count > 3 ? std::sqrt(s / static_cast<float>(count - 3)) : 0.0f;
  lastResult = sigma;
  return sigma;
}

float PlaneFit::GetDistanceToPlane(const Vector3f& p) const {
  if (!done) return NoResult;
  return (p - base) * normal;
}

// Measured afresh from the stored points as mean square less squared mean, scaled by n / (n - 3),
// so it follows points that were moved after the fit.
float PlaneFit::GetStdDeviation() const {
  // The factor n / (n - 3) has no meaning for three points or fewer.
  if (!done || count <= 3) return NoResult;
  float s1 = 0.0f, s2 = 0.0f;
  for (const Vector3f& p : points) {
    const float d = (p - base) * normal;
    s1 += d;
    s2 += d * d;
  }
  const float n = static_cast<float>(count);
  const float mean = s1 * (1.0f / n);
  const double nd = n;
  return static_cast<float>(std::sqrt((static_cast<double>((1.0f / n) * s2 - mean * mean)) * (nd / (nd - 3.0))));
}

// The sign comes from the point nearest to the centre: positive when it lies on the side the
// normal points to, negative otherwise. This tells which way a curved patch bulges relative to its
// plane.
float PlaneFit::GetSignedStdDeviation() const {
  const float magnitude = GetStdDeviation();
  if (magnitude == NoResult) return NoResult;
  const Vector3f g = GetGravity();
  float best = NoResult;
  Vector3f nearest;
  for (const Vector3f& p : points) {
    const float d = (p - g).Length();
    if (d < best) {
      best = d;
      nearest = p;
    }
  }
  return (nearest - g) * normal > 0.0f ? magnitude : -magnitude;
}

void PlaneFit::ProjectToPlane() {
  if (count == 0) return;
  const Vector3f g = GetGravity();
  const Vector3f n = GetNormal();
  // Only the component along the normal is removed, measured from the centre of the points. The
  // centre and normal are taken before the loop because the loop rewrites the points they derive
  // from.
  for (Vector3f& p : points) p -= n * ((p - g) * n);
}

// Reads the frame directly without looking at the done flag, so it needs a successful fit
// beforehand.
void PlaneFit::Dimension(float& length, float& width) const {
  float minU = 1e30f, maxU = -1e30f, minV = 1e30f, maxV = -1e30f;
  for (const Vector3f& p : points) {
    Vector3f local = p;
    local.TransformToCoordinateSystem(base, dirU, dirV);
    minU = std::min(minU, local.x);
    maxU = std::max(maxU, local.x);
    minV = std::min(minV, local.y);
    maxV = std::max(maxV, local.y);
  }
  length = maxU - minU;
  width = maxV - minV;
}

// Treats the surface F = 0 as a height z(x, y) and gets its derivatives by implicit
// differentiation, so Fz must not be zero at the point. Mean curvature H and Gaussian curvature K
// then give H -/+ sqrt(H^2 - K). For F = z - x^2 at the origin, zxx = 2 and the rest vanish: H =
// 1, K = 0, k1 = 0, k2 = 2.
void QuadricCurvatures(const double* c, double x, double y, double z, double& k1, double& k2) {
  const double Fx = c[1] + 2.0 * c[4] * x + c[7] * y + c[8] * z;
  const double Fy = c[2] + 2.0 * c[5] * y + c[7] * x + c[9] * z;
  const double Fz = c[3] + 2.0 * c[6] * z + c[8] * x + c[9] * y;
  const double zx = -Fx / Fz, zy = -Fy / Fz;
  const double zxx = -2.0 * (c[4] + c[8] * zx + c[6] * zx * zx) / Fz;
  const double zyy = -2.0 * (c[5] + c[9] * zy + c[6] * zy * zy) / Fz;
  const double zxy = -(c[7] + c[8] * zy + c[9] * zx + 2.0 * c[6] * zx * zy) / Fz;
  const double w = 1.0 + zx * zx + zy * zy;
  const double H = ((1.0 + zy * zy) * zxx - 2.0 * zx * zy * zxy + (1.0 + zx * zx) * zyy) / (2.0 * std::pow(w, 1.5));
  const double K = (zxx * zyy - zxy * zxy) / (w * w);
  // H^2 - K is zero where both curvatures agree, and rounding can push it just below; the absolute
  // value keeps the root real.
  const double d = std::sqrt(std::fabs(H * H - K));
  k1 = H - d;
  k2 = H + d;
}

SurfaceFit::SurfaceFit() : coeff{} {}

SurfaceFit::~SurfaceFit() = default;

// Success answers 0 and not a residual; the deviation that the plane step stored as last result is
// overwritten.
float SurfaceFit::Fit() {
  if (count == 0) return NoResult;
  if (PlaneFit::Fit() == NoResult) {
    done = true;
    lastResult = NoResult;
    return NoResult;
  }
  LocalPolynomFit();
  done = true;
  lastResult = 0.0f;
  return 0.0f;
}

// Unlike Fit, this leaves the plane's standard deviation as the last result.
double SurfaceFit::PolynomFit() {
  if (PlaneFit::Fit() == NoResult) return static_cast<double>(NoResult);
  LocalPolynomFit();
  return 0.0;
}

// Solves the normal equations of h = s0 x^2 + s1 y^2 + s2 xy + s3 x + s4 y + s5, where h is the
// height along the normal. It needs the frame of a plane fit that succeeded.
void SurfaceFit::LocalPolynomFit() {
  const Vector3d b(base.x, base.y, base.z), u(dirU.x, dirU.y, dirU.z), v(dirV.x, dirV.y, dirV.z);
  std::vector<Vector3d> local;
  local.reserve(count);
  double size = 0.0;
  for (const Vector3f& p : points) {
    Vector3d q(p.x, p.y, p.z);
    q.TransformToCoordinateSystem(b, u, v);
    size = std::max(size, std::max(std::fabs(q.x), std::fabs(q.y)));
    local.push_back(q);
  }
  // The in-plane coordinates are taken in units of the patch's size: the normal matrix holds
  // their fourth powers beside 1, so that a patch much smaller or larger than a unit made the
  // solver drop the quadratic terms (no curvature on a cap of a tenth of a millimetre given in
  // metres) or lose them in rounding (a quarter of the curvature on ten metres in millimetres).
  const double scale = size > 0.0 && std::isfinite(size) ? 1.0 / size : 1.0;
  Eigen::Matrix<double, 6, 6> A = Eigen::Matrix<double, 6, 6>::Zero();
  Eigen::Matrix<double, 6, 1> r = Eigen::Matrix<double, 6, 1>::Zero();
  for (const Vector3d& q : local) {
    const double x = q.x * scale, y = q.y * scale;
    const double basis[6] = {x * x, y * y, x * y, x, y, 1.0};
    for (int i = 0; i < 6; ++i) {
      for (int j = 0; j < 6; ++j) A(i, j) += basis[i] * basis[j];
      r(i) += basis[i] * q.z;
    }
  }
  // Column pivoting lets the solver cope with a matrix short of full rank, as fewer than six
  // points produce.
  Eigen::Matrix<double, 6, 1> s = A.colPivHouseholderQr().solve(r);
  // Back to the coordinates of the frame.
  for (int i = 0; i < 3; ++i) s(i) *= scale * scale;
  // Linear terms take the scale once, quadratic ones twice: for a patch of size 0.1 the scale is
  // 10, and x^2 in scaled units is 100 x^2 in the frame.
  s(3) *= scale;
  s(4) *= scale;
  // The surface is stored as F = z - h, hence the minus sign, with 1 for z and zeros for the other
  // terms in z. Values pass through single precision on the way.
  auto stored = [](double value) { return static_cast<double>(static_cast<float>(-value)); };
  coeff[0] = stored(s(5));
  coeff[1] = stored(s(3));
  coeff[2] = stored(s(4));
  coeff[3] = 1.0;
  coeff[4] = stored(s(0));
  coeff[5] = stored(s(1));
  coeff[6] = 0.0;
  coeff[7] = stored(s(2));
  coeff[8] = 0.0;
  coeff[9] = 0.0;
}

bool SurfaceFit::GetCurvatureInfo(double x, double y, double z, double& k1, double& k2) {
  if (!done) return false;
  QuadricCurvatures(coeff, x, y, z, k1, k2);
  return true;
}

bool SurfaceFit::GetCurvatureInfo(double x, double y, double z, double& k1, double& k2, Vector3f& dir1,
                                  Vector3f& dir2, double& distance) {
  if (!done) return false;
  QuadricCurvatures(coeff, x, y, z, k1, k2);
  // The fitted height h over the plane's (U, V) frame: its slopes and second derivatives give
  // the shape operator, whose eigenvectors are the principal directions.
  const double* c = coeff;
  const double hx = -(c[1] + 2.0 * c[4] * x + c[7] * y);
  const double hy = -(c[2] + 2.0 * c[5] * y + c[7] * x);
  const double hxx = -2.0 * c[4], hyy = -2.0 * c[5], hxy = -c[7];
  const double E = 1.0 + hx * hx, F = hx * hy, G = 1.0 + hy * hy;
  const double root = std::sqrt(1.0 + hx * hx + hy * hy);
  const double L = hxx / root, M = hxy / root, N = hyy / root;
  const double det = E * G - F * F;
  // S = I^-1 II.
  const double s00 = (G * L - F * M) / det, s01 = (G * M - F * N) / det;
  const double s10 = (E * M - F * L) / det, s11 = (E * N - F * M) / det;
  // Solves (S - lambda) (a, b) = 0 from one row of the matrix, taking the row with the larger
  // entries because the other may vanish. For h = x^2 at the origin and lambda = 2 the first row
  // gives (0, 0), the second (2, 0), which is the U direction.
  auto direction = [&](double lambda) {
    double a = s01, b = lambda - s00;
    if (std::fabs(a) + std::fabs(b) < std::fabs(lambda - s11) + std::fabs(s10)) {
      a = lambda - s11;
      b = s10;
    }
    if (std::fabs(a) + std::fabs(b) == 0.0) return Vector3d();
    // The tangent a * (1, 0, hx) + b * (0, 1, hy) carried from the local frame into space.
    const Vector3d local(a, b, a * hx + b * hy);
    Vector3d world = Vector3d(dirU.x, dirU.y, dirU.z) * local.x + Vector3d(dirV.x, dirV.y, dirV.z) * local.y +
                     Vector3d(normal.x, normal.y, normal.z) * local.z;
    world.Normalize();
    return world;
  };
  Vector3d d1 = direction(k1), d2 = direction(k2);
  // Where the surface bends equally in all directions no principal direction stands out, so the
  // frame's U and V serve as a valid perpendicular pair.
  if (d1.Sqr() == 0.0 || d2.Sqr() == 0.0 || k1 == k2) {
    d1 = Vector3d(dirU.x, dirU.y, dirU.z);
    d2 = Vector3d(dirV.x, dirV.y, dirV.z);
  }
  dir1 = Vector3f(static_cast<float>(d1.x), static_cast<float>(d1.y), static_cast<float>(d1.z));
  dir2 = Vector3f(static_cast<float>(d2.x), static_cast<float>(d2.y), static_cast<float>(d2.z));
  // The offset from the fitted height along the normal, positive above the surface; it is not the
  // shortest distance to it.
  distance = z - (-(c[0] + c[1] * x + c[2] * y + c[4] * x * x + c[5] * y * y + c[7] * x * y));
  return true;
}

// Evaluates F at z = 0, which equals minus the fitted height at (x, y).
double SurfaceFit::Value(double x, double y) const {
  if (!done) return 0.0;
  const double* c = coeff;
  const double z = 0.0;
  const double value = c[0] + c[1] * x + c[2] * y + c[3] * z + c[4] * x * x + c[5] * y * y + c[6] * z * z +
                       c[7] * x * y + c[8] * x * z + c[9] * y * z;
  return static_cast<double>(static_cast<float>(value));
}

QuadraticFit::QuadraticFit() : coeff{} {}

QuadraticFit::~QuadraticFit() = default;

float QuadraticFit::Fit() { return NoResult; }

double QuadraticFit::GetCoeff(unsigned long index) const {
  return done ? coeff[index] : static_cast<double>(NoResult);
}

bool QuadraticFit::GetCurvatureInfo(double x, double y, double z, double& k1, double& k2) {
  if (!done) return false;
  QuadricCurvatures(coeff, x, y, z, k1, k2);
  return true;
}

bool QuadraticFit::GetCurvatureInfo(double, double, double, double&, double&, Vector3f&, Vector3f&, double&) {
  return false;
}

void QuadraticFit::CalcEigenValues(double&, double&, double&, Vector3f&, Vector3f&, Vector3f&) const {}

// Solves the quadric for z as a z^2 + b z + cc = 0. With c6 = 1, c0 = -4 and the rest zero, D is
// 16 and the answers are 2 and -2. A nearly vanishing z^2 term, which would blow up the division,
// or a negative D gives NoResult twice.
void QuadraticFit::CalcZValues(double x, double y, double& z1, double& z2) const {
  const double* c = coeff;
  const double a = c[6];
  const double b = c[3] + c[8] * x + c[9] * y;
  const double cc = c[0] + c[1] * x + c[2] * y + c[4] * x * x + c[5] * y * y + c[7] * x * y;
  const double D = b * b - 4.0 * a * cc;
  if (std::fabs(c[6]) < 5e-6 || D < 0.0) {
    z1 = z2 = static_cast<double>(NoResult);
    return;
  }
  z1 = ((-b + std::sqrt(D)) / a) * 0.5;
  z2 = ((-b - std::sqrt(D)) / a) * 0.5;
}

PolynomialFit::PolynomialFit() : coeff{} {}

PolynomialFit::~PolynomialFit() = default;

// The polynomial is not fitted: its coefficients stay as they are.
float PolynomialFit::Fit() { return 0.0f; }

float PolynomialFit::Value(float x, float y) const {
  // The coefficient of x^i y^j sits at index i + 3j, for example x^2 y at 2 + 3 = 5.
  const float* p = coeff;
  return p[0] + p[1] * x + p[2] * x * x + p[3] * y + p[4] * x * y + p[5] * x * x * y + p[6] * y * y +
         p[7] * x * y * y + p[8] * x * x * y * y;
}

}  // namespace MeshCore
