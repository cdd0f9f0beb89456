#include "FEDisplayQuad.h"

#include <algorithm>
#include <cmath>

#include "GaussIntegration.h"
#include "Msg.h"
#include "qualityMeasures2.h"

namespace kvMsh {

namespace {

const double kRefXi[4] = {-1.0, 1.0, 1.0, -1.0};
const double kRefEta[4] = {-1.0, -1.0, 1.0, 1.0};

}  // namespace

double FEDisplayQuad::gammaShapeMeasure() { return qm2Quadrangle::eta(this); }

double FEDisplayQuad::etaShapeMeasure() { return qm2Quadrangle::eta(this); }

void FEDisplayQuad::getIntegrationPoints(int order, int* npts, IntPt** pts) {
  *npts = getNGQQPts(order, false);
  *pts = getGQQPts(order, false);
}

void FEDisplayQuad::interiorAngles(const FEDisplayNode* const v[4], double angles[4]) {
  std::vector<SPoint3> p;
  for (int k = 0; k < 4; ++k) p.emplace_back(v[k]->x(), v[k]->y(), v[k]->z());
  const SVector3 n = newellNormal(p);
  for (int k = 0; k < 4; ++k) {
    const int prev = (k + 3) % 4, next = (k + 1) % 4;
    angles[k] = angle3Vertices(v[prev], v[k], v[next]);
    // Turning against the normal, the corner's interior angle is the outer one.
    if (dot(crossprod(SVector3(p[k], p[next]), SVector3(p[k], p[prev])), n) < 0.0)
      angles[k] = 360.0 - angles[k];
  }
}

double FEDisplayQuad::cornerArea() const {
  const std::vector<SPoint3> p = vertexPoints(4);
  return 0.5 * crossprod(SVector3(p[0], p[2]), SVector3(p[1], p[3])).norm();
}

double FEDisplayQuad::calMaxCornerAngle() {
  double a[4];
  cornerAngles(a);
  const double m = *std::max_element(a, a + 4);
  getMetrics().maxCornerAngle = m;
  return m;
}

double FEDisplayQuad::getAngleAtVertex(FEDisplayNode* node) {
  double a[4];
  cornerAngles(a);
  for (int k = 0; k < 4; ++k)
    if (node == _v[k]) return a[k];
  Msg::Warning("Unknown node for angle computation.");
  return 0.0;
}

double FEDisplayQuad::calSkewness() {
  double a[4];
  cornerAngles(a);
  const double lo = *std::min_element(a, a + 4), hi = *std::max_element(a, a + 4);
  const double s = std::max((hi - 90.0) / 90.0, (90.0 - lo) / 90.0);
  getMetrics().skewness = s;
  return s;
}

double FEDisplayQuad::calElemQuality() {
  const std::vector<SPoint3> p = vertexPoints(4);
  double s = 0.0;
  for (int k = 0; k < 4; ++k) s += SVector3(p[k], p[(k + 1) % 4]).normSq();
  // Corners in one point: no edge to measure by, the worst quality.
  const double q = s > 0.0 ? 4.0 * cornerArea() / s : 0.0;
  getMetrics().elementQuality = q;
  return q;
}

double FEDisplayQuad::calCharacteristicLength() {
  const double l = std::sqrt(cornerArea());
  getMetrics().characteristicLength = l;
  return l;
}

double FEDisplayQuad::calAspectRatio() {
  const std::vector<SPoint3> p = vertexPoints(4);
  double lo = 0.0, hi = 0.0;
  for (int k = 0; k < 4; ++k) {
    const double l = p[k].distance(p[(k + 1) % 4]);
    lo = k == 0 ? l : std::min(lo, l);
    hi = std::max(hi, l);
  }
  if (!(lo >= 1e-14 * cornerScale(p)) || lo == 0.0) return 1000000.0;
  const double r = hi / lo;
  getMetrics().aspectRatio = r;
  return r;
}

double FEDisplayQuad::calOrthogonalQuality() {
  const double q = polygonOrthogonalQuality(vertexPoints(4));
  getMetrics().orthogonalQuality = q;
  return q;
}

double FEDisplayQuad::calParallelDeviation() {
  const std::vector<SPoint3> p = vertexPoints(4);
  const double d = quadParallelDeviation(p[0], p[1], p[2], p[3]);
  getMetrics().parallelDeviation = d;
  return d;
}

double FEDisplayQuad::calWrapingFactor() {
  const std::vector<SPoint3> p = vertexPoints(4);
  if (SVector3(p[1], p[3]).norm() + SVector3(p[0], p[2]).norm() < 1e-30) return 0.0;
  const double w = quadWarpingFactor(p[0], p[1], p[2], p[3]);
  getMetrics().warpingFactor = w;
  return w;
}

double FEDisplayQuad::detJ_quad4(const std::vector<SPoint3>& points, double xi, double eta,
                                 const SVector3& normal) {
  SVector3 txi, teta;
  for (int i = 0; i < 4; ++i) {
    const SVector3 p(points[i].x(), points[i].y(), points[i].z());
    txi += p * (0.25 * kRefXi[i] * (1.0 + eta * kRefEta[i]));
    teta += p * (0.25 * kRefEta[i] * (1.0 + xi * kRefXi[i]));
  }
  return dot(crossprod(txi, teta), normal);
}

double FEDisplayQuad::calJacobianRatio(bool cornerNodes) {
  const std::vector<SPoint3> p = vertexPoints(4);
  const SVector3 n = planeNormal(p);
  const double L = cornerScale(p);
  const double g = 1.0 / std::sqrt(3.0);
  std::vector<double> dets;
  for (int k = 0; k < 4; ++k) {
    const double xi = cornerNodes ? kRefXi[k] : g * kRefXi[k];
    const double eta = cornerNodes ? kRefEta[k] : g * kRefEta[k];
    dets.push_back(detJ_quad4(p, xi, eta, n));
  }
  const double r = summarize_jr(dets, L * L).ratio;
  return recordJacobianRatio(cornerNodes, r);
}

const FEDisplayNode* FEDisplayQuad::getVertexDIFF(int k) const {
  static const int map[4] = {0, 1, 3, 2};
  return getVertex(map[k]);
}

void FEDisplayQuad::getEdgeVertices(int edge, std::vector<FEDisplayNode*>& out) const {
  out.resize(2);
  out[0] = _v[edges_quad[edge][0]];
  out[1] = _v[edges_quad[edge][1]];
}

void FEDisplayQuad::getFaceVertices(int, std::vector<FEDisplayNode*>& out) const {
  out = getNodes();
}

void FEDisplayQuad::getNode(int num, double& u, double& v, double& w) const {
  w = 0.0;
  if (num >= 0 && num < 4) {
    u = kRefXi[num];
    v = kRefEta[num];
  } else {
    u = v = 0.0;
  }
}

void FEDisplayQuad::reverse() { std::swap(_v[1], _v[3]); }

bool FEDisplayQuad::isInside(double u, double v, double w) const {
  const double tol = getTolerance();
  return !(u < -(1.0 + tol) || v < -(1.0 + tol) || u > 1.0 + tol || v > 1.0 + tol ||
           std::fabs(w) > tol);
}

// --- 8-node quadrangle ---------------------------------------------------------------------

void FEDisplayQuad8::dshape_quad8(int i, double xi, double eta, double& dxi, double& deta) {
  static const double xs[8] = {-1, 1, 1, -1, 0, 1, 0, -1};
  static const double es[8] = {-1, -1, 1, 1, -1, 0, 1, 0};
  const double a = xs[i], b = es[i];
  if (a != 0.0 && b != 0.0) {
    dxi = 0.25 * a * (1.0 + eta * b) * (2.0 * a * xi + eta * b);
    deta = 0.25 * b * (1.0 + xi * a) * (2.0 * b * eta + xi * a);
  } else if (a != 0.0) {
    dxi = 0.5 * a * (1.0 - eta * eta);
    deta = -eta * (1.0 + xi * a);
  } else {
    dxi = -xi * (1.0 + eta * b);
    deta = 0.5 * b * (1.0 - xi * xi);
  }
}

namespace {

// The Jacobian ratio of a quadratic quadrangle of n nodes from its shape-function
// derivatives, over its corners (flag set) or the 3 x 3 Gauss points; the determinants are
// taken about the corners' plane normal, as for the 4-node quadrangle.
double quadraticQuadRatio(const std::vector<SPoint3>& p, bool cornerNodes,
                          void (*dshape)(int, double, double, double&, double&)) {
  const SVector3 n = FEDisplayQuad::planeNormal(std::vector<SPoint3>(p.begin(), p.begin() + 4));
  const double L = FEDisplayQuad::cornerScale(p);
  std::vector<std::pair<double, double>> samples;
  if (cornerNodes) {
    for (int k = 0; k < 4; ++k) samples.emplace_back(kRefXi[k], kRefEta[k]);
  } else {
    const double g[3] = {-std::sqrt(0.6), 0.0, std::sqrt(0.6)};
    for (double xi : g)
      for (double eta : g) samples.emplace_back(xi, eta);
  }
  std::vector<double> dets;
  for (const auto& [xi, eta] : samples) {
    SVector3 txi, teta;
    for (std::size_t i = 0; i < p.size(); ++i) {
      double dxi, deta;
      dshape(static_cast<int>(i), xi, eta, dxi, deta);
      const SVector3 q(p[i].x(), p[i].y(), p[i].z());
      txi += q * dxi;
      teta += q * deta;
    }
    dets.push_back(dot(crossprod(txi, teta), n));
  }
  return FEDisplayQuad::summarize_jr(dets, L * L).ratio;
}

}  // namespace

double FEDisplayQuad8::calJacobianRatio(bool cornerNodes) {
  return recordJacobianRatio(cornerNodes,
                             quadraticQuadRatio(vertexPoints(8), cornerNodes, dshape_quad8));
}

const FEDisplayNode* FEDisplayQuad8::getVertexDIFF(int k) const {
  static const int map[8] = {0, 1, 3, 2, 4, 7, 5, 6};
  return getVertex(map[k]);
}

const FEDisplayNode* FEDisplayQuad8::getVertexUNV(int k) const {
  static const int map[8] = {0, 4, 1, 5, 2, 6, 3, 7};
  return getVertex(map[k]);
}

void FEDisplayQuad8::getEdgeVertices(int edge, std::vector<FEDisplayNode*>& out) const {
  out.resize(3);
  out[0] = _v[edges_quad[edge][0]];
  out[1] = _v[edges_quad[edge][1]];
  out[2] = _e[edge];
}

void FEDisplayQuad8::getFaceVertices(int, std::vector<FEDisplayNode*>& out) const {
  out = getNodes();
}

void FEDisplayQuad8::getNode(int num, double& u, double& v, double& w) const {
  if (num < 4)
    FEDisplayQuad::getNode(num, u, v, w);
  else
    FEDisplayElement::getNode(num, u, v, w);
}

void FEDisplayQuad8::reverse() {
  std::swap(_v[1], _v[3]);
  std::swap(_e[0], _e[3]);
  std::swap(_e[1], _e[2]);
}

// --- 9-node quadrangle ---------------------------------------------------------------------

void FEDisplayQuad9::dshape_quad9(int i, double xi, double eta, double& dxi, double& deta) {
  static const double xs[9] = {-1, 1, 1, -1, 0, 1, 0, -1, 0};
  static const double es[9] = {-1, -1, 1, 1, -1, 0, 1, 0, 0};
  // The quadratic Lagrange polynomials of the nodes -1, 0 and 1 and their derivatives.
  auto lagrange = [](double node, double t, double& value, double& slope) {
    if (node < 0.0) {
      value = 0.5 * t * (t - 1.0), slope = t - 0.5;
    } else if (node > 0.0) {
      value = 0.5 * t * (t + 1.0), slope = t + 0.5;
    } else {
      value = 1.0 - t * t, slope = -2.0 * t;
    }
  };
  double a, da, b, db;
  lagrange(xs[i], xi, a, da);
  lagrange(es[i], eta, b, db);
  dxi = da * b;
  deta = a * db;
}

double FEDisplayQuad9::calJacobianRatio(bool cornerNodes) {
  return recordJacobianRatio(cornerNodes,
                             quadraticQuadRatio(vertexPoints(9), cornerNodes, dshape_quad9));
}

const FEDisplayNode* FEDisplayQuad9::getVertexDIFF(int k) const {
  static const int map[9] = {0, 2, 8, 6, 1, 5, 7, 3, 4};
  return getVertex(map[k]);
}

void FEDisplayQuad9::getEdgeVertices(int edge, std::vector<FEDisplayNode*>& out) const {
  out.resize(3);
  out[0] = _v[edges_quad[edge][0]];
  out[1] = _v[edges_quad[edge][1]];
  out[2] = _e[edge];
}

void FEDisplayQuad9::getFaceVertices(int, std::vector<FEDisplayNode*>& out) const {
  out = getNodes();
}

void FEDisplayQuad9::getNode(int num, double& u, double& v, double& w) const {
  if (num < 4)
    FEDisplayQuad::getNode(num, u, v, w);
  else
    FEDisplayElement::getNode(num, u, v, w);
}

void FEDisplayQuad9::reverse() {
  std::swap(_v[1], _v[3]);
  std::swap(_e[0], _e[3]);
  std::swap(_e[1], _e[2]);
}

}  // namespace kvMsh
