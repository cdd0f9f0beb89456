#include "FEDisplayElement.h"

#include <algorithm>
#include <cmath>
#include <iostream>
#include <limits>
#include <string>

#include "BasisFactory2.h"
#include "BoundingBox.h"
#include "CondNumBasis.h"
#include "ElementType.h"
#include "ExceptionHandler.h"
#include "GaussIntegration.h"
#include "JacobianBasis2.h"
#include "Msg.h"
#include "Numeric.h"
#include "nodalBasis.h"

namespace kvMsh {

namespace {

// A call that the element kind does not provide is a programming error of the caller.
[[noreturn]] void notProvided(const char* signature) {
  throw Viraz::ExceptionHandler(std::string(signature) +
                                ": not provided by this element kind "
                                "(Mesher/MeshRep/FEDisplayElement)");
}

void noFunctionSpace() { std::cerr << "Function space not implemented for this type of element"; }

// Completes the Jacobian of a line or surface element to a regular matrix; returns the
// determinant (length, area scale or volume scale).
double regularize(int dim, double jac[3][3]) {
  switch (dim) {
    case 0:
      for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) jac[i][j] = i == j ? 1.0 : 0.0;
      return 1.0;
    case 1: {
      const double* a = jac[0];
      const double det = std::sqrt(a[0] * a[0] + a[1] * a[1] + a[2] * a[2]);
      double b[3];
      const double a0 = std::fabs(a[0]), a1 = std::fabs(a[1]), a2 = std::fabs(a[2]);
      if ((a0 >= a1 && a0 >= a2) || (a1 >= a0 && a1 >= a2)) {
        b[0] = a[1], b[1] = -a[0], b[2] = 0.0;
      } else {
        b[0] = 0.0, b[1] = a[2], b[2] = -a[1];
      }
      const double lb = std::sqrt(b[0] * b[0] + b[1] * b[1] + b[2] * b[2]);
      if (lb != 0.0)
        for (double& x : b) x /= lb;
      double c[3] = {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2],
                     a[0] * b[1] - a[1] * b[0]};
      const double lc = std::sqrt(c[0] * c[0] + c[1] * c[1] + c[2] * c[2]);
      if (lc != 0.0)
        for (double& x : c) x /= lc;
      for (int k = 0; k < 3; ++k) {
        jac[1][k] = b[k];
        jac[2][k] = c[k];
      }
      return det;
    }
    case 2: {
      const double* a = jac[0];
      const double* b = jac[1];
      double n[3] = {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2],
                     a[0] * b[1] - a[1] * b[0]};
      const double det = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
      for (int k = 0; k < 3; ++k) jac[2][k] = det != 0.0 ? n[k] / det : n[k];
      return det;
    }
    case 3:
      return det3x3(jac);
    default:
      return 0.0;
  }
}

bool fitsBuffers(int count, const char* what) {
  if (count <= FEDisplayElement::kMaxShapeFunctions) return true;
  Msg::Error("%s: %d shape functions exceed the %d that the buffers hold.", what, count,
             FEDisplayElement::kMaxShapeFunctions);
  return false;
}

}  // namespace

FEDisplayElement::FEDisplayElement() : _boundingBox(new BoundingBox()) {}

FEDisplayElement::FEDisplayElement(unsigned int id, unsigned int partition)
    : _id(id), _partition(partition), _boundingBox(new BoundingBox()) {}

FEDisplayElement::FEDisplayElement(const FEDisplayElement& other)
    : _typeNumber(other._typeNumber),
      _id(other._id),
      _partition(other._partition),
      _boundingBox(new BoundingBox(*other._boundingBox)),
      _subdomainId(other._subdomainId),
      _metrics(other._metrics) {}

FEDisplayElement& FEDisplayElement::operator=(const FEDisplayElement& other) {
  if (this == &other) return *this;
  _typeNumber = other._typeNumber;
  _id = other._id;
  _partition = other._partition;
  _subdomainId = other._subdomainId;
  _metrics = other._metrics;
  *_boundingBox = *other._boundingBox;
  return *this;
}

FEDisplayElement::~FEDisplayElement() { delete _boundingBox; }

std::vector<FEDisplayNode*> FEDisplayElement::getNodes() const {
  notProvided("FEDisplayElement::getNodes() const");
}

std::vector<unsigned int> FEDisplayElement::getNodeIds() const {
  notProvided("FEDisplayElement::getNodeIds() const");
}

std::vector<unsigned int> FEDisplayElement::getNodeIdsByInc(unsigned int) const {
  notProvided("FEDisplayElement::getNodeIdsByInc(unsigned int) const");
}

double FEDisplayElement::gammaShapeMeasure() {
  notProvided("FEDisplayElement::gammaShapeMeasure()");
}

double FEDisplayElement::etaShapeMeasure() { notProvided("FEDisplayElement::etaShapeMeasure()"); }

double FEDisplayElement::calElemQuality() { notProvided("FEDisplayElement::calElemQuality()"); }

double FEDisplayElement::calAspectRatio() { notProvided("FEDisplayElement::calAspectRatio()"); }

int FEDisplayElement::family() const { return ElementType::getParentType(_typeNumber); }

bool FEDisplayElement::getIsAssimilatedSerendipity() const {
  return ElementType::getSerendipity(_typeNumber) > 0;
}

bool FEDisplayElement::getIsOnlySerendipity() const {
  return ElementType::getSerendipity(_typeNumber) > 1;
}

int FEDisplayElement::getNumPrimaryShapeFunctions() const {
  return getNumVertices() - getNumEdgeVertices() - getNumFaceVertices() - getNumVolumeVertices();
}

double FEDisplayElement::calMaxCornerAngle() {
  Msg::Warning("Maximum Corner Angle is not available for this element type.");
  return 0.0;
}

double FEDisplayElement::getAngleAtVertex(FEDisplayNode*) {
  Msg::Warning("Nodal angle is not available for this element type.");
  return 0.0;
}

double FEDisplayElement::calSkewness() {
  Msg::Warning("Skewness is not available for this element type.");
  return 0.0;
}

void FEDisplayElement::setVertex(int, FEDisplayNode*) {
  Msg::Error("Vertex is not implemented for this element");
}

double FEDisplayElement::calJacobianRatio(bool) {
  Msg::Warning("Jacobian ratio is not available for this element type.");
  return 0.0;
}

double FEDisplayElement::calWrapingFactor() {
  Msg::Warning("Warping factor is not available for this element type.");
  return 0.0;
}

double FEDisplayElement::calParallelDeviation() {
  Msg::Warning("Parallel deviation is not available for this element type.");
  return 0.0;
}

double FEDisplayElement::calOrthogonalQuality() {
  Msg::Warning("Orthogonal quality is not available for this element type.");
  return 0.0;
}

double FEDisplayElement::calCharacteristicLength() {
  Msg::Warning("Characteristic length is not available for this element type.");
  return 0.0;
}

void FEDisplayElement::getIntegrationPoints(int, int* npts, IntPt** pts) {
  Msg::Error("Integration is not implemented for this type of element: %d", _typeNumber);
  *npts = 0;
  *pts = nullptr;
}

const nodalBasis* FEDisplayElement::getFunctionSpace(int order, bool serendipity) const {
  if (order == -1) return BasisFactory2::getNodalBasis(_typeNumber);
  const int tag = ElementType::getType(family(), order, serendipity);
  return tag ? BasisFactory2::getNodalBasis(tag) : nullptr;
}

const JacobianBasis2* FEDisplayElement::getJacobianFuncSpace(int order) const {
  if (order == -1) return BasisFactory2::getJacobianBasis(_typeNumber);
  const int tag = ElementType::getType(family(), order, false);
  return tag ? BasisFactory2::getJacobianBasis(tag) : nullptr;
}

FuncSpaceData2 FEDisplayElement::getJacobianFuncSpaceData(int order) const {
  const int o = order == -1 ? getPolynomialOrder() : order;
  return FuncSpaceData2(this, JacobianBasis2::jacobianOrder(family(), o), false);
}

void FEDisplayElement::getShapeFunctions(double u, double v, double w, double* s, int order) const {
  const nodalBasis* basis = getFunctionSpace(order);
  if (!basis) {
    noFunctionSpace();
    return;
  }
  basis->f(u, v, w, s);
}

void FEDisplayElement::getGradShapeFunctions(double u, double v, double w, double s[][3],
                                             int order) const {
  const nodalBasis* basis = getFunctionSpace(order);
  if (!basis) {
    noFunctionSpace();
    return;
  }
  basis->df(u, v, w, s);
}

void FEDisplayElement::setBoundingBox(BoundingBox* box) {
  if (box) *_boundingBox = *box;
}

unsigned int FEDisplayElement::getElementDim() const {
  switch (_typeNumber) {
    case 15:
      return 0;
    case 1:
    case 8:
      return 1;
    case 2:
    case 3:
    case 9:
    case 10:
    case 16:
      return 2;
    case 4:
    case 5:
    case 11:
    case 12:
    case 17:
      return 3;
    default:
      throw Viraz::ExceptionHandler(
          "FEDisplayElement::getElementDim() const: unknown element type " +
          std::to_string(_typeNumber) + " (Mesher/MeshRep/FEDisplayElement)");
  }
}

void FEDisplayElement::getNode(int num, double& u, double& v, double& w) const {
  u = v = w = 0.0;
  const nodalBasis* basis = getFunctionSpace();
  if (!basis || num < 0 || num >= basis->points.size1()) return;
  const fullMatrix<double>& p = basis->points;
  u = p(num, 0);
  if (getDim() >= 2 && p.size2() > 1) v = p(num, 1);
  if (getDim() >= 3 && p.size2() > 2) w = p(num, 2);
}

double FEDisplayElement::calJacobian(double u, double v, double w, double jac[3][3]) const {
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) jac[i][j] = 0.0;
  const int dim = getDim();
  if (dim > 3) return 0.0;
  const nodalBasis* basis = getFunctionSpace();
  if (!basis) {
    noFunctionSpace();
    return 0.0;
  }
  const int n = getNumShapeFunctions();
  if (!fitsBuffers(n, "Jacobian")) return 0.0;
  if (n > basis->getNumShapeFunctions()) {
    Msg::Error("Jacobian: element of %d nodes, basis of type %d has %d shape functions.", n,
               _typeNumber, basis->getNumShapeFunctions());
    return 0.0;
  }
  double gsf[kMaxShapeFunctions][3];
  basis->df(u, v, w, gsf);
  for (int i = 0; i < n; ++i) {
    const FEDisplayNode* p = getShapeFunctionNode(i);
    for (int j = 0; j < dim; ++j) {
      jac[j][0] += p->x() * gsf[i][j];
      jac[j][1] += p->y() * gsf[i][j];
      jac[j][2] += p->z() * gsf[i][j];
    }
  }
  return regularize(dim, jac);
}

double FEDisplayElement::getPrimaryJacobian(double u, double v, double w, double jac[3][3]) const {
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) jac[i][j] = 0.0;
  const int tag = ElementType::getType(family(), 1, false);
  const nodalBasis* basis = tag ? BasisFactory2::getNodalBasis(tag) : nullptr;
  if (!basis) {
    noFunctionSpace();
    return 0.0;
  }
  const int n = std::min(getNumPrimaryShapeFunctions(), basis->getNumShapeFunctions());
  if (!fitsBuffers(basis->getNumShapeFunctions(), "Primary Jacobian")) return 0.0;
  double gsf[kMaxShapeFunctions][3];
  basis->df(u, v, w, gsf);
  for (int i = 0; i < n; ++i) {
    const FEDisplayNode* p = getShapeFunctionNode(i);
    for (int j = 0; j < 3; ++j) {
      jac[j][0] += p->x() * gsf[i][j];
      jac[j][1] += p->y() * gsf[i][j];
      jac[j][2] += p->z() * gsf[i][j];
    }
  }
  return regularize(getDim(), jac);
}

void FEDisplayElement::xyz2uvw(double xyz[3], double uvw[3]) const {
  uvw[0] = uvw[1] = uvw[2] = 0.0;
  const int n = getNumShapeFunctions();
  if (!fitsBuffers(n, "Inverse mapping")) return;
  const nodalBasis* basis = getFunctionSpace();
  if (!basis || n > basis->getNumShapeFunctions()) {
    if (!basis) noFunctionSpace();
    return;
  }
  if (getPolynomialOrder() > 2) {
    double best = std::numeric_limits<double>::max();
    int nearest = 0;
    for (int i = 0; i < n; ++i) {
      const double d = getShapeFunctionNode(i)->distance2(xyz[0], xyz[1], xyz[2]);
      if (d < best) {
        best = d;
        nearest = i;
      }
    }
    for (int j = 0; j < getDim() && j < basis->points.size2(); ++j)
      uvw[j] = basis->points(nearest, j);
  }
  double sf[kMaxShapeFunctions];
  for (int iter = 0; iter < 19; ++iter) {
    double jac[3][3];
    if (calJacobian(uvw[0], uvw[1], uvw[2], jac) == 0.0) break;
    basis->f(uvw[0], uvw[1], uvw[2], sf);
    double xn[3] = {0.0, 0.0, 0.0};
    for (int i = 0; i < n; ++i) {
      const FEDisplayNode* p = getShapeFunctionNode(i);
      xn[0] += sf[i] * p->x();
      xn[1] += sf[i] * p->y();
      xn[2] += sf[i] * p->z();
    }
    double inv[3][3];
    inv3x3(jac, inv);
    double next[3];
    for (int k = 0; k < 3; ++k) {
      next[k] = uvw[k];
      for (int j = 0; j < 3; ++j) next[k] += inv[j][k] * (xyz[j] - xn[j]);
    }
    const double e = std::sqrt((next[0] - uvw[0]) * (next[0] - uvw[0]) +
                               (next[1] - uvw[1]) * (next[1] - uvw[1]) +
                               (next[2] - uvw[2]) * (next[2] - uvw[2]));
    for (int k = 0; k < 3; ++k) uvw[k] = next[k];
    if (e <= 1e-6) break;
  }
}

double FEDisplayElement::getVolume() {
  int npts = 0;
  IntPt* pts = nullptr;
  getIntegrationPoints(getPolynomialOrder() + 3, &npts, &pts);
  double volume = 0.0;
  for (int i = 0; i < npts; ++i) {
    double jac[3][3];
    volume += calJacobian(pts[i].pt[0], pts[i].pt[1], pts[i].pt[2], jac) * pts[i].weight;
  }
  return volume;
}

void FEDisplayElement::getNodesCoord(fullMatrix<double>& m) const {
  const int n = getNumVertices();
  if (m.size1() < n || m.size2() < 3) {
    Msg::Error("Node coordinates: a matrix of %d x %d cannot hold %d nodes.", m.size1(), m.size2(),
               n);
    return;
  }
  for (int i = 0; i < n; ++i) {
    const FEDisplayNode* p = getShapeFunctionNode(i);
    m(i, 0) = p->x();
    m(i, 1) = p->y();
    m(i, 2) = p->z();
  }
}

void FEDisplayElement::signedInvCondNumRange(double& min, double& max) {
  min = max = 1.0;
  const CondNumBasis* cnb = BasisFactory2::getCondNumBasis(_typeNumber, -1);
  if (!cnb || cnb->getNumMapNodes() == 0) return;
  if (getNumVertices() != cnb->getNumMapNodes()) {
    Msg::Error("Inverse condition number: element of %d nodes, type %d has %d.", getNumVertices(),
               _typeNumber, cnb->getNumMapNodes());
    return;
  }
  fullMatrix<double> nodes(cnb->getNumMapNodes(), 3);
  getNodesCoord(nodes);
  fullMatrix<double> normals;
  if (getDim() == 2) {
    const SVector3 n = getFace(0).normal();
    normals.resize(1, 3);
    normals(0, 0) = n.x();
    normals(0, 1) = n.y();
    normals(0, 2) = n.z();
  }
  fullVector<double> r;
  // The ideal element is the reference: the equilateral triangle, the regular tetrahedron,
  // the square and the cube give 1.
  cnb->getSignedInvCondNumGeneral(cnb->getNumCondNumNodes(), cnb->getIdealGradShapeMatX(),
                                  cnb->getIdealGradShapeMatY(), cnb->getIdealGradShapeMatZ(), nodes,
                                  normals, r);
  if (r.size() == 0) return;
  min = *std::min_element(r.getDataPtr(), r.getDataPtr() + r.size());
  max = *std::max_element(r.getDataPtr(), r.getDataPtr() + r.size());
}

}  // namespace kvMsh
