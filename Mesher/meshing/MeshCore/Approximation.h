#pragma once

#include <iterator>
#include <list>

#include "Vector3.h"

namespace MeshCore {

/// A bag of points and a least-squares fit over them. Fits that fail answer the float 1e30.
class Approximation {
 public:
  using Vector3f = Viraz::Vector3<float>;

  Approximation() = default;
  virtual ~Approximation();

  void AddPoint(const Vector3f& p);
  /// Appends every point of the container (an array, an ordered set or a list of positions)
  /// in its iteration order.
  template <class Container>
  void AddPoints(const Container& source) {
    for (const Vector3f& p : source) points.push_back(p);
    count += static_cast<unsigned long>(std::size(source));
    done = false;
  }
  /// The centre of the points; the origin for an empty bag.
  Vector3f GetGravity() const;
  unsigned long CountPoints() const { return count; }
  void Clear();
  float GetLastResult() const { return lastResult; }
  bool Done() const { return done; }
  virtual float Fit() = 0;

  /// The no-result value.
  static constexpr float NoResult = 1.0e30f;

 protected:
  std::list<Vector3f> points;
  unsigned long count = 0;
  bool done = false;
  float lastResult = NoResult;
};

/// The least-squares plane: a base point, two in-plane directions U and V and the normal W,
/// a right-handed frame.
class PlaneFit : public Approximation {
 public:
  PlaneFit() = default;
  ~PlaneFit() override;

  /// The standard deviation of the points about the plane, or 1e30 with fewer than three
  /// points.
  float Fit() override;
  Vector3f GetBase() const { return done ? base : Vector3f(); }
  Vector3f GetDirU() const { return done ? dirU : Vector3f(); }
  Vector3f GetDirV() const { return done ? dirV : Vector3f(); }
  Vector3f GetNormal() const { return done ? normal : Vector3f(); }
  float GetDistanceToPlane(const Vector3f& p) const;
  /// 1e30 while not fitted and for three or fewer points.
  float GetStdDeviation() const;
  float GetSignedStdDeviation() const;
  /// Moves every stored point onto the plane (nothing for an empty bag).
  void ProjectToPlane();
  /// Extents of the points along U and V.
  void Dimension(float& length, float& width) const;

 protected:
  Vector3f base;
  Vector3f dirU;
  Vector3f dirV;
  Vector3f normal;
};

/// A quadratic height function over the fitted plane, stored as the quadric
/// F = c0 + c1 x + c2 y + c3 z + c4 x^2 + c5 y^2 + c6 z^2 + c7 xy + c8 xz + c9 yz of the local
/// frame; answers principal curvatures.
class SurfaceFit : public PlaneFit {
 public:
  SurfaceFit();
  ~SurfaceFit() override;

  float Fit() override;
  double PolynomFit();
  bool GetCurvatureInfo(double x, double y, double z, double& k1, double& k2);
  bool GetCurvatureInfo(double x, double y, double z, double& k1, double& k2, Vector3f& dir1, Vector3f& dir2,
                        double& distance);
  double Value(double x, double y) const;
  const double* GetCoefficients() const { return coeff; }

 protected:
  void LocalPolynomFit();
  double coeff[10];
};

/// A quadric over the points; its fitting step computes nothing.
class QuadraticFit : public Approximation {
 public:
  QuadraticFit();
  ~QuadraticFit() override;

  float Fit() override;
  const double* GetCoeffArray() const { return coeff; }
  double GetCoeff(unsigned long index) const;
  bool GetCurvatureInfo(double x, double y, double z, double& k1, double& k2);
  bool GetCurvatureInfo(double x, double y, double z, double& k1, double& k2, Vector3f& dir1, Vector3f& dir2,
                        double& distance);
  void CalcEigenValues(double& l1, double& l2, double& l3, Vector3f& v1, Vector3f& v2, Vector3f& v3) const;
  void CalcZValues(double x, double y, double& z1, double& z2) const;

 protected:
  double coeff[10];
};

/// z(x, y) = p0 + p1 x + p2 x^2 + p3 y + p4 xy + p5 x^2 y + p6 y^2 + p7 x y^2 + p8 x^2 y^2; its
/// fitting step computes nothing.
class PolynomialFit : public Approximation {
 public:
  PolynomialFit();
  ~PolynomialFit() override;

  float Fit() override;
  float Value(float x, float y) const;

 protected:
  float coeff[9];
};

/// Principal curvatures of the quadric with the coefficients at (x, y, z): k1 <= k2.
void QuadricCurvatures(const double* c, double x, double y, double z, double& k1, double& k2);

}  // namespace MeshCore
