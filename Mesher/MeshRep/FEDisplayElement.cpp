/*
 * Supplies the shared part of display elements: identity, an owned bounding box, stored metrics,
 * default answers for measures a kind lacks, and geometry common to the kinds. The type number
 * selects a nodal basis, the basis gradients and node positions give the Jacobian, and inverse
 * mapping and volume are built on that Jacobian. The condition number range takes its own basis
 * and the node coordinates as a matrix. Further helpers work on plain corner points to give
 * warping, orthogonality and parallelism. The type number must be set before a basis is requested,
 * and the nodes must follow the node order of that basis.
 */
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
#include "FEDisplayQuad.h"
#include "GaussIntegration.h"
#include "JacobianBasis2.h"
#include "MeshTools.h"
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

// Finishes a Jacobian in place and returns its determinant. xyz2uvw inverts the full 3 x 3 matrix
// left here, also for elements of lower dimension.
double regularize(int dim, double jac[3][3]) {
  return MeshTools::_computeDeterminantAndRegularize(static_cast<unsigned int>(dim), jac);
}

// The evaluation methods use stack arrays of kMaxShapeFunctions entries, so a larger count is
// reported and refused before they are filled.
bool fitsBuffers(int count, const char* what) {
  if (count <= FEDisplayElement::kMaxShapeFunctions) return true;
  Msg::Error("%s: %d shape functions exceed the %d that the buffers hold.", what, count,
             FEDisplayElement::kMaxShapeFunctions);
  return false;
}

}  // namespace

// The box is allocated in each constructor, because copying, assignment and setBoundingBox
// dereference it without a test.
FEDisplayElement::FEDisplayElement() : _boundingBox(new BoundingBox()) {}

FEDisplayElement::FEDisplayElement(unsigned int id, unsigned int partition)
    : _id(id), _partition(partition), _boundingBox(new BoundingBox()) {}

// Gives the copy a box of its own; sharing the pointer would make two destructors delete the same
// box.
FEDisplayElement::FEDisplayElement(const FEDisplayElement& other)
    : _typeNumber(other._typeNumber),
      _id(other._id),
      _partition(other._partition),
      _boundingBox(new BoundingBox(*other._boundingBox)),
      _subdomainId(other._subdomainId),
      _geomEntity(other._geomEntity),
      _metrics(other._metrics) {}

// Copies the contents of the other box into the existing one, so neither object changes the box it
// owns.
FEDisplayElement& FEDisplayElement::operator=(const FEDisplayElement& other) {
  if (this == &other) return *this;
  _typeNumber = other._typeNumber;
  _id = other._id;
  _partition = other._partition;
  _subdomainId = other._subdomainId;
  _geomEntity = other._geomEntity;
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

// True for codes 1 and 2, while getIsOnlySerendipity needs 2: type 9 (code 1) passes here only,
// type 16 (code 2) passes both, type 10 (code 0) neither.
bool FEDisplayElement::getIsAssimilatedSerendipity() const {
  return ElementType::getSerendipity(_typeNumber) > 0;
}

bool FEDisplayElement::getIsOnlySerendipity() const {
  return ElementType::getSerendipity(_typeNumber) > 1;
}

// What is left after the edge, face and volume nodes are the corners: a hexahedron of 27 nodes
// with 12, 6 and 1 of them has 8.
int FEDisplayElement::getNumPrimaryShapeFunctions() const {
  return getNumVertices() - getNumEdgeVertices() - getNumFaceVertices() - getNumVolumeVertices();
}

// This and the similar defaults below warn and return 0 instead of throwing, so a caller that
// loops over mixed elements goes on. That 0 is a placeholder, not a measured value.
double FEDisplayElement::calMaxCornerAngle() {
  Msg::Warning("Maximum Corner Angle is not available for this element type.");
  return 0.0;
}

double FEDisplayElement::getAngleAtVertex(FEDisplayNode*) {
  Msg::Warning("Nodal angle is not available for this element type.");
  return 0.0;
}

// Takes the worst skewness of the four-node faces by loading each into a temporary quadrilateral.
// A triangular face throws, so a kind that has one needs its own version; faces with other node
// counts are skipped, and without a four-node face the result is 0.
double FEDisplayElement::calSkewness() {
  double s = 0.0;
  for (int i = 0; i < getNumFaces(); ++i) {
    const FEDisplayFace f = getFace(i);
    if (f.getNumVertices() == 3)
      throw Viraz::ExceptionHandler(
          "double kvMsh::FEDisplayElement::calSkewness(): a triangular face "
          "(Mesher/MeshRep/FEDisplayElement)");
    if (f.getNumVertices() != 4) continue;
    FEDisplayQuad quad;
    // Type 3 is the four-node quadrilateral, matching the count tested above.
    quad.setTypeNumber(3);
    quad.setNodes(f.getVertices());
    s = std::max(s, quad.calSkewness());
  }
  return s;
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

// Clears both outputs after the message, so getVolume runs over no points and returns 0 for such a
// kind.
void FEDisplayElement::getIntegrationPoints(int, int* npts, IntPt** pts) {
  Msg::Error("Integration is not implemented for this type of element: %d", _typeNumber);
  *npts = 0;
  *pts = nullptr;
}

// Order -1 means the element's own type, serendipity or not. Another order is looked up within the
// same family, so a type 16 element asked for order 1 gets the basis of type 3. Null is returned
// when the table has no such type.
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

// Resolves -1 to the element's own polynomial order first, because jacobianOrder needs a real
// order and not the marker.
FuncSpaceData2 FEDisplayElement::getJacobianFuncSpaceData(int order) const {
  const int o = order == -1 ? getPolynomialOrder() : order;
  return FuncSpaceData2(this, JacobianBasis2::jacobianOrder(family(), o), false);
}

// `s` must have room for the shape functions of the chosen order, which may differ from the
// element's node count. Without a basis it is left untouched, so a caller that cannot rule this
// out should initialise it.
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

// Copies the contents and keeps no hold on `box`, which stays with the caller. Null leaves the
// present box as it is.
void FEDisplayElement::setBoundingBox(BoundingBox* box) {
  if (box) *_boundingBox = *box;
}

// A type number outside these cases throws instead of giving a fallback value.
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

// Reads the reference coordinates of a node from the basis points. Everything is zeroed first, so
// coordinates beyond the element's dimension, and all three for a bad index or a lacking basis,
// come back as 0.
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
  // With more nodes than shape functions the sum below would read gradient rows that df did not
  // write.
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

// Jacobian of the first-order element spanned by the corners, ignoring curvature: a type 9
// triangle is treated as type 2. The corner nodes must therefore come first in the shape function
// order.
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

// Inverts the mapping by Newton iteration: evaluate the position at the current uvw, then correct
// by the inverse Jacobian times the miss. On a two-node line from x = 0 to 4 with target 3, the
// start u = 0 maps to 2, the miss 1 times 0.5 gives u = 0.5, and the next step is 0. No success
// flag is returned: uvw holds the last iterate even if the step never became small, and it may lie
// outside the element.
void FEDisplayElement::xyz2uvw(double xyz[3], double uvw[3]) const {
  uvw[0] = uvw[1] = uvw[2] = 0.0;
  const int n = getNumShapeFunctions();
  if (!fitsBuffers(n, "Inverse mapping")) return;
  const nodalBasis* basis = getFunctionSpace();
  if (!basis || n > basis->getNumShapeFunctions()) {
    if (!basis) noFunctionSpace();
    return;
  }
  // Above order 2 the start is the reference position of the nearest node instead of the origin,
  // since Newton on a strongly curved mapping depends more on a close start.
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
    // A zero determinant means there is no inverse, or that calJacobian failed; the current uvw is
    // kept.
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
      // The rows of jac are the reference directions, so the correction uses the transposed
      // inverse, inv[j][k] and not inv[k][j].
      for (int j = 0; j < 3; ++j) next[k] += inv[j][k] * (xyz[j] - xn[j]);
    }
    const double e = std::sqrt((next[0] - uvw[0]) * (next[0] - uvw[0]) +
                               (next[1] - uvw[1]) * (next[1] - uvw[1]) +
                               (next[2] - uvw[2]) * (next[2] - uvw[2]));
    // The step is applied before the test, so the last small correction is part of the result.
    for (int k = 0; k < 3; ++k) uvw[k] = next[k];
    if (e <= 1e-6) break;
  }
}

// Sums determinant times weight over the integration points, asked for at 3 orders above the
// element's own.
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

// Needs a matrix of at least n rows and 3 columns, sized by the caller. A larger one is accepted
// and its extra entries keep their values; a smaller one is reported and left unchanged.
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

// Gives the smallest and largest signed value over the sampling points. Both stay 1 when there is
// no basis, when node counts differ or when no values come back, so 1 and 1 do not prove an ideal
// element.
void FEDisplayElement::signedInvCondNumRange(double& min, double& max) {
  min = max = 1.0;
  const CondNumBasis* cnb = BasisFactory2::getCondNumBasis(_typeNumber, -1);
  if (!cnb || cnb->getNumMapNodes() == 0) return;
  // The matrix below has one row per mapping node and is filled with one row per element node, so
  // the two counts must agree.
  if (getNumVertices() != cnb->getNumMapNodes()) {
    Msg::Error("Inverse condition number: element of %d nodes, type %d has %d.", getNumVertices(),
               _typeNumber, cnb->getNumMapNodes());
    return;
  }
  fullMatrix<double> nodes(cnb->getNumMapNodes(), 3);
  getNodesCoord(nodes);
  fullMatrix<double> normals;
  // In 2-D the sign comes from a normal, taken from the element's first face. In 3-D the
  // determinant gives the sign and the matrix stays empty.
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

// Calls getVertex for 0 to n - 1 and dereferences the results, so n must not exceed the number of
// vertices.
std::vector<SPoint3> FEDisplayElement::vertexPoints(int n) const {
  std::vector<SPoint3> points;
  points.reserve(n);
  for (int i = 0; i < n; ++i) {
    const FEDisplayNode* p = getVertex(i);
    points.emplace_back(p->x(), p->y(), p->z());
  }
  return points;
}

double FEDisplayElement::recordJacobianRatio(bool cornerNodes, double ratio) {
  (cornerNodes ? _metrics.jacobianRatioCornerNodes : _metrics.jacobianRatio) = ratio;
  return ratio;
}

// Condenses sampled Jacobian values into extremes and ratios: 2 and 4 give ratio 2 and inverse
// ratio 0.5. The ratios are set just for a minimum clearly above 0 relative to `scale`; otherwise
// they keep their defaults and `valid` is false, as with a zero or inverted Jacobian.
JacobianRatioSummary FEDisplayElement::summarize_jr(const std::vector<double>& values,
                                                    double scale) {
  JacobianRatioSummary s;
  if (values.empty()) return s;
  s.minValue = *std::min_element(values.begin(), values.end());
  s.maxValue = *std::max_element(values.begin(), values.end());
  s.count = static_cast<int>(values.size());
  s.valid = s.minValue > 1e-12 * scale;
  if (s.valid) {
    s.ratio = s.maxValue / s.minValue;
    s.inverseRatio = s.minValue / s.maxValue;
  }
  return s;
}

// Largest distance of a corner from the plane through the centre parallel to both diagonals,
// divided by the mean diagonal length. A unit square with corners lifted alternately by 0.1 and
// -0.1 has h = 0.1 and L = 2.828, which gives 0.0707; a flat one gives 0.
double FEDisplayElement::quadWarpingFactor(const SPoint3& p0, const SPoint3& p1, const SPoint3& p2,
                                           const SPoint3& p3) {
  const SVector3 d1(p0, p2), d2(p1, p3);
  const double L = d1.norm() + d2.norm();
  // Two diagonals of no length would mean a division by 0; such a collapsed quadrilateral counts
  // as flat.
  if (L < 1e-30) return 0.0;
  SPoint3 c = p0 + p1 + p2 + p3;
  c *= 0.25;
  const SVector3 n = crossprod(d1, d2).unit();
  double h = 0.0;
  for (const SPoint3* p : {&p0, &p1, &p2, &p3}) h = std::max(h, std::fabs(dot(SVector3(c, *p), n)));
  return 2.0 * h / L;
}

// Sums over all edges, closing the ring with the modulo, so slightly warped corners still give one
// mean normal. Corners listed counter-clockwise seen from +z give +z: for the unit square the z
// sum is 2, twice its area, before scaling.
SVector3 FEDisplayElement::newellNormal(const std::vector<SPoint3>& q) {
  double n[3] = {0.0, 0.0, 0.0};
  const std::size_t count = q.size();
  for (std::size_t i = 0; i < count; ++i) {
    const SPoint3& a = q[i];
    const SPoint3& b = q[(i + 1) % count];
    n[0] += (a.y() - b.y()) * (a.z() + b.z());
    n[1] += (a.z() - b.z()) * (a.x() + b.x());
    n[2] += (a.x() - b.x()) * (a.y() + b.y());
  }
  return SVector3(n[0], n[1], n[2]).unit();
}

// Length of the bounding box diagonal of the corners: (0,0,0) and (3,4,0) give 5. An empty list or
// a single point gives 0.
double FEDisplayElement::cornerScale(const std::vector<SPoint3>& corners) {
  if (corners.empty()) return 0.0;
  double lo[3], hi[3];
  for (int k = 0; k < 3; ++k) lo[k] = hi[k] = corners[0][k];
  for (const SPoint3& p : corners)
    for (int k = 0; k < 3; ++k) {
      lo[k] = std::min(lo[k], p[k]);
      hi[k] = std::max(hi[k], p[k]);
    }
  return SVector3(hi[0] - lo[0], hi[1] - lo[1], hi[2] - lo[2]).norm();
}

SVector3 FEDisplayElement::planeNormal(const std::vector<SPoint3>& corners) {
  // The element's own side, wherever it lies: a shell face at z = 0 may face -z as well as
  // one anywhere else.
  return newellNormal(corners);
}

// Smallest cosine between the line from the centre to an edge midpoint and the outward normal of
// that edge, stored in the metrics as well. A square gives 1; the parallelogram (0,0), (1,0),
// (2,1), (1,1) gives 0.707. An empty polygon stores and returns 1.
double FEDisplayElement::polygonOrthogonalQuality(const std::vector<SPoint3>& polygon) {
  double q = 1.0;
  if (!polygon.empty()) {
    SPoint3 c;
    for (const SPoint3& p : polygon) c += p;
    c *= 1.0 / static_cast<double>(polygon.size());
    const SVector3 n = planeNormal(polygon);
    for (std::size_t i = 0; i < polygon.size(); ++i) {
      const SPoint3& a = polygon[i];
      const SPoint3& b = polygon[(i + 1) % polygon.size()];
      const SVector3 f(c, edgeMid(a, b));
      // Edge direction times polygon normal points outward whichever way the corners run, because
      // planeNormal turns with them.
      const SVector3 outward = crossprod(SVector3(a, b), n);
      const double lf = f.norm(), lo = outward.norm();
      // An edge of no length, or one whose midpoint is the centre, counts as 0 and so pulls the
      // result down to at most 0.
      const double t = lf > 0.0 && lo > 0.0 ? dot(outward, f) / (lf * lo) : 0.0;
      if (t < 1.0) q = std::min(q, std::max(t, -1.0));
    }
  }
  getMetrics().orthogonalQuality = q;
  return q;
}

// Applies the same idea to faces: the cosine between the line from the centroid to the face centre
// and the face normal, the smallest winning. Unlike polygonOrthogonalQuality it leaves the metrics
// alone.
double FEDisplayElement::solidOrthogonalQuality(const std::vector<std::vector<SPoint3>>& faces,
                                                const SVector3& centroid) {
  double q = 1.0;
  for (const auto& face : faces) {
    if (face.empty()) continue;
    SPoint3 f;
    for (const SPoint3& p : face) f += p;
    f *= 1.0 / static_cast<double>(face.size());
    const SVector3 d(centroid.point(), f);
    SVector3 n = newellNormal(face);
    // Turns the normal away from the centroid, so faces may list their corners in either sense and
    // a face does not contribute a negative cosine.
    if (dot(n, d) < 0.0) n.negate();
    const double ld = d.norm();
    const double t = ld > 0.0 ? dot(n, d) / ld : 0.0;
    if (t < 1.0) q = std::min(q, std::max(t, -1.0));
  }
  return q;
}

// Larger of the two angles between opposite sides, in degrees. The corners (0,0), (2,0), (1,1),
// (0,1) have parallel sides in the first pair and 45 degrees in the second, so the result is 45. A
// side of practically no length has no direction, and the result is then 0.
double FEDisplayElement::quadParallelDeviation(const SPoint3& p0, const SPoint3& p1,
                                               const SPoint3& p2, const SPoint3& p3) {
  // Opposite sides are stored next to each other and run the same way, p0 to p1 beside p3 to p2;
  // reversing one would turn 0 degrees into 180.
  const SVector3 sides[4] = {SVector3(p0, p1), SVector3(p3, p2), SVector3(p1, p2),
                             SVector3(p0, p3)};
  for (const SVector3& s : sides)
    if (s.norm() < 1e-30) return 0.0;
  double worst = 0.0;
  for (int pair = 0; pair < 2; ++pair) {
    // Rounding can push the product of two unit vectors just past 1, where acos has no value.
    const double c = MeshTools::clampUnit(dot(sides[2 * pair].unit(), sides[2 * pair + 1].unit()));
    worst = std::max(worst, std::acos(c) * 180.0 / 3.141592653589793);
  }
  return worst;
}

SPoint3 FEDisplayElement::edgeMid(const SPoint3& a, const SPoint3& b) {
  return SPoint3(0.5 * (a.x() + b.x()), 0.5 * (a.y() + b.y()), 0.5 * (a.z() + b.z()));
}

}  // namespace kvMsh
