#pragma once

#include <vector>

#include "SPoint3.h"
#include "SVector3.h"

namespace kvMsh {

class FEDisplayNode;
class FEDisplayTri;
class FEDisplayQuad;
class FEDisplayTet;
class FEDisplayPrism;
class FEDisplayHex;

// Shape-quality measures of display elements: dimensionless, 1 for the ideal element of the
// kind (equilateral triangle, square, regular tetrahedron, right prism over an equilateral
// triangle), 0 or below for degenerate or inverted ones; the tetrahedron condition number
// grows as quality falls. Pure functions of the corners, except the triangle and quadrangle
// `angles` and `NCJRange`, which go through the element's Jacobian and its bases.

class qm2Triangle {
 public:
  /// 4 sa sb sc / (sa + sb + sc) of the sines of the corner angles (0 for collinear corners).
  static double gamma(const double& xa, const double& ya, const double& za, const double& xb,
                      const double& yb, const double& zb, const double& xc, const double& yc,
                      const double& zc);
  static double gamma(const FEDisplayNode* a, const FEDisplayNode* b, const FEDisplayNode* c);
  static double gamma(FEDisplayTri* t);
  /// 1 - |60 - smallest angle| / 60.
  static double eta(FEDisplayTri* t);
  /// Smooth measure of the corner angles from the element's Jacobian (close to 1 within
  /// 20 degrees of 60); minus the largest double for an inverted element.
  static double angles(FEDisplayTri* t);
  /// Normalised corner Jacobians with respect to a normal (3 values).
  static void NCJ(const SPoint3& p0, const SPoint3& p1, const SPoint3& p2, const SVector3& normal,
                  std::vector<double>& ncj);
  static void NCJRange(const FEDisplayTri* t, double& valMin, double& valMax);
  /// The values and their derivatives along the nine corner coordinates (27 entries, the
  /// derivative of value i along coordinate k of corner j at 9 i + 3 j + k).
  static void NCJAndGradients(const SPoint3& p0, const SPoint3& p1, const SPoint3& p2,
                              const SVector3& normal, std::vector<double>& ncj,
                              std::vector<double>& dNCJ);
};

class qm2Quadrangle {
 public:
  /// sign (1 - largest deviation of a corner angle from 90 / 90); the sign is -1 when the
  /// corner normals disagree.
  static double eta(FEDisplayQuad* q);
  /// Smooth measure of the angles at nine reference points (close to 1 between 45 and 135
  /// degrees).
  static double angles(FEDisplayQuad* q);
  static void NCJ(const SPoint3& p0, const SPoint3& p1, const SPoint3& p2, const SPoint3& p3,
                  const SVector3& normal, std::vector<double>& ncj);
  static void NCJRange(const FEDisplayQuad* q, double& valMin, double& valMax);
  /// 48 entries, the derivative of value i along coordinate k of corner j at 12 i + 3 j + k;
  /// the entries of the corner opposite corner i are left as they are.
  static void NCJAndGradients(const SPoint3& p0, const SPoint3& p1, const SPoint3& p2,
                              const SPoint3& p3, const SVector3& normal, std::vector<double>& ncj,
                              std::vector<double>& dNCJ);
};

class qm2Tetrahedron {
 public:
  // Held as int: a value outside the four (a number read from elsewhere) is one the type holds,
  // and is answered as unknown.
  enum Measures : int { MeasureGamma, MeasureEta, MeasureOne, MeasureCond };

  /// The measure selected; `volume` receives the measure's volume (the absolute value for
  /// gamma) and may be null.
  static double qm(double x1, double y1, double z1, double x2, double y2, double z2, double x3,
                   double y3, double z3, double x4, double y4, double z4, const Measures& measure,
                   double* volume);
  static double qm(const FEDisplayNode* v1, const FEDisplayNode* v2, const FEDisplayNode* v3,
                   const FEDisplayNode* v4, const Measures& measure, double* volume);
  static double qm(FEDisplayTet* t, const Measures& measure, double* volume);
  /// Mean ratio 12 (3V)^(2/3) / sum of squared edge lengths; volume: |V|.
  static double eta(double x1, double y1, double z1, double x2, double y2, double z2, double x3,
                    double y3, double z3, double x4, double y4, double z4, double* volume);
  /// Three times the inscribed over the circumscribed radius; volume: signed V (six times it
  /// is the robust orientation of the corners).
  static double gamma(double x1, double y1, double z1, double x2, double y2, double z2, double x3,
                      double y3, double z3, double x4, double y4, double z4, double* volume);
  /// Frobenius condition number of the edge matrix relative to the regular tetrahedron
  /// (3 for every regular one); volume: six times the signed volume.
  static double cond(double x1, double y1, double z1, double x2, double y2, double z2, double x3,
                     double y3, double z3, double x4, double y4, double z4, double* volume);
};

class qm2Prism {
 public:
  /// Smallest normalised corner Jacobian (blind to orientation).
  static double minNCJ(const FEDisplayPrism* p);
};

class qm2Hexahedron {
 public:
  /// 1 when every face is a rectangle, 0 when two consecutive face edges are parallel.
  static double angles(FEDisplayHex* h);
};

}  // namespace kvMsh
