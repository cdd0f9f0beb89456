/*
 * Keeps a rotation as a quaternion in quat and mirrors it as a cached axis and angle. Products,
 * multVec() and slerp() compute from quat alone, while the axis-angle getters and scaleAngle()
 * read the cache. Setters that write components therefore end with evaluateVector(), which
 * rebuilds the cache; setValue(axis, angle) instead stores what it was given. The length of the
 * cached axis carries over, since evaluateVector() scales the new direction to the old length.
 */
#include "SpaceRotation.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <numbers>

#include "ExceptionHandler.h"

namespace Viraz {

namespace {
constexpr double kPi = std::numbers::pi;
// Tolerance of Vector3d.
constexpr double kVectorTolerance = static_cast<double>(1e-4f);
}  // namespace

SpaceRotation::SpaceRotation() : quat{0.0, 0.0, 0.0, 1.0}, _axis(0.0, 0.0, 1.0), _angle(0.0) {}

// The cached axis starts with zero length, which evaluateVector() reads as "no length to keep" and
// replaces with 1.
SpaceRotation::SpaceRotation(double x, double y, double z, double w)
    : quat{0.0, 0.0, 0.0, 1.0}, _axis(0.0, 0.0, 0.0), _angle(0.0) {
  setValue(x, y, z, w);
}

SpaceRotation::SpaceRotation(const double* q)
    : quat{0.0, 0.0, 0.0, 1.0}, _axis(0.0, 0.0, 0.0), _angle(0.0) {
  setValue(q);
}

SpaceRotation::SpaceRotation(const Matrix4D& matrix)
    : quat{0.0, 0.0, 0.0, 1.0}, _axis(0.0, 0.0, 0.0), _angle(0.0) {
  setValue(matrix);
}

// The axis starts as +Z because setValue() falls back on the cached axis: a zero axis given here
// yields a turn about Z.
SpaceRotation::SpaceRotation(const Vector3d& axis, double angle)
    : quat{0.0, 0.0, 0.0, 1.0}, _axis(0.0, 0.0, 1.0), _angle(0.0) {
  setValue(axis, angle);
}

SpaceRotation::SpaceRotation(const Vector3d& from, const Vector3d& to)
    : quat{0.0, 0.0, 0.0, 1.0}, _axis(0.0, 0.0, 0.0), _angle(0.0) {
  setValue(from, to);
}

void SpaceRotation::getValue(double& x, double& y, double& z, double& w) const {
  x = quat[0];
  y = quat[1];
  z = quat[2];
  w = quat[3];
}

void SpaceRotation::getValue(Vector3d& axis, double& angle) const {
  axis = _axis;
  axis.Normalize();
  angle = _angle;
}

void SpaceRotation::getRawValue(Vector3d& axis, double& angle) const {
  axis = _axis;
  angle = _angle;
}

// The diagonal form 1 - 2(...) presumes a unit quaternion. The null quaternion gives the identity
// matrix here, whereas multVec() maps each vector to zero with it.
void SpaceRotation::getValue(Matrix4D& m) const {
  const double x = quat[0], y = quat[1], z = quat[2], w = quat[3];
  m[0][0] = 1.0 - 2.0 * (y * y + z * z);
  m[0][1] = 2.0 * (x * y - z * w);
  m[0][2] = 2.0 * (x * z + y * w);
  m[0][3] = 0.0;
  m[1][0] = 2.0 * (x * y + z * w);
  m[1][1] = 1.0 - 2.0 * (x * x + z * z);
  m[1][2] = 2.0 * (y * z - x * w);
  m[1][3] = 0.0;
  m[2][0] = 2.0 * (x * z - y * w);
  m[2][1] = 2.0 * (y * z + x * w);
  m[2][2] = 1.0 - 2.0 * (x * x + y * y);
  m[2][3] = 0.0;
  m[3][0] = 0.0;
  m[3][1] = 0.0;
  m[3][2] = 0.0;
  m[3][3] = 1.0;
}

// Only the ratio of the components counts: (0, 0, 1, 1) becomes (0, 0, 0.7071, 0.7071), a quarter
// turn about Z. Four zeros stay zeros, because normalize() does not divide by a zero length.
SpaceRotation& SpaceRotation::setValue(double x, double y, double z, double w) {
  quat[0] = x;
  quat[1] = y;
  quat[2] = z;
  quat[3] = w;
  normalize();
  evaluateVector();
  return *this;
}

SpaceRotation& SpaceRotation::setUnitValue(double x, double y, double z, double w) {
  quat[0] = x;
  quat[1] = y;
  quat[2] = z;
  quat[3] = w;
  const double squares = x * x + y * y + z * z + w * w;
  // The bound of about 1.8e-15 is on the squared length, so the length itself may be off by about
  // 9e-16.
  if (!(std::fabs(squares - 1.0) <= 8.0 * std::numeric_limits<double>::epsilon())) normalize();
  evaluateVector();
  return *this;
}

SpaceRotation& SpaceRotation::setValue(const double* q) { return setValue(q[0], q[1], q[2], q[3]); }

SpaceRotation& SpaceRotation::setValue(const Matrix4D& m) {
  const double trace = m[0][0] + m[1][1] + m[2][2];
  // For a rotation matrix trace + 1 is 4w^2, so s is 2w and above 1 here, and each difference of
  // mirrored elements is 4w times a component. A quarter turn about Z has trace 1: s = 1.4142, w =
  // 0.7071, z = 2 * 0.5 / s = 0.7071. The result is not normalised, so the block must already be
  // orthonormal.
  if (trace > 0.0) {
    const double s = std::sqrt(trace + 1.0);
    quat[3] = s / 2.0;
    quat[0] = (m[2][1] - m[1][2]) * 0.5 / s;
    quat[1] = (m[0][2] - m[2][0]) * 0.5 / s;
    quat[2] = (m[1][0] - m[0][1]) * 0.5 / s;
  } else {
    // Start from the largest diagonal element, which keeps s well away from 0.
    int i = m[1][1] > m[0][0] ? 1 : 0;
    if (m[2][2] > m[i][i]) i = 2;
    const int j = (i + 1) % 3;
    const int k = (i + 2) % 3;
    // Here s is twice component i. i, j, k follow each other cyclically, which keeps the sign of w
    // right. A half turn about Z has the diagonal (-1, -1, 1): i = 2, s = 2, and the quaternion is
    // (0, 0, 1, 0).
    const double s = std::sqrt(m[i][i] - (m[j][j] + m[k][k]) + 1.0);
    quat[i] = s / 2.0;
    quat[3] = (m[k][j] - m[j][k]) * 0.5 / s;
    quat[j] = (m[j][i] + m[i][j]) * 0.5 / s;
    quat[k] = (m[k][i] + m[i][k]) * 0.5 / s;
  }
  evaluateVector();
  return *this;
}

// The cache gets the angle as given, the quaternion the angle reduced to [0, 2 pi): 3 pi stays 3
// pi in the cache and turns by pi. evaluateVector() is not called, as it would overwrite the given
// angle with the reduced one.
SpaceRotation& SpaceRotation::setValue(const Vector3d& axis, double angle) {
  _angle = angle;
  const double twoPi = 2.0 * kPi;
  const double a = angle - std::floor(angle / twoPi) * twoPi;
  quat[3] = std::cos(a / 2.0);
  Vector3d n = axis;
  n.Normalize();
  // A usable axis has a length of about 1 after Normalize(), so 0.5 tells it from one without a
  // direction. The axis is cached with its own length, not as the unit vector.
  if (n.Length() > 0.5) {
    _axis = axis;
  } else {
    n = _axis;
    n.Normalize();
  }
  const double s = std::sin(a / 2.0);
  quat[0] = s * n.x;
  quat[1] = s * n.y;
  quat[2] = s * n.z;
  return *this;
}

// Lengths do not matter, only directions. From X to Y the cross product is Z with sine 1 and d =
// 0, so the turn is pi / 2 about Z.
SpaceRotation& SpaceRotation::setValue(const Vector3d& from, const Vector3d& to) {
  Vector3d u = from, v = to;
  u.Normalize();
  v.Normalize();
  const double d = u * v;
  const Vector3d c = u % v;
  const double sine = c.Length();
  if (sine != 0.0) {
    // For nearly parallel or antiparallel directions the cross product is mostly rounding
    // noise, and the part of it along u would tilt the axis so that from no longer lands on to.
    // With that part removed, the turn takes u into the plane of u and v by the right angle.
    // atan2 gives that angle in [0, pi] with full precision where acos(d) loses it (or returns
    // NaN when rounding pushes d beyond 1).
    Vector3d axis = c - u * (c * u);
    // When removing the part along u leaves nothing, the raw cross product still supplies an axis.
    if (axis.Length() == 0.0) axis = c;
    setValue(axis, std::atan2(sine, d));
    return *this;
  }
  // The cross product is exactly zero, so the sign of d decides between no turn and a half turn. A
  // zero from or to gives d = 0 and a zero t below, which leaves the null quaternion.
  if (d > 0.0) {
    quat[0] = quat[1] = quat[2] = 0.0;
    quat[3] = 1.0;
  } else {
    // A half turn about any axis perpendicular to u takes u to -u. Crossing with X finds one
    // unless u lies nearly along X, where Y serves: u = X gives the axis Z.
    Vector3d t = u % Vector3d(1.0, 0.0, 0.0);
    if (t.Length() < kVectorTolerance) t = u % Vector3d(0.0, 1.0, 0.0);
    quat[0] = t.x;
    quat[1] = t.y;
    quat[2] = t.z;
    quat[3] = 0.0;
    normalize();
  }
  evaluateVector();
  return *this;
}

// The cache needs no refresh: dividing by a positive length changes neither the direction of the
// vector part nor the angle.
void SpaceRotation::normalize() {
  const double len = std::sqrt(quat[0] * quat[0] + quat[1] * quat[1] + quat[2] * quat[2] +
                               quat[3] * quat[3]);
  if (len > 0.0)
    for (double& q : quat) q /= len;
}

// For a unit quaternion the conjugate is the inverse. Only the axis is flipped in the cache, so an
// angle stored beyond a full turn survives.
void SpaceRotation::invert() {
  quat[0] = -quat[0];
  quat[1] = -quat[1];
  quat[2] = -quat[2];
  _axis = -_axis;
}

SpaceRotation SpaceRotation::inverse() const {
  SpaceRotation r(*this);
  r.invert();
  return r;
}

// All eight components are read before the first write, so r may be this object. Squaring a
// quarter turn about Z gives z = 0.5 + 0.5 and w = 0.5 - 0.5, a half turn. Normalising keeps
// rounding from building up over long chains.
SpaceRotation& SpaceRotation::operator*=(const SpaceRotation& r) {
  const double x0 = quat[0], y0 = quat[1], z0 = quat[2], w0 = quat[3];
  const double x1 = r.quat[0], y1 = r.quat[1], z1 = r.quat[2], w1 = r.quat[3];
  quat[0] = w0 * x1 + x0 * w1 + y0 * z1 - z0 * y1;
  quat[1] = w0 * y1 - x0 * z1 + y0 * w1 + z0 * x1;
  quat[2] = w0 * z1 + x0 * y1 - y0 * x1 + z0 * w1;
  quat[3] = w0 * w1 - x0 * x1 - y0 * y1 - z0 * z1;
  normalize();
  evaluateVector();
  return *this;
}

SpaceRotation SpaceRotation::operator*(const SpaceRotation& r) const {
  SpaceRotation p(*this);
  p *= r;
  return p;
}

bool SpaceRotation::operator==(const SpaceRotation& r) const {
  const bool same = quat[0] == r.quat[0] && quat[1] == r.quat[1] && quat[2] == r.quat[2] &&
                    quat[3] == r.quat[3];
  const bool opposite = quat[0] == -r.quat[0] && quat[1] == -r.quat[1] &&
                        quat[2] == -r.quat[2] && quat[3] == -r.quat[3];
  return same || opposite;
}

// The dot product of unit quaternions is the cosine of half the angle between the rotations, and
// fabs() makes q and -q agree. For small values the angle allowed is about 2 sqrt(tolerance): 1e-4
// admits 0.02 radians.
bool SpaceRotation::isSame(const SpaceRotation& r, double tolerance) const {
  const double dot = quat[0] * r.quat[0] + quat[1] * r.quat[1] + quat[2] * r.quat[2] +
                     quat[3] * r.quat[3];
  return std::fabs(dot) >= 1.0 - tolerance / 2.0;
}

Vector3d SpaceRotation::multVec(const Vector3d& v) const {
  Vector3d out;
  multVec(v, out);
  return out;
}

// v is copied to locals first, since writing out.x would otherwise spoil the other two rows when
// out is v.
void SpaceRotation::multVec(const Vector3d& v, Vector3d& out) const {
  const double x = quat[0], y = quat[1], z = quat[2], w = quat[3];
  const double x2 = x * x, y2 = y * y, z2 = z * z, w2 = w * w;
  const double vx = v.x, vy = v.y, vz = v.z;
  out.x = (x2 + w2 - y2 - z2) * vx + 2.0 * (x * y - z * w) * vy + 2.0 * (x * z + y * w) * vz;
  out.y = 2.0 * (x * y + z * w) * vx + (y2 + w2 - x2 - z2) * vy + 2.0 * (y * z - x * w) * vz;
  out.z = 2.0 * (x * z - y * w) * vx + 2.0 * (y * z + x * w) * vy + (w2 - x2 - y2 + z2) * vz;
}

// Scales the cached angle, not the one in the quaternion: half of a stored 3 pi is 1.5 pi, where
// the reduced angle pi would give 0.5 pi. The cached axis ends up with unit length.
void SpaceRotation::scaleAngle(double factor) {
  Vector3d axis = _axis;
  axis.Normalize();
  setValue(axis, factor * _angle);
}

// The weights start out linear and stay so when the quaternions nearly coincide, where dividing by
// sin(theta) would lose precision. Halfway from the identity to a quarter turn about Z, theta is
// pi / 4 and both weights are 0.5412, giving z = 0.3827 and w = 0.9239, a turn of 45 degrees.
SpaceRotation SpaceRotation::slerp(const SpaceRotation& a, const SpaceRotation& b, double t) {
  if (t < 0.0) t = 0.0;
  if (t > 1.0) t = 1.0;
  double s0 = 1.0 - t, s1 = t;
  const double dot = a.quat[0] * b.quat[0] + a.quat[1] * b.quat[1] + a.quat[2] * b.quat[2] +
                     a.quat[3] * b.quat[3];
  // A negative dot product means that -b, the same rotation as b, lies nearer to a; theta is
  // measured to -b, and s1 changes sign to match.
  if (dot < 0.0) {
    if (1.0 + dot > kVectorTolerance) {
      const double theta = std::acos(-dot);
      const double st = std::sin(theta);
      if (st > kVectorTolerance) {
        s0 = std::sin(s0 * theta) / st;
        s1 = std::sin(t * theta) / st;
      }
    }
    s1 = -s1;  // the shorter arc
  } else if (1.0 - dot > kVectorTolerance) {
    const double theta = std::acos(dot);
    const double st = std::sin(theta);
    if (st > kVectorTolerance) {
      s0 = std::sin(s0 * theta) / st;
      s1 = std::sin(t * theta) / st;
    }
  }
  SpaceRotation r;
  for (int i = 0; i < 4; ++i) r.quat[i] = s0 * a.quat[i] + s1 * b.quat[i];
  r.normalize();
  r._axis = Vector3d(0.0, 0.0, 0.0);
  r.evaluateVector();
  return r;
}

SpaceRotation SpaceRotation::identity() { return SpaceRotation(); }

// The test is exact, so a product that returns to the identity only up to rounding fails it. w =
// -1 is the same rotation as w = 1.
bool SpaceRotation::isIdentity() const {
  return quat[0] == 0.0 && quat[1] == 0.0 && quat[2] == 0.0 && (quat[3] == 1.0 || quat[3] == -1.0);
}

bool SpaceRotation::isNull() const {
  return quat[0] == 0.0 && quat[1] == 0.0 && quat[2] == 0.0 && quat[3] == 0.0;
}

// Multiplies out the half-angle quaternions of Rz, Ry and Rx. Yaw 90 alone gives z = w = 0.7071.
void SpaceRotation::setYawPitchRoll(double yaw, double pitch, double roll) {
  const double y = yaw / 180.0 * kPi, p = pitch / 180.0 * kPi, r = roll / 180.0 * kPi;
  const double c1 = std::cos(y / 2.0), s1 = std::sin(y / 2.0);
  const double c2 = std::cos(p / 2.0), s2 = std::sin(p / 2.0);
  const double c3 = std::cos(r / 2.0), s3 = std::sin(r / 2.0);
  quat[0] = c1 * c2 * s3 - s1 * s2 * c3;
  quat[1] = c1 * s2 * c3 + s1 * c2 * s3;
  quat[2] = s1 * c2 * c3 - c1 * s2 * s3;
  quat[3] = c1 * c2 * c3 + s1 * s2 * s3;
  normalize();
  evaluateVector();
}

void SpaceRotation::getYawPitchRoll(double& yaw, double& pitch, double& roll) const {
  const double x = quat[0], y = quat[1], z = quat[2], w = quat[3];
  // Elements of R = Rz(yaw) Ry(pitch) Rx(roll) (scaled by the squared length of the
  // quaternion): R00 = cos(yaw) cos(pitch), R10 = sin(yaw) cos(pitch), -R20 = sin(pitch),
  // R21 = cos(pitch) sin(roll), R22 = cos(pitch) cos(roll).
  const double r00 = x * x + w * w - y * y - z * z;
  const double r10 = 2.0 * (x * y + z * w);
  const double t = 2.0 * (y * w - x * z);
  const double r21 = 2.0 * (x * w + y * z);
  const double r22 = z * z + w * w - x * x - y * y;
  const double norm2 = x * x + y * y + z * z + w * w;
  // cos(pitch) from the first column is exact to rounding, where 1 - t^2 loses it near +-90
  // degrees. When it is that small, yaw and roll turn about one line and only their difference
  // (pitch +90) or sum (pitch -90) is fixed; their own formulas would then read two unrelated
  // angles from rounding noise. Below sqrt(eps) the locked form is the more exact one.
  const double cosPitch = std::hypot(r00, r10);
  if (cosPitch <= 1.5e-8 * norm2) {
    // Rz(yaw) Ry(+-90) Rx(roll) = Ry(+-90) Rx(roll -+ yaw): the quaternion is that of
    // Ry(+-90) Rx(a), whose x and w are cos(45 deg) times sin(a/2) and cos(a/2).
    yaw = 0.0;
    pitch = t > 0.0 ? kPi / 2.0 : -kPi / 2.0;
    // Yaw 30, pitch 90, roll 50 reads back as yaw 0, pitch 90, roll 20: other angles, the same
    // rotation. Doubling atan2 can reach +-2 pi, so the next lines bring it back within +-pi, 270
    // degrees becoming -90.
    roll = 2.0 * std::atan2(x, w);
    if (roll > kPi) roll -= 2.0 * kPi;
    if (roll < -kPi) roll += 2.0 * kPi;
  } else {
    yaw = std::atan2(r10, r00);
    pitch = std::atan2(t, cosPitch);
    roll = std::atan2(r21, r22);
  }
  yaw = yaw / kPi * 180.0;
  pitch = pitch / kPi * 180.0;
  roll = roll / kPi * 180.0;
}

// Builds three perpendicular unit axes, a main one, a hint bent to fit it and a third from their
// cross product, and reads the rotation from the matrix that has them as columns.
SpaceRotation SpaceRotation::makeRotationByAxes(Vector3d xDirection, Vector3d yDirection,
                                                Vector3d zDirection, const char* priorityOrder) {
  const double tol = 1e-7;
  if (!priorityOrder || std::strlen(priorityOrder) != 3)
    throw ExceptionHandler("makeRotationByAxes: length of priorityOrder is not 3");
  int order[3];
  bool badChar = false;
  for (int i = 0; i < 3; ++i) {
    const char ch = priorityOrder[i];
    if (ch == 'X' || ch == 'Y' || ch == 'Z')
      order[i] = ch - 'X';
    else
      badChar = true;
  }
  // order has unset entries after a bad character, so this check must come before they are
  // compared.
  if (badChar)
    throw ExceptionHandler(
        "makeRotationByAxes: characters in priorityOrder must be uppercase X, Y, or Z. Some "
        "other character encountered.");
  if (order[0] == order[1] || order[1] == order[2] || order[0] == order[2])
    throw ExceptionHandler("makeRotationByAxes: not all axes are listed in priorityOrder.");

  const Vector3d dirs[3] = {xDirection, yDirection, zDirection};
  int tries = 0;
  // Rotates the order until a non-zero direction leads: "ZXY" with a zero zDirection becomes
  // "XYZ". The third miss means that all three are zero.
  while (!(dirs[order[0]].Length() > tol)) {
    if (++tries == 3) throw ExceptionHandler("makeRotationByAxes: all directions supplied are zero.");
    const int first = order[0];
    order[0] = order[1];
    order[1] = order[2];
    order[2] = first;
  }
  const int mainSlot = order[0];
  Vector3d mainDir = dirs[mainSlot];
  mainDir.Normalize();

  enum { X = 0, Y = 1, Z = 2 };
  Vector3d hint;
  int hintSlot, restSlot;
  // A hint must not be parallel to the main direction, or no plane is fixed. A zero direction
  // fails the same test, its cross product being zero.
  if ((dirs[order[1]] % mainDir).Length() > tol) {
    hint = dirs[order[1]];
    hintSlot = order[1];
    restSlot = order[2];
  } else if ((dirs[order[2]] % mainDir).Length() > tol) {
    hint = dirs[order[2]];
    hintSlot = order[2];
    restSlot = order[1];
  } else if (mainSlot == X) {
    hint = Vector3d(0.0, 0.0, 1.0);
    hintSlot = Z;
    restSlot = Y;
    if (!((hint % mainDir).Length() > tol)) {
      hint = Vector3d(0.0, 1.0, 0.0);
      hintSlot = Y;
      restSlot = Z;
    }
  } else if (mainSlot == Y) {
    hint = Vector3d(0.0, 0.0, mainDir.z <= -tol ? -1.0 : 1.0);
    hintSlot = Z;
    restSlot = X;
    if (!((hint % mainDir).Length() > tol)) {
      hint = Vector3d(1.0, 0.0, 0.0);
      hintSlot = X;
      restSlot = Z;
    }
  } else {
    // With Z as the main slot, the world's Z direction guides the Y axis instead. A main direction
    // along Z itself falls through to X, and the result is the identity.
    hint = Vector3d(0.0, 0.0, 1.0);
    hintSlot = Y;
    restSlot = X;
    if (!((hint % mainDir).Length() > tol)) {
      hint = Vector3d(1.0, 0.0, 0.0);
      hintSlot = X;
      restSlot = Y;
    }
  }

  hint.Normalize();
  Vector3d third = mainDir % hint;
  third.Normalize();
  // Crossing back leaves the part of hint perpendicular to mainDir, so mainDir keeps its direction
  // and hint gives way: main X with hint (1, 1, 0) ends with hint Y.
  hint = third % mainDir;
  hint.Normalize();

  Vector3d axes[3];
  axes[mainSlot] = mainDir;
  axes[hintSlot] = hint;
  axes[restSlot] = third;
  // A quaternion cannot hold a mirror, so a left-handed set has its third axis flipped. Main X
  // with the fallback hint Z gives third = -Y, which becomes Y.
  if (((axes[X] % axes[Y]) * axes[Z]) < 0.0) axes[restSlot] = -third;

  Matrix4D m;
  for (int c = 0; c < 3; ++c) {
    m[0][c] = axes[c].x;
    m[1][c] = axes[c].y;
    m[2][c] = axes[c].z;
  }
  return SpaceRotation(m);
}

void SpaceRotation::evaluateVector() {
  // The angle is taken from the vector part and w together: 2 acos(w) alone loses the turn
  // below about 2e-8 (w rounds to 1) and gets the axis length wrong near it, while
  // 2 atan2(|v|, w) is exact to rounding at every angle and equal for a unit quaternion.
  const double n = std::sqrt(quat[0] * quat[0] + quat[1] * quat[1] + quat[2] * quat[2]);
  // The new axis takes over the old one's length: after a cached (0, 0, 5), a turn about X is
  // stored as (5, 0, 0). A negative w gives an angle above pi, and the cap keeps rounding from
  // reaching a full 2 pi.
  if (n > 0.0) {
    double len = _axis.Length();
    if (len < kVectorTolerance) len = 1.0;
    _axis = Vector3d(quat[0] * len / n, quat[1] * len / n, quat[2] * len / n);
    _angle = std::min(2.0 * std::atan2(n, quat[3]), std::nextafter(2.0 * kPi, 0.0));
  } else if (quat[3] > -1.0 && quat[3] < 1.0) {
    // No vector part but not a unit quaternion (the null quaternion of a zero direction).
    _axis = Vector3d(0.0, 0.0, 0.0);
    _angle = 2.0 * std::acos(quat[3]);
  } else {
    // w of 1 or -1 is no turn at all, so the axis is arbitrary; +Z matches the default
    // constructor, and the old length is dropped.
    _axis = Vector3d(0.0, 0.0, 1.0);
    _angle = 0.0;
  }
}

}  // namespace Viraz
