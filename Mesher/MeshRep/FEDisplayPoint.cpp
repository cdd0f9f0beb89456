/*
 * Supplies the reference-element answers for a single-point element: one constant shape function
 * with zero gradient, one integration point at the origin, and an exception for both shape
 * measures.
 */
#include "FEDisplayPoint.h"

#include <cmath>

#include "BasisFactory2.h"
#include "ExceptionHandler.h"
#include "GaussIntegration.h"

namespace kvMsh {

void FEDisplayPoint::getShapeFunctions(double, double, double, double* s, int) const { s[0] = 1.0; }

void FEDisplayPoint::getGradShapeFunctions(double, double, double, double s[][3], int) const {
  s[0][0] = s[0][1] = s[0][2] = 0.0;
}

double FEDisplayPoint::gammaShapeMeasure() {
  throw Viraz::ExceptionHandler(
      "double kvMsh::FEDisplayPoint::gammaShapeMeasure(): not defined for a point "
      "(Mesher/MeshRep/FEDisplayPoint)");
}

double FEDisplayPoint::etaShapeMeasure() {
  throw Viraz::ExceptionHandler(
      "double kvMsh::FEDisplayPoint::etaShapeMeasure(): not defined for a point "
      "(Mesher/MeshRep/FEDisplayPoint)");
}

const JacobianBasis2* FEDisplayPoint::getJacobianFuncSpace(int) const {
  return BasisFactory2::getJacobianBasis(15);
}

void FEDisplayPoint::getIntegrationPoints(int, int* npts, IntPt** pts) {
  // Callers all receive this one static point and must not free it; weight 1 makes a quadrature
  // sum equal the integrand's value there.
  static IntPt origin = {{0.0, 0.0, 0.0}, 1.0};
  *npts = 1;
  *pts = &origin;
}

void FEDisplayPoint::getNode(int, double& u, double& v, double& w) const { u = v = w = 0.0; }

bool FEDisplayPoint::isInside(double u, double v, double w) const {
  const double t = getTolerance();
  // Each coordinate is tested separately, so the accepted region is a cube around the origin,
  // bounds included.
  return std::fabs(u) <= t && std::fabs(v) <= t && std::fabs(w) <= t;
}

}  // namespace kvMsh
