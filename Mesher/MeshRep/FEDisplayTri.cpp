#include "FEDisplayTri.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "GaussIntegration.h"
#include "Msg.h"
#include "SVector3.h"
#include "qualityMeasures2.h"

namespace kvMsh {

namespace {

const double kFourSqrt3 = 4.0 * std::sqrt(3.0);

}  // namespace

double FEDisplayTri::gammaShapeMeasure() { return qm2Triangle::gamma(this); }

double FEDisplayTri::etaShapeMeasure() { return qm2Triangle::eta(this); }

void FEDisplayTri::getIntegrationPoints(int order, int* npts, IntPt** pts) {
  *npts = getNGQTPts(order, false);
  *pts = getGQTPts(order, false);
}

void FEDisplayTri::cornerAngles(double angles[3]) const {
  angles[0] = angle3Vertices(_v[2], _v[0], _v[1]);
  angles[1] = angle3Vertices(_v[0], _v[1], _v[2]);
  angles[2] = angle3Vertices(_v[1], _v[2], _v[0]);
}

double FEDisplayTri::cornerArea() const {
  const std::vector<SPoint3> p = vertexPoints(3);
  return 0.5 * crossprod(SVector3(p[0], p[1]), SVector3(p[0], p[2])).norm();
}

double FEDisplayTri::calElemQuality() {
  const std::vector<SPoint3> p = vertexPoints(3);
  const double s =
      SVector3(p[0], p[1]).normSq() + SVector3(p[1], p[2]).normSq() + SVector3(p[2], p[0]).normSq();
  // Corners in one point: no edge to measure by, the worst quality.
  const double q = s > 0.0 ? kFourSqrt3 * cornerArea() / s : 0.0;
  getMetrics().elementQuality = q;
  return q;
}

double FEDisplayTri::calAspectRatio() {
  const std::vector<SPoint3> p = vertexPoints(3);
  const double L = cornerScale(p);
  const double A = cornerArea();
  if (!(A >= 1e-18 * L * L) || A == 0.0) return 1000000.0;
  const double a = p[0].distance(p[1]), b = p[1].distance(p[2]), c = p[2].distance(p[0]);
  const double r = std::max({a, b, c}) * (a + b + c) / (kFourSqrt3 * A);
  getMetrics().aspectRatio = r;
  return r;
}

double FEDisplayTri::calCharacteristicLength() {
  const double l = std::sqrt(cornerArea());
  getMetrics().characteristicLength = l;
  return l;
}

double FEDisplayTri::calMaxCornerAngle() {
  double a[3];
  cornerAngles(a);
  const double m = std::max({a[0], a[1], a[2]});
  getMetrics().maxCornerAngle = m;
  return m;
}

double FEDisplayTri::getAngleAtVertex(FEDisplayNode* node) {
  double a[3];
  cornerAngles(a);
  for (int k = 0; k < 3; ++k)
    if (node == _v[k]) return a[k];
  Msg::Warning("Unknown node for angle computation.");
  return 0.0;
}

double FEDisplayTri::calSkewness() {
  double a[3];
  cornerAngles(a);
  const double lo = std::min({a[0], a[1], a[2]}), hi = std::max({a[0], a[1], a[2]});
  return std::max((60.0 - lo) / 60.0, (hi - 60.0) / 120.0);
}

double FEDisplayTri::calOrthogonalQuality() {
  const double q = polygonOrthogonalQuality(vertexPoints(3));
  getMetrics().orthogonalQuality = q;
  return q;
}

double FEDisplayTri::calWrapingFactor() {
  getMetrics().warpingFactor = 0.0;
  return 0.0;
}

double FEDisplayTri::calParallelDeviation() {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  getMetrics().parallelDeviation = nan;
  return nan;
}

double FEDisplayTri::calJacobianRatio(bool cornerNodes) {
  const std::vector<SPoint3> p = vertexPoints(3);
  const double L = cornerScale(p);
  const double d = dot(crossprod(SVector3(p[0], p[1]), SVector3(p[0], p[2])), planeNormal(p));
  return recordJacobianRatio(cornerNodes, d > 1e-12 * L * L ? 1.0 : -1.0);
}

void FEDisplayTri::getNode(int num, double& u, double& v, double& w) const {
  u = num == 1 ? 1.0 : 0.0;
  v = num == 2 ? 1.0 : 0.0;
  w = 0.0;
}

double FEDisplayTri::detJ_tri3(const std::vector<SPoint3>& p) {
  return (p[0].x() - p[2].x()) * (p[1].y() - p[2].y()) -
         (p[0].y() - p[2].y()) * (p[1].x() - p[2].x());
}

double FEDisplayTri6::calJacobianRatio(bool cornerNodes) {
  static const double corners[3][2] = {{1.0, 0.0}, {0.0, 1.0}, {0.0, 0.0}};
  static const double inner[3][2] = {
      {2.0 / 3.0, 1.0 / 6.0}, {1.0 / 6.0, 2.0 / 3.0}, {1.0 / 6.0, 1.0 / 6.0}};
  return recordJacobianRatio(cornerNodes, jacobianRatioAt(cornerNodes ? corners : inner));
}

double FEDisplayTri6::calJacobianRatio(const double samples[][2]) {
  const double r = jacobianRatioAt(samples);
  getMetrics().jacobianRatio = r;
  return r;
}

double FEDisplayTri6::jacobianRatioAt(const double samples[][2]) const {
  const std::vector<SPoint3> p = vertexPoints(6);
  const std::vector<SPoint3> corners(p.begin(), p.begin() + 3);
  const SVector3 n = planeNormal(corners);
  const double L = cornerScale(p);
  std::vector<double> dets;
  for (int s = 0; s < 3; ++s) {
    const double a = samples[s][0], b = samples[s][1], c = 1.0 - a - b;
    const double da[6] = {4 * a - 1, 0, 1 - 4 * c, 4 * b, -4 * b, 4 * (c - a)};
    const double db[6] = {0, 4 * b - 1, 1 - 4 * c, 4 * a, 4 * (c - b), -4 * a};
    SVector3 ta, tb;
    for (int k = 0; k < 6; ++k) {
      ta += SVector3(p[k].x(), p[k].y(), p[k].z()) * da[k];
      tb += SVector3(p[k].x(), p[k].y(), p[k].z()) * db[k];
    }
    dets.push_back(dot(crossprod(ta, tb), n));
  }
  return summarize_jr(dets, L * L).ratio;
}

void FEDisplayTri6::getNode(int num, double& u, double& v, double& w) const {
  if (num <= 2)
    FEDisplayTri::getNode(num, u, v, w);
  else
    FEDisplayElement::getNode(num, u, v, w);
}

const FEDisplayNode* FEDisplayTri6::getVertexUNV(int k) const {
  static const int map[6] = {0, 3, 1, 4, 2, 5};
  return getVertex(map[k]);
}

void FEDisplayTri6::getEdgeVertices(int num, std::vector<FEDisplayNode*>& out) const {
  out.resize(3);
  out[0] = _v[edges_tri[num][0]];
  out[1] = _v[edges_tri[num][1]];
  out[2] = _e[num];
}

void FEDisplayTri6::getFaceVertices(int, std::vector<FEDisplayNode*>& out) const {
  out = getNodes();
}

void FEDisplayTri6::reverse() {
  std::swap(_v[1], _v[2]);
  std::swap(_e[0], _e[2]);
}

}  // namespace kvMsh
