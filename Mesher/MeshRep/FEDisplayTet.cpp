#include "FEDisplayTet.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "GaussIntegration.h"
#include "MeshTools.h"
#include "qualityMeasures2.h"
#include "robustPredicates.h"

namespace kvMsh {

namespace {

// The twelve corner coordinates of a tetrahedron.
struct Corners {
  double c[12];
  explicit Corners(const FEDisplayTet* t) {
    for (int i = 0; i < 4; ++i) {
      c[3 * i] = t->getVertex(i)->x();
      c[3 * i + 1] = t->getVertex(i)->y();
      c[3 * i + 2] = t->getVertex(i)->z();
    }
  }
};

// The corners relative to the first, divided by the corners' extent L (0 for coincident
// corners stays unscaled): the scale-free shape on which the degeneracy tests work.
std::vector<SVector3> normalised(const std::vector<SPoint3>& p, double L) {
  std::vector<SVector3> q;
  const double s = L > 0.0 ? 1.0 / L : 1.0;
  for (const SPoint3& x : p) q.push_back(SVector3(p[0], x) * s);
  return q;
}

double det3(const SVector3& a, const SVector3& b, const SVector3& c) {
  return dot(a, crossprod(b, c));
}

}  // namespace

double FEDisplayTet::gammaShapeMeasure() {
  const Corners p(this);
  double volume = 0.0;
  return qm2Tetrahedron::gamma(p.c[0], p.c[1], p.c[2], p.c[3], p.c[4], p.c[5], p.c[6], p.c[7],
                               p.c[8], p.c[9], p.c[10], p.c[11], &volume);
}

double FEDisplayTet::etaShapeMeasure() {
  const Corners p(this);
  double volume = 0.0;
  return qm2Tetrahedron::eta(p.c[0], p.c[1], p.c[2], p.c[3], p.c[4], p.c[5], p.c[6], p.c[7], p.c[8],
                             p.c[9], p.c[10], p.c[11], &volume);
}

void FEDisplayTet::getIntegrationPoints(int order, int* npts, IntPt** pts) {
  *npts = getNGQTetPts(order, false);
  *pts = getGQTetPts(order, false);
}

double FEDisplayTet::calElemQuality() {
  const std::vector<SPoint3> p = vertexPoints(4);
  double a[3], b[3], c[3], d[3];
  for (int k = 0; k < 3; ++k) a[k] = p[0][k], b[k] = p[1][k], c[k] = p[2][k], d[k] = p[3][k];
  const double V = std::fabs(robustPredicates::orient3d(a, b, c, d)) / 6.0;
  double S = 0.0;
  for (int i = 0; i < 4; ++i)
    for (int j = i + 1; j < 4; ++j) S += SVector3(p[i], p[j]).normSq();
  // Corners in one point: no edge to measure by, the worst quality.
  const double q = S > 0.0 ? 12.0 * std::pow(3.0 * V, 2.0 / 3.0) / S : 0.0;
  getMetrics().elementQuality = q;
  return q;
}

double FEDisplayTet::calAspectRatio() {
  const std::vector<SPoint3> p = vertexPoints(4);
  const std::vector<SVector3> q = normalised(p, cornerScale(p));
  const double V = std::fabs(det3(q[1], q[2], q[3])) / 6.0;
  if (!(V >= 1e-18)) return 1000000.0;
  const double m[9] = {2 * q[1].x(), 2 * q[1].y(), 2 * q[1].z(), 2 * q[2].x(), 2 * q[2].y(),
                       2 * q[2].z(), 2 * q[3].x(), 2 * q[3].y(), 2 * q[3].z()};
  const double rhs[3] = {q[1].normSq(), q[2].normSq(), q[3].normSq()};
  double k[3];
  if (!MeshTools::solve3x3(m, rhs, k)) return 1000000.0;
  const double R = SVector3(k[0], k[1], k[2]).norm();
  double A = 0.0;
  for (const auto& f : faces_tetra)
    A += 0.5 * crossprod(q[f[1]] - q[f[0]], q[f[2]] - q[f[0]]).norm();
  const double r = 3.0 * V / A;
  const double ratio = R / (3.0 * r);
  getMetrics().aspectRatio = ratio;
  return ratio;
}

double FEDisplayTet::calCharacteristicLength() {
  const std::vector<SPoint3> p = vertexPoints(4);
  const double V =
      std::fabs(det3(SVector3(p[0], p[1]), SVector3(p[0], p[2]), SVector3(p[0], p[3]))) / 6.0;
  const double l = std::pow(V, 0.3333333333333333);
  getMetrics().characteristicLength = l;
  return l;
}

double FEDisplayTet::calSkewness() {
  const double s = 1.0 - gammaShapeMeasure();
  if (s < 0.0) return 0.0;
  getMetrics().skewness = s;
  return s;
}

double FEDisplayTet::calMaxCornerAngle() {
  static const int triples[12][3] = {{3, 0, 1}, {1, 0, 2}, {2, 0, 3}, {3, 1, 0},
                                     {0, 1, 2}, {2, 1, 3}, {1, 2, 0}, {0, 2, 3},
                                     {1, 2, 3}, {1, 3, 0}, {0, 3, 2}, {1, 3, 2}};
  double m = 0.0;
  for (const auto& t : triples) m = std::max(m, angle3Vertices(_v[t[0]], _v[t[1]], _v[t[2]]));
  getMetrics().maxCornerAngle = m;
  return m;
}

double FEDisplayTet::getAngleAtVertex(FEDisplayNode* node) {
  return FEDisplayElement::getAngleAtVertex(node);
}

double FEDisplayTet::calOrthogonalQuality() {
  const std::vector<SPoint3> p = vertexPoints(4);
  SPoint3 g = p[0] + p[1] + p[2] + p[3];
  g *= 0.25;
  const std::vector<std::vector<SPoint3>> faces = {
      {p[0], p[2], p[1]}, {p[0], p[1], p[3]}, {p[1], p[2], p[3]}, {p[2], p[0], p[3]}};
  const double q = solidOrthogonalQuality(faces, SVector3(g));
  getMetrics().orthogonalQuality = q;
  return q;
}

double FEDisplayTet::calJacobianRatio(bool cornerNodes) {
  const std::vector<SPoint3> p = vertexPoints(4);
  const double L = cornerScale(p);
  const double d = det3(SVector3(p[0], p[1]), SVector3(p[0], p[2]), SVector3(p[0], p[3]));
  const double r = d > 1e-12 * L * L * L ? 1.0 : -1.0;
  return recordJacobianRatio(cornerNodes, r);
}

double FEDisplayTet::calWrapingFactor() {
  getMetrics().warpingFactor = 0.0;
  return 0.0;
}

double FEDisplayTet::calParallelDeviation() {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  getMetrics().parallelDeviation = nan;
  return nan;
}

void FEDisplayTet::getEdgeVertices(int edge, std::vector<FEDisplayNode*>& out) const {
  out.resize(2);
  out[0] = _v[edges_tetra[edge][0]];
  out[1] = _v[edges_tetra[edge][1]];
}

void FEDisplayTet::getFaceVertices(int face, std::vector<FEDisplayNode*>& out) const {
  out.resize(3);
  for (int k = 0; k < 3; ++k) out[k] = _v[faces_tetra[face][k]];
}

void FEDisplayTet::reverse() { std::swap(_v[0], _v[1]); }

void FEDisplayTet::getNode(int num, double& u, double& v, double& w) const {
  u = num == 1 ? 1.0 : 0.0;
  v = num == 2 ? 1.0 : 0.0;
  w = num == 3 ? 1.0 : 0.0;
}

bool FEDisplayTet::isInside(double u, double v, double w) const {
  const double tol = getTolerance();
  return u >= -tol && v >= -tol && w >= -tol && u <= 1.0 + tol - v - w;
}

// --- 10-node tetrahedron -------------------------------------------------------------------

void FEDisplayTet10::dshape_tet10(int i, double r, double s, double t, double& dr, double& ds,
                                  double& dt) {
  const double L = 1.0 - r - s - t;
  switch (i) {
    case 0:
      dr = ds = dt = 1.0 - 4.0 * L;
      break;
    case 1:
      dr = 4.0 * r - 1.0, ds = 0.0, dt = 0.0;
      break;
    case 2:
      dr = 0.0, ds = 4.0 * s - 1.0, dt = 0.0;
      break;
    case 3:
      dr = 0.0, ds = 0.0, dt = 4.0 * t - 1.0;
      break;
    case 4:
      dr = 4.0 * (L - r), ds = -4.0 * r, dt = -4.0 * r;
      break;
    case 5:
      dr = 4.0 * s, ds = 4.0 * r, dt = 0.0;
      break;
    case 6:
      dr = -4.0 * s, ds = 4.0 * (L - s), dt = -4.0 * s;
      break;
    case 7:
      dr = -4.0 * t, ds = -4.0 * t, dt = 4.0 * (L - t);
      break;
    case 8:
      dr = 4.0 * t, ds = 0.0, dt = 4.0 * r;
      break;
    default:
      dr = 0.0, ds = 4.0 * t, dt = 4.0 * s;
      break;
  }
}

double FEDisplayTet10::calJacobianRatio(bool cornerNodes) {
  // The derivative table's nodes are those of the VTK order: the corners in MSH order, then
  // the edges 0-1 (e0), 1-2 (e1), 0-2 (e2), 0-3 (e3), 1-3 (e5), 2-3 (e4).
  std::vector<SPoint3> p(10);
  for (int i = 0; i < 10; ++i) {
    const FEDisplayNode* n = getVertexVTK(i);
    p[i] = SPoint3(n->x(), n->y(), n->z());
  }
  const double L = cornerScale(p);
  const double a = 0.5854101966249685, b = 0.1381966011250105;
  const double corners[4][3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  const double gauss[4][3] = {{a, b, b}, {b, a, b}, {b, b, a}, {b, b, b}};
  const double(*samples)[3] = cornerNodes ? corners : gauss;
  std::vector<double> dets;
  for (int k = 0; k < 4; ++k) {
    double m[9] = {0, 0, 0, 0, 0, 0, 0, 0, 0};
    for (int i = 0; i < 10; ++i) {
      double d[3];
      dshape_tet10(i, samples[k][0], samples[k][1], samples[k][2], d[0], d[1], d[2]);
      for (int row = 0; row < 3; ++row)
        for (int c = 0; c < 3; ++c) m[3 * row + c] += d[row] * p[i][c];
    }
    dets.push_back(MeshTools::det3x3(m));
  }
  const double r = summarize_jr(dets, L * L * L).ratio;
  return recordJacobianRatio(cornerNodes, r);
}

void FEDisplayTet10::getEdgeVertices(int edge, std::vector<FEDisplayNode*>& out) const {
  out.resize(3);
  out[0] = _v[edges_tetra[edge][0]];
  out[1] = _v[edges_tetra[edge][1]];
  out[2] = _e[edge];
}

void FEDisplayTet10::getFaceVertices(int face, std::vector<FEDisplayNode*>& out) const {
  out.resize(6);
  for (int k = 0; k < 3; ++k) {
    out[k] = _v[faces_tetra[face][k]];
    out[3 + k] = _e[faces_edges_tetra[face][k]];
  }
}

void FEDisplayTet10::reverse() {
  std::swap(_v[0], _v[1]);
  std::swap(_e[1], _e[2]);
  std::swap(_e[3], _e[5]);
}

void FEDisplayTet10::getNode(int num, double& u, double& v, double& w) const {
  if (num < 4)
    FEDisplayTet::getNode(num, u, v, w);
  else
    FEDisplayElement::getNode(num, u, v, w);
}

const FEDisplayNode* FEDisplayTet10::getVertexUNV(int k) const {
  static const int map[10] = {0, 4, 1, 5, 2, 6, 7, 9, 8, 3};
  return getVertex(map[k]);
}

const FEDisplayNode* FEDisplayTet10::getVertexBDF(int k) const {
  static const int map[10] = {0, 1, 2, 3, 4, 5, 6, 7, 9, 8};
  return getVertex(map[k]);
}

const FEDisplayNode* FEDisplayTet10::getVertexVTK(int k) const {
  static const int map[10] = {0, 1, 2, 3, 4, 5, 6, 7, 9, 8};
  return getVertex(map[k]);
}

}  // namespace kvMsh
