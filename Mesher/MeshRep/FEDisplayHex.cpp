/*
 * Computes quality measures, volume and node orderings for hexahedra with 8, 20 and 27 nodes on
 * the reference cube [-1, 1]^3. Measures such as calElemQuality reduce the node positions to one
 * number and write it to getMetrics() before returning it, so calling them changes the element.
 * Edges and faces are read from edges_hexa, faces_hexa and faces_edges_hexa, and the further nodes
 * are numbered by the rows of those tables, so the tables, the ordering maps and reverse() depend
 * on each other. In each ordering map, entry k is the element's own index of the node handed out
 * at position k.
 */
#include "FEDisplayHex.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <stdexcept>

#include "FEDisplayQuad.h"
#include "GaussIntegration.h"
#include "MeshTools.h"
#include "Msg.h"

namespace kvMsh {

// Corners 0 to 3 run round the face zeta = -1 and corners 4 to 7 lie above them in the same order.
// The signs double as the factors of the trilinear shape functions in detJ_hex8, so the row order
// must match the node order.
const double FEDisplayHex::kCorners[8][3] = {{-1, -1, -1}, {1, -1, -1}, {1, 1, -1}, {-1, 1, -1},
                                             {-1, -1, 1},  {1, -1, 1},  {1, 1, 1},  {-1, 1, 1}};

namespace {

// The faces by which the warping, parallel deviation and orthogonal quality are measured,
// each turning outwards.
const int kMetricFaces[6][4] = {{0, 1, 2, 3}, {4, 5, 6, 7}, {0, 1, 5, 4},
                                {1, 2, 6, 5}, {2, 3, 7, 6}, {3, 0, 4, 7}};

// Abscissa 1/sqrt(3) of the two-point Gauss-Legendre rule. Both of its weights are 1, which is why
// hexVolume can add up determinants without weighting them.
const double kGauss2 = 0.5773502691896258;
// Outer abscissa sqrt(3/5) of the three-point rule, whose middle point is 0. Its weights are not
// needed here, because the points only serve as sampling places for determinants.
const double kGauss3 = 0.7745966692414834;

}  // namespace

void FEDisplayHex::getIntegrationPoints(int order, int* npts, IntPt** pts) {
  *npts = getNGQHPts(order);
  *pts = getGQHPts(order);
}

double FEDisplayHex::gammaShapeMeasure() {
  Msg::Warning("Gamma shape measure is not available for this element type.");
  return 0.0;
}

double FEDisplayHex::etaShapeMeasure() {
  Msg::Warning("Eta shape measure is not available for this element type.");
  return 0.0;
}

// Row r of m holds the derivative of the position by the r-th reference coordinate, summed over
// the eight shape functions (1 + xi a)(1 + eta b)(1 + zeta c) / 8. P needs at least eight points
// in corner order. A unit cube in standard orientation gives 0.125 everywhere, the ratio of its
// volume 1 to the reference volume 8.
double FEDisplayHex::detJ_hex8(const std::vector<SPoint3>& P, double xi, double eta, double zeta) {
  double m[9] = {0, 0, 0, 0, 0, 0, 0, 0, 0};
  for (int i = 0; i < 8; ++i) {
    const double a = kCorners[i][0], b = kCorners[i][1], c = kCorners[i][2];
    const double d[3] = {0.125 * a * (1 + eta * b) * (1 + zeta * c),
                         0.125 * b * (1 + xi * a) * (1 + zeta * c),
                         0.125 * c * (1 + xi * a) * (1 + eta * b)};
    for (int row = 0; row < 3; ++row)
      for (int k = 0; k < 3; ++k) m[3 * row + k] += d[row] * P[i][k];
  }
  return MeshTools::det3x3(m);
}

double FEDisplayHex::hexVolume(const std::vector<SPoint3>& P) const {
  if (P.size() != 8) throw std::runtime_error("hex must have 8 corner nodes");
  // The determinant is of degree two in each coordinate: the 2-point rule is exact.
  double v = 0.0;
  // For a unit cube this adds eight values of 0.125 and gives 1.
  for (double xi : {-kGauss2, kGauss2})
    for (double eta : {-kGauss2, kGauss2})
      for (double zeta : {-kGauss2, kGauss2}) v += detJ_hex8(P, xi, eta, zeta);
  // The absolute value is taken of the sum, so a hexahedron numbered the other way round has the
  // same volume, while regions of opposite sign within one element still cancel.
  return std::fabs(v);
}

double FEDisplayHex::calElemQuality() {
  const std::vector<SPoint3> p = vertexPoints(8);
  double S = 0.0;
  // For a cube of edge a the sum is 12 a^2, so S^1.5 equals 12^1.5 a^3 and the quotient below
  // becomes 1. A 1 x 1 x 2 box has S = 24 and volume 2, which gives about 0.707.
  for (const auto& e : edges_hexa) S += SVector3(p[e[0]], p[e[1]]).normSq();
  // Corners in one point: no edge to measure by, the worst quality.
  const double q = S > 0.0 ? getVolume() * std::pow(12.0, 1.5) / std::pow(S, 1.5) : 0.0;
  getMetrics().elementQuality = q;
  return q;
}

double FEDisplayHex::calAspectRatio() {
  const std::vector<SPoint3> p = vertexPoints(8);
  // Mean length of four edges that are parallel in the reference cube.
  auto mean = [&p](const int(&pairs)[4][2]) {
    double s = 0.0;
    for (const auto& e : pairs) s += p[e[0]].distance(p[e[1]]);
    return 0.25 * s;
  };
  // The families run along xi, eta and zeta in turn. A 1 x 1 x 2 box has the means 1, 1 and 2 and
  // so the ratio 2.
  const int u[4][2] = {{0, 1}, {3, 2}, {4, 5}, {7, 6}};
  const int v[4][2] = {{0, 3}, {1, 2}, {4, 7}, {5, 6}};
  const int w[4][2] = {{0, 4}, {1, 5}, {2, 6}, {3, 7}};
  const double L[3] = {mean(u), mean(v), mean(w)};
  const double lo = *std::min_element(L, L + 3), hi = *std::max_element(L, L + 3);
  // The negated comparison also catches a NaN length. The separate test for zero is needed when
  // the corner scale is itself zero, since 0 >= 0 would let the division by lo go ahead.
  if (!(lo >= 1e-18 * cornerScale(p)) || lo == 0.0) return 1000000.0;
  const double r = hi / lo;
  getMetrics().aspectRatio = r;
  return r;
}

// Samples the determinant at eight places and leaves the ratio to summarize_jr. The scale passed
// along is a length cubed, the dimension of a determinant, so the degeneracy test does not depend
// on the units of the mesh.
double FEDisplayHex::calJacobianRatio(bool cornerNodes) {
  const std::vector<SPoint3> p = vertexPoints(8);
  const double L = cornerScale(p);
  std::vector<double> dets;
  if (cornerNodes) {
    for (const auto& c : kCorners) dets.push_back(detJ_hex8(p, c[0], c[1], c[2]));
  } else {
    for (double xi : {-kGauss2, kGauss2})
      for (double eta : {-kGauss2, kGauss2})
        for (double zeta : {-kGauss2, kGauss2}) dets.push_back(detJ_hex8(p, xi, eta, zeta));
  }
  const double r = summarize_jr(dets, L * L * L).ratio;
  return recordJacobianRatio(cornerNodes, r);
}

double FEDisplayHex::calMaxCornerAngle() {
  // The corner angles of the six faces, each an interior angle of its quadrangle.
  double m = 0.0;
  for (const auto& f : faces_hexa) {
    // The face is passed in the cyclic order of faces_hexa; listing the corners crosswise would
    // make interiorAngles measure diagonals instead of sides.
    const FEDisplayNode* const corners[4] = {_v[f[0]], _v[f[1]], _v[f[2]], _v[f[3]]};
    double a[4];
    FEDisplayQuad::interiorAngles(corners, a);
    m = std::max(m, *std::max_element(a, a + 4));
  }
  getMetrics().maxCornerAngle = m;
  return m;
}

double FEDisplayHex::calWrapingFactor() {
  const std::vector<SPoint3> p = vertexPoints(8);
  double w = 0.0;
  for (const auto& f : kMetricFaces)
    w = std::max(w, quadWarpingFactor(p[f[0]], p[f[1]], p[f[2]], p[f[3]]));
  getMetrics().warpingFactor = w;
  return w;
}

// Besides the six faces this checks three sections through the middle of the element, so a twist
// between opposite faces also counts.
double FEDisplayHex::calParallelDeviation() {
  const std::vector<SPoint3> p = vertexPoints(8);
  double d = 0.0;
  for (const auto& f : kMetricFaces)
    d = std::max(d, quadParallelDeviation(p[f[0]], p[f[1]], p[f[2]], p[f[3]]));
  auto M = [&p](int a, int b) { return edgeMid(p[a], p[b]); };
  // Each section joins the midpoints of four parallel edges, taken in order round the loop. Here
  // these are the xi edges, whose midpoints lie at (0, -1, -1), (0, 1, -1), (0, 1, 1) and (0, -1,
  // 1) in the reference cube.
  d = std::max(d, quadParallelDeviation(M(0, 1), M(3, 2), M(7, 6), M(4, 5)));
  d = std::max(d, quadParallelDeviation(M(0, 3), M(1, 2), M(5, 6), M(4, 7)));
  d = std::max(d, quadParallelDeviation(M(0, 4), M(1, 5), M(2, 6), M(3, 7)));
  getMetrics().parallelDeviation = d;
  return d;
}

double FEDisplayHex::calOrthogonalQuality() {
  const std::vector<SPoint3> p = vertexPoints(8);
  SPoint3 c;
  for (const SPoint3& x : p) c += x;
  // The reference point for the faces is the plain mean of the eight corners, which need not be
  // the centre of mass of a distorted element.
  c *= 0.125;
  std::vector<std::vector<SPoint3>> faces;
  for (const auto& f : kMetricFaces) faces.push_back({p[f[0]], p[f[1]], p[f[2]], p[f[3]]});
  const double q = solidOrthogonalQuality(faces, SVector3(c));
  getMetrics().orthogonalQuality = q;
  return q;
}

double FEDisplayHex::calCharacteristicLength() {
  // pow with a fractional exponent gives NaN for a negative base, hence the absolute value. A
  // volume of 8 gives the length 2.
  const double l = std::pow(std::fabs(getVolume()), 0.3333333333333333);
  getMetrics().characteristicLength = l;
  return l;
}

const FEDisplayNode* FEDisplayHex::getVertexDIFF(int k) const {
  static const int map[8] = {2, 3, 7, 6, 0, 1, 5, 4};
  return getVertex(map[k]);
}

// Exchanges positions 2 and 3 as well as 6 and 7, so that the nodes come with xi varying fastest,
// then eta, then zeta, instead of running round each face.
const FEDisplayNode* FEDisplayHex::getVertexNEU(int k) const {
  static const int map[8] = {0, 1, 3, 2, 4, 5, 7, 6};
  return getVertex(map[k]);
}

// The list is resized to exactly two entries, dropping whatever it held. The edge index is not
// checked and must be 0 to 11.
void FEDisplayHex::getEdgeVertices(int edge, std::vector<FEDisplayNode*>& out) const {
  out.resize(2);
  out[0] = _v[edges_hexa[edge][0]];
  out[1] = _v[edges_hexa[edge][1]];
}

void FEDisplayHex::getFaceVertices(int face, std::vector<FEDisplayNode*>& out) const {
  out.resize(4);
  for (int k = 0; k < 4; ++k) out[k] = _v[faces_hexa[face][k]];
}

// Mirrors the numbering in the plane through corners 1, 3, 7 and 5. The element keeps its shape
// while the sign of its Jacobian determinant flips, and a second call restores the old order.
void FEDisplayHex::reverse() {
  std::swap(_v[0], _v[2]);
  std::swap(_v[4], _v[6]);
}

void FEDisplayHex::getNode(int num, double& u, double& v, double& w) const {
  if (num < 0 || num > 7) {
    // An index outside the corners yields the centre of the cube, so the derived kinds must not
    // send their further nodes here.
    u = v = w = 0.0;
    return;
  }
  u = kCorners[num][0];
  v = kCorners[num][1];
  w = kCorners[num][2];
}

bool FEDisplayHex::isInside(double u, double v, double w) const {
  const double t = 1.0 + getTolerance();
  return !(u < -t || v < -t || w < -t || u > t || v > t || w > t);
}

// --- 20-node hexahedron --------------------------------------------------------------------

namespace {

// Entry k is the old edge that lies at edge k once corners 0 and 2 and corners 4 and 6 are
// swapped. Edge 0 joins corners 0 and 1, which were 2 and 1 before, and that pair is edge 3. A
// change to edges_hexa or to FEDisplayHex::reverse() makes this table invalid.
const int kEdgeReversal[12] = {3, 5, 6, 0, 4, 1, 2, 7, 10, 11, 8, 9};

// Gives both end corners and then the middle node. getVertex is virtual, so indices from 8 up
// reach the further nodes of the derived element even though h is a base reference. The casts are
// there because h is const and its getVertex returns a const node.
void hexEdgeVertices(const FEDisplayHex& h, int edge, std::vector<FEDisplayNode*>& out) {
  out.resize(3);
  out[0] = const_cast<FEDisplayNode*>(h.getVertex(FEDisplayHex::edges_hexa[edge][0]));
  out[1] = const_cast<FEDisplayNode*>(h.getVertex(FEDisplayHex::edges_hexa[edge][1]));
  out[2] = const_cast<FEDisplayNode*>(h.getVertex(8 + edge));
}

// Puts the four corners first, then the middle nodes, where entry 4 + k lies between corners k and
// k + 1 of the face, and last the centre if asked for. Face 0 gives corners 0, 3, 2, 1, middle
// nodes 9, 13, 11, 8 and centre 20. The centre exists only in the 27-node kind, so the 20-node
// kind must pass false.
void hexFaceVertices(const FEDisplayHex& h, int face, bool centre,
                     std::vector<FEDisplayNode*>& out) {
  out.resize(centre ? 9 : 8);
  for (int k = 0; k < 4; ++k) {
    out[k] = const_cast<FEDisplayNode*>(h.getVertex(FEDisplayHex::faces_hexa[face][k]));
    out[4 + k] =
        const_cast<FEDisplayNode*>(h.getVertex(8 + FEDisplayHex::faces_edges_hexa[face][k]));
  }
  if (centre) out[8] = const_cast<FEDisplayNode*>(h.getVertex(20 + face));
}

}  // namespace

void FEDisplayHex20::dshape_hex20(int i, double xi, double eta, double zeta, double& dxi,
                                  double& deta, double& dzeta) {
  // Reference coordinates of the twenty nodes in VTK order. They hold only -1, 0 and 1, so the
  // exact comparisons below are reliable, and an edge node has its single zero in the direction of
  // its edge.
  static const double X[20] = {-1, 1, 1, -1, -1, 1, 1, -1, 0, 1, 0, -1, 0, 1, 0, -1, -1, 1, 1, -1};
  static const double Y[20] = {-1, -1, 1, 1, -1, -1, 1, 1, -1, 0, 1, 0, -1, 0, 1, 0, -1, -1, 1, 1};
  static const double Z[20] = {-1, -1, -1, -1, 1, 1, 1, 1, -1, -1, -1, -1, 1, 1, 1, 1, 0, 0, 0, 0};
  const double xs = X[i], ys = Y[i], zs = Z[i];
  const double a = 1 + xi * xs, b = 1 + eta * ys, c = 1 + zeta * zs;
  if (std::fabs(xs) == 1 && std::fabs(ys) == 1 && std::fabs(zs) == 1) {
    // Derivatives of the corner function a b c (xi xs + eta ys + zeta zs - 2) / 8. For node 0 at
    // its own corner a, b and c are 2, so dxi = -1 * 2 * 2 * (2 + 1 + 1 - 1) / 8 = -1.5.
    dxi = xs * b * c * (2 * xi * xs + eta * ys + zeta * zs - 1) / 8;
    deta = ys * a * c * (xi * xs + 2 * eta * ys + zeta * zs - 1) / 8;
    dzeta = zs * a * b * (xi * xs + eta * ys + 2 * zeta * zs - 1) / 8;
  } else if (xs == 0) {
    // Derivatives of (1 - xi^2) b c / 4, the function of a node in the middle of a xi edge; the
    // next two branches are the same with the coordinates exchanged.
    dxi = -xi * b * c / 2;
    deta = ys * (1 - xi * xi) * c / 4;
    dzeta = zs * (1 - xi * xi) * b / 4;
  } else if (ys == 0) {
    dxi = xs * (1 - eta * eta) * c / 4;
    deta = -eta * a * c / 2;
    dzeta = zs * a * (1 - eta * eta) / 4;
  } else {
    dxi = xs * b * (1 - zeta * zeta) / 4;
    deta = ys * a * (1 - zeta * zeta) / 4;
    dzeta = -zeta * a * b / 2;
  }
}

double FEDisplayHex20::calJacobianRatio(bool cornerNodes) {
  // The shape functions are those of the VTK node order: node i is getVertexVTK(i).
  std::vector<SPoint3> p(20);
  // Reading the nodes in their own order instead would pair edge nodes with the wrong functions:
  // position 9 must hold node 11, the middle of the edge from corner 1 to corner 2.
  for (int i = 0; i < 20; ++i) {
    const FEDisplayNode* n = getVertexVTK(i);
    p[i] = SPoint3(n->x(), n->y(), n->z());
  }
  const double L = cornerScale(p);
  std::vector<std::array<double, 3>> samples;
  if (cornerNodes) {
    for (const auto& c : kCorners) samples.push_back({c[0], c[1], c[2]});
  } else {
    // Yields 27 samples. Unlike the 8-node version, the determinant here also responds to curved
    // edges, since all twenty nodes enter the sum.
    for (double xi : {-kGauss3, 0.0, kGauss3})
      for (double eta : {-kGauss3, 0.0, kGauss3})
        for (double zeta : {-kGauss3, 0.0, kGauss3}) samples.push_back({xi, eta, zeta});
  }
  std::vector<double> dets;
  for (const auto& s : samples) {
    double m[9] = {0, 0, 0, 0, 0, 0, 0, 0, 0};
    for (int i = 0; i < 20; ++i) {
      double d[3];
      dshape_hex20(i, s[0], s[1], s[2], d[0], d[1], d[2]);
      for (int row = 0; row < 3; ++row)
        for (int k = 0; k < 3; ++k) m[3 * row + k] += d[row] * p[i][k];
    }
    dets.push_back(MeshTools::det3x3(m));
  }
  const double r = summarize_jr(dets, L * L * L).ratio;
  return recordJacobianRatio(cornerNodes, r);
}

const FEDisplayNode* FEDisplayHex20::getVertexDIFF(int k) const {
  static const int map[20] = {2, 3, 7, 6, 0, 1, 5, 4, 9, 18, 12, 19, 14, 11, 15, 13, 8, 16, 17, 10};
  return getVertex(map[k]);
}

const FEDisplayNode* FEDisplayHex20::getVertexUNV(int k) const {
  // Walks round the bottom face alternating corners and middle nodes, then takes the four vertical
  // edges, then walks round the top face in the same way.
  static const int map[20] = {0, 8, 1, 11, 2, 13, 3, 9, 10, 12, 14, 15, 4, 16, 5, 18, 6, 19, 7, 17};
  return getVertex(map[k]);
}

const FEDisplayNode* FEDisplayHex20::getVertexBDF(int k) const { return getVertexRAD(k); }

const FEDisplayNode* FEDisplayHex20::getVertexRAD(int k) const {
  // Differs from the VTK order after position 11: the vertical edges come before the top edges
  // here.
  static const int map[20] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 11, 13, 9, 10, 12, 14, 15, 16, 18, 19, 17};
  return getVertex(map[k]);
}

const FEDisplayNode* FEDisplayHex20::getVertexVTK(int k) const {
  static const int map[20] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 11, 13, 9, 16, 18, 19, 17, 10, 12, 14, 15};
  return getVertex(map[k]);
}

const FEDisplayNode* FEDisplayHex20::getVertexINP(int k) const { return getVertexVTK(k); }

const FEDisplayNode* FEDisplayHex20::getVertexKEY(int k) const { return getVertexVTK(k); }

void FEDisplayHex20::getEdgeVertices(int edge, std::vector<FEDisplayNode*>& out) const {
  hexEdgeVertices(*this, edge, out);
}

void FEDisplayHex20::getFaceVertices(int face, std::vector<FEDisplayNode*>& out) const {
  hexFaceVertices(*this, face, false, out);
}

void FEDisplayHex20::reverse() {
  FEDisplayHex::reverse();
  // Node 8 + k belongs to edge k, so the edge nodes have to move along with the corners swapped by
  // the base class.
  permute(_e, kEdgeReversal, 0, 12);
}

void FEDisplayHex20::getNode(int num, double& u, double& v, double& w) const {
  if (num <= 7)
    FEDisplayHex::getNode(num, u, v, w);
  else
    FEDisplayElement::getNode(num, u, v, w);
}

// --- 27-node hexahedron --------------------------------------------------------------------

const FEDisplayNode* FEDisplayHex27::getVertexDIFF(int k) const {
  static const int map[27] = {6,  8,  26, 24, 0,  2,  20, 18, 7,  15, 3,  17, 5, 25,
                              23, 21, 1,  9,  11, 19, 16, 4,  12, 14, 22, 10, 13};
  return getVertex(map[k]);
}

const FEDisplayNode* FEDisplayHex27::getVertexVTK(int k) const {
  // The first twenty entries equal those of the 20-node map. The face centres follow in the order
  // -xi, +xi, -eta, +eta, -zeta, +zeta, and the cell centre comes last.
  static const int map[27] = {0,  1,  2,  3,  4,  5,  6,  7,  8,  11, 13, 9,  16, 18,
                              19, 17, 10, 12, 14, 15, 22, 23, 21, 24, 20, 25, 26};
  return getVertex(map[k]);
}

const FEDisplayNode* FEDisplayHex27::getVertexINP(int k) const {
  // Here the cell centre comes before the face centres, which run bottom, top and then round the
  // four sides.
  static const int map[27] = {0,  1,  2,  3,  4,  5,  6,  7,  8,  11, 13, 9,  16, 18,
                              19, 17, 10, 12, 14, 15, 26, 20, 25, 21, 23, 24, 22};
  return getVertex(map[k]);
}

const FEDisplayNode* FEDisplayHex27::getVertexKEY(int k) const { return getVertexINP(k); }

const FEDisplayNode* FEDisplayHex27::getVertexRAD(int k) const {
  static const int map[27] = {0,  1,  2,  3,  4,  5,  6,  7,  8,  11, 13, 9,  10, 12,
                              14, 15, 16, 18, 19, 17, 20, 21, 22, 23, 24, 25, 26};
  return getVertex(map[k]);
}

void FEDisplayHex27::getEdgeVertices(int edge, std::vector<FEDisplayNode*>& out) const {
  hexEdgeVertices(*this, edge, out);
}

void FEDisplayHex27::getFaceVertices(int face, std::vector<FEDisplayNode*>& out) const {
  hexFaceVertices(*this, face, true, out);
}

void FEDisplayHex27::reverse() {
  // Swapping the corners exchanges face 1 with 3 and face 2 with 4, while the bottom and top faces
  // keep their place. The offset 12 below skips the edge nodes in _e, and the cell centre at
  // _e[18] stays where it is.
  static const int faces[6] = {0, 3, 4, 1, 2, 5};
  FEDisplayHex::reverse();
  permute(_e, kEdgeReversal, 0, 12);
  permute(_e, faces, 12, 6);
}

void FEDisplayHex27::getNode(int num, double& u, double& v, double& w) const {
  if (num <= 7)
    FEDisplayHex::getNode(num, u, v, w);
  else
    FEDisplayElement::getNode(num, u, v, w);
}

}  // namespace kvMsh
