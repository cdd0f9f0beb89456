#include "JacobianBasis2.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "BasisFactory2.h"
#include "ElementType.h"
#include "GradientBasis2.h"
#include "Numeric.h"
#include "nodalBasis.h"
#include "pointsGenerators2.h"

using kvMsh::fullMatrix;
using kvMsh::fullVector;
using kvMsh::Msg;

namespace {

int dimensionOf(int parentType) {
  switch (parentType) {
    case kvMsh::TYPE_PNT:
      return 0;
    case kvMsh::TYPE_LIN:
      return 1;
    case kvMsh::TYPE_TRI:
    case kvMsh::TYPE_QUA:
      return 2;
    case kvMsh::TYPE_TET:
    case kvMsh::TYPE_PYR:
    case kvMsh::TYPE_PRI:
    case kvMsh::TYPE_HEX:
      return 3;
    default:
      return -1;
  }
}

inline void cross(const double a[3], const double b[3], double c[3]) {
  c[0] = a[1] * b[2] - a[2] * b[1];
  c[1] = a[2] * b[0] - a[0] * b[2];
  c[2] = a[0] * b[1] - a[1] * b[0];
}

inline double dot(const double a[3], const double b[3]) {
  return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

inline double norm(const double a[3]) { return std::sqrt(dot(a, a)); }

// Divides by the length unless it is 0.
inline void normalize(double a[3]) {
  const double n = norm(a);
  if (n != 0.0)
    for (int i = 0; i < 3; ++i) a[i] /= n;
}

inline double det3(const double a[3], const double b[3], const double c[3]) {
  double bc[3];
  cross(b, c, bc);
  return dot(a, bc);
}

// Rows of a matrix as 3-vectors.
inline void row(const fullMatrix<double>& m, int i, double r[3]) {
  for (int k = 0; k < 3; ++k) r[k] = m(i, k);
}

}  // namespace

JacobianBasis2::JacobianBasis2(int elementTag, FuncSpaceData2 space)
    : _elementTag(elementTag), _data(space), _dim(dimensionOf(space.elementType())) {
  const int parentType = space.elementType();
  if (_dim < 0) Msg::Error("Unknown element type %d.", parentType);

  fullMatrix<double> points;
  gmshGeneratePoints2(space, points);
  _numJacNodes = points.size1();

  _gradBasis = BasisFactory2::getGradientBasis(elementTag, space);

  const kvMsh::nodalBasis* primary =
      _dim < 0 ? nullptr
               : BasisFactory2::getNodalBasis(kvMsh::ElementType::getType(parentType, 1, false));
  if (primary) {
    _numPrimMapNodes = primary->getNumShapeFunctions();
    std::vector<double> g(3 * static_cast<std::size_t>(_numPrimMapNodes));
    auto* grads = reinterpret_cast<double(*)[3]>(g.data());
    primary->df(0.0, 0.0, 0.0, grads);
    _primGradShapeBarycenterX.resize(_numPrimMapNodes);
    _primGradShapeBarycenterY.resize(_numPrimMapNodes);
    _primGradShapeBarycenterZ.resize(_numPrimMapNodes);
    for (int j = 0; j < _numPrimMapNodes; ++j) {
      _primGradShapeBarycenterX(j) = grads[j][0];
      _primGradShapeBarycenterY(j) = grads[j][1];
      _primGradShapeBarycenterZ(j) = grads[j][2];
    }
    _primIdealGradShapeBarycenterX = _primGradShapeBarycenterX;
    _primIdealGradShapeBarycenterY = _primGradShapeBarycenterY;
    _primIdealGradShapeBarycenterZ = _primGradShapeBarycenterZ;
    GradientBasis2::mapFromIdealElement(
        _gradBasis ? _gradBasis->getFuncSpace().elementType() : parentType,
        _primIdealGradShapeBarycenterX, _primIdealGradShapeBarycenterY,
        _primIdealGradShapeBarycenterZ);
  }
  const kvMsh::nodalBasis* mapping = BasisFactory2::getNodalBasis(elementTag);
  _numMapNodes = mapping ? mapping->getNumShapeFunctions() : 0;
}

int JacobianBasis2::jacobianOrder(int parentType, int order) {
  switch (parentType) {
    case kvMsh::TYPE_PNT:
      return 0;
    case kvMsh::TYPE_LIN:
      return order - 1;
    case kvMsh::TYPE_TRI:
      return 2 * order - 2;
    case kvMsh::TYPE_QUA:
      return 2 * order - 1;
    case kvMsh::TYPE_TET:
    case kvMsh::TYPE_PYR:
      return 3 * order - 3;
    case kvMsh::TYPE_PRI:
    case kvMsh::TYPE_HEX:
      return 3 * order - 1;
    default:
      Msg::Error("Unknown element type %d.", parentType);
      return 0;
  }
}

int JacobianBasis2::jacobianOrder(int mshType) {
  return jacobianOrder(kvMsh::ElementType::getParentType(mshType),
                       kvMsh::ElementType::getOrder(mshType));
}

FuncSpaceData2 JacobianBasis2::jacobianMatrixSpace(int parentType, int order) {
  switch (parentType) {
    case kvMsh::TYPE_PNT:
      return FuncSpaceData2(kvMsh::TYPE_PNT, 0, false);
    case kvMsh::TYPE_LIN:
    case kvMsh::TYPE_TRI:
    case kvMsh::TYPE_TET:
      return FuncSpaceData2(parentType, order - 1, false);
    case kvMsh::TYPE_QUA:
    case kvMsh::TYPE_PRI:
    case kvMsh::TYPE_HEX:
      return FuncSpaceData2(parentType, order, false);
    case kvMsh::TYPE_PYR:
      Msg::Error("Jacobian space is not yet implemented for pyramid elements.");
      return FuncSpaceData2(kvMsh::TYPE_PYR, false, 1, 0, false);
    default:
      Msg::Error("Unknown element type %d.", parentType);
      return FuncSpaceData2();
  }
}

void JacobianBasis2::primaryVectors(const fullMatrix<double>& nodesXYZ, bool ideal, double a[3],
                                    double b[3], double c[3]) const {
  const fullVector<double>& gx = ideal ? _primIdealGradShapeBarycenterX : _primGradShapeBarycenterX;
  const fullVector<double>& gy = ideal ? _primIdealGradShapeBarycenterY : _primGradShapeBarycenterY;
  const fullVector<double>& gz = ideal ? _primIdealGradShapeBarycenterZ : _primGradShapeBarycenterZ;
  for (int k = 0; k < 3; ++k) a[k] = b[k] = c[k] = 0.0;
  const int n = std::min(_numPrimMapNodes, nodesXYZ.size1());
  const int cols = std::min(3, nodesXYZ.size2());
  for (int j = 0; j < n; ++j)
    for (int k = 0; k < cols; ++k) {
      a[k] += gx(j) * nodesXYZ(j, k);
      b[k] += gy(j) * nodesXYZ(j, k);
      c[k] += gz(j) * nodesXYZ(j, k);
    }
}

double JacobianBasis2::getPrimNormals1D(const fullMatrix<double>& nodesXYZ,
                                        fullMatrix<double>& result) const {
  double t[3], unusedB[3], unusedC[3];
  primaryVectors(nodesXYZ, false, t, unusedB, unusedC);
  if (result.size1() < 2 || result.size2() < 3) result.resize(2, 3, true);
  double n0[3];
  if (std::max(std::fabs(t[0]), std::fabs(t[1])) >= std::fabs(t[2])) {
    n0[0] = t[1], n0[1] = -t[0], n0[2] = 0.0;
  } else {
    n0[0] = 0.0, n0[1] = t[2], n0[2] = -t[1];
  }
  normalize(n0);
  double n1[3];
  cross(t, n0, n1);
  normalize(n1);
  for (int k = 0; k < 3; ++k) {
    result(0, k) = n0[k];
    result(1, k) = n1[k];
  }
  return norm(t);
}

double JacobianBasis2::getPrimNormal2D(const fullMatrix<double>& nodesXYZ,
                                       fullMatrix<double>& result, bool ideal) const {
  double a[3], b[3], c[3];
  primaryVectors(nodesXYZ, ideal, a, b, c);
  double n[3];
  cross(a, b, n);
  const double length = norm(n);
  if (result.size1() < 1 || result.size2() < 3) result.resize(1, 3, true);
  // A degenerate straight element keeps the zero normal.
  const double inv = length != 0.0 ? 1.0 / length : 0.0;
  for (int k = 0; k < 3; ++k) result(0, k) = n[k] * inv;
  return length;
}

double JacobianBasis2::getPrimJac3D(const fullMatrix<double>& nodesXYZ, bool ideal) const {
  double a[3], b[3], c[3];
  primaryVectors(nodesXYZ, ideal, a, b, c);
  return std::fabs(det3(a, b, c));
}

bool JacobianBasis2::nodesFit(const fullMatrix<double>& g, int nJacNodes, int nNodes,
                              const char* what) const {
  if (g.size1() == nJacNodes && g.size2() == nNodes && nNodes >= _numPrimMapNodes) return true;
  Msg::Error("%s of element type %d: gradients of %d x %d for %d points and %d nodes.", what,
             _elementTag, g.size1(), g.size2(), nJacNodes, nNodes);
  return false;
}

void JacobianBasis2::getJacobianGeneral(int nJacNodes, const fullMatrix<double>& gSMatX,
                                        const fullMatrix<double>& gSMatY,
                                        const fullMatrix<double>& gSMatZ,
                                        const fullMatrix<double>& nodesXYZ, bool idealNorm,
                                        bool scaling, fullVector<double>& jacobian,
                                        const fullMatrix<double>* geomNormals) const {
  if (jacobian.size() != nJacNodes) jacobian.resize(nJacNodes);
  if (_dim == 0) {
    jacobian.setAll(1.0);
    return;
  }
  if (_dim < 0 || _dim > 3) return;
  const int nNodes = nodesXYZ.size1();
  if (!nodesFit(gSMatX, nJacNodes, nNodes, "Jacobian") ||
      (_dim >= 2 && !nodesFit(gSMatY, nJacNodes, nNodes, "Jacobian")) ||
      (_dim == 3 && !nodesFit(gSMatZ, nJacNodes, nNodes, "Jacobian")) || nodesXYZ.size2() < 3)
    return;

  fullMatrix<double> dxyzdX(nJacNodes, 3), dxyzdY, dxyzdZ;
  gSMatX.mult(nodesXYZ, dxyzdX);
  if (_dim == 1) {
    fullMatrix<double> normals(2, 3);
    const double s = getPrimNormals1D(nodesXYZ, normals);
    if (geomNormals && geomNormals->size1() >= 2 && geomNormals->size2() >= 3)
      normals.copy(*geomNormals, 0, 2, 0, 3, 0, 0);
    if (scaling) {
      if (s == 0.0) {
        jacobian.setAll(0.0);
        return;
      }
      for (int k = 0; k < 3; ++k) normals(0, k) *= 1.0 / s;
    }
    double n0[3], n1[3], du[3];
    row(normals, 0, n0);
    row(normals, 1, n1);
    for (int i = 0; i < nJacNodes; ++i) {
      row(dxyzdX, i, du);
      jacobian(i) = det3(du, n0, n1);
    }
    return;
  }
  dxyzdY.resize(nJacNodes, 3, false);
  gSMatY.mult(nodesXYZ, dxyzdY);
  if (_dim == 2) {
    fullMatrix<double> normal(1, 3);
    const double s = getPrimNormal2D(nodesXYZ, normal, idealNorm);
    if (geomNormals && geomNormals->size1() >= 1 && geomNormals->size2() >= 3)
      normal.copy(*geomNormals, 0, 1, 0, 3, 0, 0);
    if (scaling) {
      if (s == 0.0) {
        jacobian.setAll(0.0);
        return;
      }
      normal.scale(1.0 / s);
    }
    double n[3], du[3], dv[3];
    row(normal, 0, n);
    for (int i = 0; i < nJacNodes; ++i) {
      row(dxyzdX, i, du);
      row(dxyzdY, i, dv);
      jacobian(i) = det3(du, dv, n);
    }
    return;
  }
  dxyzdZ.resize(nJacNodes, 3, false);
  gSMatZ.mult(nodesXYZ, dxyzdZ);
  double du[3], dv[3], dw[3];
  for (int i = 0; i < nJacNodes; ++i) {
    row(dxyzdX, i, du);
    row(dxyzdY, i, dv);
    row(dxyzdZ, i, dw);
    jacobian(i) = det3(du, dv, dw);
  }
  if (scaling) {
    // A flat straight element gives zeros, as in 1-D and 2-D.
    const double s = getPrimJac3D(nodesXYZ, false);
    if (s == 0.0) {
      jacobian.setAll(0.0);
      return;
    }
    jacobian.scale(1.0 / s);
  }
}

void JacobianBasis2::getJacobianGeneral(
    int nJacNodes, const fullMatrix<double>& gSMatX, const fullMatrix<double>& gSMatY,
    const fullMatrix<double>& gSMatZ, const fullMatrix<double>& nodesX,
    const fullMatrix<double>& nodesY, const fullMatrix<double>& nodesZ, bool idealNorm,
    bool scaling, fullMatrix<double>& jacobian, const fullMatrix<double>* geomNormals) const {
  const int numEl = nodesX.size2();
  if (jacobian.size1() != nJacNodes || jacobian.size2() != numEl)
    jacobian.resize(nJacNodes, numEl, false);
  if (_dim == 0) {
    jacobian.setAll(1.0);
    return;
  }
  if (_dim < 0 || _dim > 3) return;
  const int nNodes = nodesX.size1();
  if (nodesY.size1() != nNodes || nodesZ.size1() != nNodes || nodesY.size2() != numEl ||
      nodesZ.size2() != numEl) {
    Msg::Error("Jacobian of element type %d: coordinate matrices of different shapes.",
               _elementTag);
    return;
  }
  if (!nodesFit(gSMatX, nJacNodes, nNodes, "Jacobian") ||
      (_dim >= 2 && !nodesFit(gSMatY, nJacNodes, nNodes, "Jacobian")) ||
      (_dim == 3 && !nodesFit(gSMatZ, nJacNodes, nNodes, "Jacobian")))
    return;

  const fullMatrix<double>* g[3] = {&gSMatX, &gSMatY, &gSMatZ};
  const fullMatrix<double>* coords[3] = {&nodesX, &nodesY, &nodesZ};
  // d[u][x]: derivatives along reference direction u of coordinate x, n x elements.
  fullMatrix<double> d[3][3];
  for (int u = 0; u < _dim; ++u)
    for (int x = 0; x < 3; ++x) {
      d[u][x].resize(nJacNodes, numEl, false);
      g[u]->mult(*coords[x], d[u][x]);
    }
  fullMatrix<double> primary(_numPrimMapNodes, 3);
  fullMatrix<double> normals(2, 3), normal(1, 3);
  for (int e = 0; e < numEl; ++e) {
    for (int j = 0; j < _numPrimMapNodes; ++j) {
      primary(j, 0) = nodesX(j, e);
      primary(j, 1) = nodesY(j, e);
      primary(j, 2) = nodesZ(j, e);
    }
    auto column = [&](int u, int i, double out[3]) {
      for (int x = 0; x < 3; ++x) out[x] = d[u][x](i, e);
    };
    double scale = 1.0;
    double n0[3] = {0.0, 0.0, 0.0}, n1[3] = {0.0, 0.0, 0.0};
    if (_dim == 1) {
      const double s = getPrimNormals1D(primary, normals);
      if (geomNormals && geomNormals->size1() >= 2 && geomNormals->size2() >= 3)
        normals.copy(*geomNormals, 0, 2, 0, 3, 0, 0);
      row(normals, 0, n0);
      row(normals, 1, n1);
      if (scaling) {
        if (s == 0.0) {
          for (int i = 0; i < nJacNodes; ++i) jacobian(i, e) = 0.0;
          continue;
        }
        for (double& c : n0) c *= 1.0 / s;
      }
    } else if (_dim == 2) {
      const double s = getPrimNormal2D(primary, normal, idealNorm);
      if (geomNormals && geomNormals->size1() >= 1 && geomNormals->size2() >= 3)
        normal.copy(*geomNormals, 0, 1, 0, 3, 0, 0);
      row(normal, 0, n0);
      if (scaling) {
        if (s == 0.0) {
          for (int i = 0; i < nJacNodes; ++i) jacobian(i, e) = 0.0;
          continue;
        }
        for (double& c : n0) c *= 1.0 / s;
      }
    } else if (scaling) {
      const double s = getPrimJac3D(primary, false);
      if (s == 0.0) {
        for (int i = 0; i < nJacNodes; ++i) jacobian(i, e) = 0.0;
        continue;
      }
      scale = 1.0 / s;
    }
    double du[3], dv[3], dw[3];
    for (int i = 0; i < nJacNodes; ++i) {
      column(0, i, du);
      if (_dim == 1) {
        jacobian(i, e) = det3(du, n0, n1);
      } else if (_dim == 2) {
        column(1, i, dv);
        jacobian(i, e) = det3(du, dv, n0);
      } else {
        column(1, i, dv);
        column(2, i, dw);
        jacobian(i, e) = det3(du, dv, dw) * scale;
      }
    }
  }
}

void JacobianBasis2::getSignedJacAndGradientsGeneral(
    int nJacNodes, const fullMatrix<double>& gSMatX, const fullMatrix<double>& gSMatY,
    const fullMatrix<double>& gSMatZ, const fullMatrix<double>& nodesXYZ,
    const fullMatrix<double>& normals, fullMatrix<double>& JDJ) const {
  const int nNodes = nodesXYZ.size1();
  if (JDJ.size1() != nJacNodes || JDJ.size2() != 3 * nNodes + 1)
    JDJ.resize(nJacNodes, 3 * nNodes + 1, false);
  if (_dim == 0) {
    JDJ.setAll(0.0);
    for (int i = 0; i < nJacNodes; ++i) JDJ(i, 3 * nNodes) = 1.0;
    return;
  }
  if (_dim < 0 || _dim > 3 || nodesXYZ.size2() < 3) return;
  if (!nodesFit(gSMatX, nJacNodes, nNodes, "Jacobian gradients") ||
      (_dim >= 2 && !nodesFit(gSMatY, nJacNodes, nNodes, "Jacobian gradients")) ||
      (_dim == 3 && !nodesFit(gSMatZ, nJacNodes, nNodes, "Jacobian gradients")))
    return;
  const int needNormals = _dim == 1 ? 2 : (_dim == 2 ? 1 : 0);
  if (normals.size1() < needNormals || (needNormals && normals.size2() < 3)) {
    Msg::Error("Jacobian gradients of element type %d: %d normals needed.", _elementTag,
               needNormals);
    return;
  }
  fullMatrix<double> dxyzdX(nJacNodes, 3), dxyzdY(nJacNodes, 3), dxyzdZ(nJacNodes, 3);
  gSMatX.mult(nodesXYZ, dxyzdX);
  if (_dim >= 2) gSMatY.mult(nodesXYZ, dxyzdY);
  if (_dim == 3) gSMatZ.mult(nodesXYZ, dxyzdZ);
  double n0[3] = {0, 0, 0}, n1[3] = {0, 0, 0};
  if (needNormals >= 1) row(normals, 0, n0);
  if (needNormals >= 2) row(normals, 1, n1);
  for (int i = 0; i < nJacNodes; ++i) {
    double du[3], dv[3], dw[3];
    row(dxyzdX, i, du);
    row(dxyzdY, i, dv);
    row(dxyzdZ, i, dw);
    double cu[3], cv[3], cw[3];
    if (_dim == 1) {
      cross(n0, n1, cu);
      JDJ(i, 3 * nNodes) = det3(du, n0, n1);
      for (int k = 0; k < nNodes; ++k)
        for (int x = 0; x < 3; ++x) JDJ(i, x * nNodes + k) = gSMatX(i, k) * cu[x];
    } else if (_dim == 2) {
      cross(dv, n0, cu);
      cross(n0, du, cv);
      JDJ(i, 3 * nNodes) = det3(du, dv, n0);
      for (int k = 0; k < nNodes; ++k)
        for (int x = 0; x < 3; ++x)
          JDJ(i, x * nNodes + k) = gSMatX(i, k) * cu[x] + gSMatY(i, k) * cv[x];
    } else {
      cross(dv, dw, cu);
      cross(dw, du, cv);
      cross(du, dv, cw);
      JDJ(i, 3 * nNodes) = det3(du, dv, dw);
      for (int k = 0; k < nNodes; ++k)
        for (int x = 0; x < 3; ++x)
          JDJ(i, x * nNodes + k) =
              gSMatX(i, k) * cu[x] + gSMatY(i, k) * cv[x] + gSMatZ(i, k) * cw[x];
    }
  }
}

void JacobianBasis2::getSignedIdealJacAndGradientsGeneral(
    int nJacNodes, const fullMatrix<double>& gSMatX, const fullMatrix<double>& gSMatY,
    const fullMatrix<double>& gSMatZ, const fullMatrix<double>& nodesXYZ,
    const fullMatrix<double>& normals, fullMatrix<double>& JDJ) const {
  getSignedJacAndGradientsGeneral(nJacNodes, gSMatX, gSMatY, gSMatZ, nodesXYZ, normals, JDJ);
}

void JacobianBasis2::getMetricMinAndGradients(const fullMatrix<double>& nodesXYZ,
                                              const fullMatrix<double>&,
                                              fullVector<double>& lambdaJ,
                                              fullMatrix<double>& gradLambdaJ) const {
  if (!_gradBasis) return;
  const fullMatrix<double>& gu = _gradBasis->gradShapeMatX;
  const fullMatrix<double>& gv = _gradBasis->gradShapeMatY;
  const int nMap = gu.size2();
  const int nJac = std::min(_numJacNodes, gu.size1());
  if (nodesXYZ.size1() < std::max(nMap, 3) || nodesXYZ.size2() < 2) {
    Msg::Error("Metric of element type %d: %d nodes given for %d.", _elementTag, nodesXYZ.size1(),
               nMap);
    return;
  }
  const double j0[2][2] = {{nodesXYZ(1, 0) - nodesXYZ(0, 0), nodesXYZ(2, 0) - nodesXYZ(0, 0)},
                           {nodesXYZ(1, 1) - nodesXYZ(0, 1), nodesXYZ(2, 1) - nodesXYZ(0, 1)}};
  double inv[2][2];
  kvMsh::inv2x2(j0, inv);
  if (lambdaJ.size() != nJac) lambdaJ.resize(nJac);
  if (gradLambdaJ.size1() != nJac || gradLambdaJ.size2() != 2 * nMap)
    gradLambdaJ.resize(nJac, 2 * nMap, false);
  std::vector<double> p(nMap), q(nMap);
  for (int l = 0; l < nJac; ++l) {
    double j00 = 0.0, j01 = 0.0, j10 = 0.0, j11 = 0.0;
    for (int i = 0; i < nMap; ++i) {
      p[i] = gu(l, i) * inv[0][0] + gv(l, i) * inv[1][0];
      q[i] = gu(l, i) * inv[0][1] + gv(l, i) * inv[1][1];
      j00 += nodesXYZ(i, 0) * p[i];
      j01 += nodesXYZ(i, 0) * q[i];
      j10 += nodesXYZ(i, 1) * p[i];
      j11 += nodesXYZ(i, 1) * q[i];
    }
    const double A = j00 * j00 + j01 * j01, B = j10 * j10 + j11 * j11;
    const double C = j00 * j10 + j01 * j11;
    const double r = std::sqrt((A - B) * (A - B) + 4.0 * C * C);
    const double k = r > 1e-8 ? 1.0 / r : 0.0;
    lambdaJ(l) = 0.5 * (A + B - r);
    const double axx = (1.0 - (A - B) * k) * j00 - 2.0 * C * k * j10;
    const double axy = (1.0 - (A - B) * k) * j01 - 2.0 * C * k * j11;
    const double ayx = -2.0 * C * k * j00 + (1.0 - (B - A) * k) * j10;
    const double ayy = -2.0 * C * k * j01 + (1.0 - (B - A) * k) * j11;
    const double guu = axx * inv[0][0] + axy * inv[0][1];
    const double guv = axx * inv[1][0] + axy * inv[1][1];
    const double gvu = ayx * inv[0][0] + ayy * inv[0][1];
    const double gvv = ayx * inv[1][0] + ayy * inv[1][1];
    for (int i = 0; i < nMap; ++i) {
      gradLambdaJ(l, i) = guu * gu(l, i) + guv * gv(l, i);
      gradLambdaJ(l, nMap + i) = gvu * gu(l, i) + gvv * gv(l, i);
    }
  }
}
