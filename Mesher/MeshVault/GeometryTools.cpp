#include "GeometryTools.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <tuple>
#include <type_traits>

#include "KMDataMeshNode.h"

namespace kvMsh {

const double GeometryTools::eps = 1e-10;
const std::vector<double> GeometryTools::e_xi = {-0.5773502691896258, 0.5773502691896258};
const std::vector<double> GeometryTools::e_w = {1.0, 1.0};

namespace {

constexpr double kP = 0.091576213509771;
constexpr double kQ = 0.816847572980459;
constexpr double kR = 0.445948490915965;
constexpr double kS = 0.10810301816807;
constexpr double kW1 = 0.054975871827661;
constexpr double kW2 = 0.1116907948390055;

struct Vec {
  double x = 0, y = 0, z = 0;
};
Vec operator+(const Vec& a, const Vec& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
Vec operator-(const Vec& a, const Vec& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
Vec operator*(double s, const Vec& a) { return {s * a.x, s * a.y, s * a.z}; }
Vec cross(const Vec& a, const Vec& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
double dot(const Vec& a, const Vec& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
double norm(const Vec& a) { return std::sqrt(dot(a, a)); }
std::vector<double> xyz(const Vec& a) { return {a.x, a.y, a.z}; }

Vec at(const KMDataMeshNode* n) { return {n->X(), n->Y(), n->Z()}; }
template <class... T>
auto pts(T... n) {
  return std::array<Vec, sizeof...(T)>{at(n)...};
}

// A centroid with its measure.
struct Part {
  Vec g;
  double m = 0;
};

// The nodes of an element, the first `corners` of them its corners, and the dimension of its
// measure.
struct Shape {
  const Vec* nodes;
  std::size_t count, corners;
  int dim;
};

// The centre of mass s / m of an element of measure m and first moment s. An element whose
// measure vanishes against its size (|m| <= eps L^dim, L the diagonal of its nodes' box: flat,
// collapsed, or its nodes in one point) has no mass to weigh by, its parts' measures being 0
// or rounding noise of either sign: it lies at the mean of its corners.
Part centreOfMass(double m, const Vec& s, const Shape& shape) {
  Vec lo = shape.nodes[0], hi = shape.nodes[0];
  for (std::size_t i = 1; i < shape.count; ++i) {
    const Vec& p = shape.nodes[i];
    lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
    hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
  }
  const double size = std::pow(norm(hi - lo), shape.dim);
  if (std::fabs(m) > GeometryTools::eps * size) return {(1.0 / m) * s, m};
  Vec c;
  for (std::size_t i = 0; i < shape.corners; ++i) c = c + shape.nodes[i];
  return {(1.0 / double(shape.corners)) * c, m};
}

// The weighted mean of the parts of an element.
Part weighted(std::initializer_list<Part> parts, const Shape& shape) {
  double m = 0;
  Vec s;
  for (const Part& p : parts) {
    s = s + p.m * p.g;
    m += p.m;
  }
  return centreOfMass(m, s, shape);
}
template <std::size_t N>
Shape shapeOf(const std::array<Vec, N>& nodes, std::size_t corners, int dim) {
  return {nodes.data(), N, corners, dim};
}

// Straight when every middle node is within eps of its edge's midpoint in each coordinate,
// eps taken in lengths of that edge: tiny elements are told straight or curved as unit ones
// are.
bool straight(const Vec* p, std::initializer_list<std::array<int, 3>> mids) {
  for (const auto& [a, b, m] : mids) {
    const Vec d = 0.5 * (p[a] + p[b]) - p[m];
    const double tol = GeometryTools::eps * norm(p[b] - p[a]);
    auto near = [tol](double x) { return std::fabs(x) < tol || x == 0.0; };
    if (!(near(d.x) && near(d.y) && near(d.z))) return false;
  }
  return true;
}

// The corners followed by the midpoints of the given edges: a linear element as its
// quadratic form with straight edges.
template <std::size_t N, std::size_t M>
std::array<Vec, N + M> withMiddles(const std::array<Vec, N>& P,
                                   const std::array<std::array<int, 2>, M>& edges) {
  std::array<Vec, N + M> q;
  for (std::size_t i = 0; i < N; ++i) q[i] = P[i];
  for (std::size_t k = 0; k < M; ++k) q[N + k] = 0.5 * (P[edges[k][0]] + P[edges[k][1]]);
  return q;
}

// The 8-node serendipity quadrangle's value at its centre.
Vec quadCentre(const Vec& c1, const Vec& c2, const Vec& c3, const Vec& c4, const Vec& m1,
               const Vec& m2, const Vec& m3, const Vec& m4) {
  return -0.25 * (c1 + c2 + c3 + c4) + 0.5 * (m1 + m2 + m3 + m4);
}

// ---- edges
Vec beamDX(const std::array<Vec, 3>& p, double xi) {
  return (xi - 0.5) * p[0] + (xi + 0.5) * p[1] + (-2.0 * xi) * p[2];
}
Vec beamX(const std::array<Vec, 3>& p, double xi) {
  return (0.5 * xi * (xi - 1)) * p[0] + (0.5 * xi * (xi + 1)) * p[1] + (1 - xi * xi) * p[2];
}
Part beamCG(const std::array<Vec, 3>& p) {
  if (straight(p.data(), {{0, 1, 2}})) return {0.5 * (p[0] + p[1]), norm(p[1] - p[0])};
  Part r;
  Vec s;
  for (std::size_t k = 0; k < GeometryTools::e_xi.size(); ++k) {
    const double wj = GeometryTools::e_w[k] * norm(beamDX(p, GeometryTools::e_xi[k]));
    r.m += wj;
    s = s + wj * beamX(p, GeometryTools::e_xi[k]);
  }
  return centreOfMass(r.m, s, shapeOf(p, 2, 1));
}

// ---- triangles
double tri3Area(const Vec& a, const Vec& b, const Vec& c) {
  return 0.5 * norm(cross(b - a, c - a));
}
Part tri3CG(const Vec& a, const Vec& b, const Vec& c) {
  return {(1.0 / 3.0) * (a + b + c), tri3Area(a, b, c)};
}
Vec tri6X(const std::array<Vec, 6>& p, double xi, double eta) {
  const double l = 1.0 - xi - eta;
  const double n[6] = {l * (2 * l - 1), xi * (2 * xi - 1), eta * (2 * eta - 1),
                       4 * xi * l,      4 * xi * eta,      4 * eta * l};
  Vec r;
  for (int i = 0; i < 6; ++i) r = r + n[i] * p[std::size_t(i)];
  return r;
}
double tri6J(const std::array<Vec, 6>& p, double xi, double eta) {
  const double l = 1.0 - xi - eta;
  const double dxi[6] = {-(4 * l - 1), 4 * xi - 1, 0.0, 4 * l - 4 * xi, 4 * eta, -4 * eta};
  const double deta[6] = {-(4 * l - 1), 0.0, 4 * eta - 1, -4 * xi, 4 * xi, 4 * l - 4 * eta};
  Vec gx, ge;
  for (int i = 0; i < 6; ++i) {
    gx = gx + dxi[i] * p[std::size_t(i)];
    ge = ge + deta[i] * p[std::size_t(i)];
  }
  return norm(cross(gx, ge));
}
double tri6Area(const std::array<Vec, 6>& p) {
  double a = 0.0;
  for (std::size_t k = 0; k < GeometryTools::t_w.size(); ++k)
    a += GeometryTools::t_w[k] * tri6J(p, GeometryTools::t_xi[k], GeometryTools::t_eta[k]);
  return a;
}
Part tri6CG(const std::array<Vec, 6>& p) {
  if (straight(p.data(), {{0, 1, 3}, {1, 2, 4}, {2, 0, 5}})) return tri3CG(p[0], p[1], p[2]);
  Part r;
  Vec s;
  for (std::size_t k = 0; k < GeometryTools::t_w.size(); ++k) {
    const double xi = GeometryTools::t_xi[k], eta = GeometryTools::t_eta[k];
    const double wj = GeometryTools::t_w[k] * tri6J(p, xi, eta);
    r.m += wj;
    s = s + wj * tri6X(p, xi, eta);
  }
  return centreOfMass(r.m, s, shapeOf(p, 3, 2));
}

// Whether a quadrangle is split along its diagonal P1-P3. Not when the two halves face
// opposite ways: the face is concave at P2 or P4 and that diagonal lies outside it, so the
// halves' areas would add up to more than the face; P2-P4 then lies inside. A face that folds
// over both diagonals (a bow tie) keeps P1-P3.
bool splitAlong13(const Vec& a, const Vec& b, const Vec& c, const Vec& d) {
  if (!(dot(cross(b - a, c - a), cross(c - a, d - a)) < 0.0)) return true;
  return dot(cross(c - b, d - b), cross(d - b, a - b)) < 0.0;
}

// Whether the four corners lie in one plane, to a tolerance in the size of the face.
bool cornersInPlane(const Vec* p) {
  const double size = std::max(norm(p[2] - p[0]), norm(p[3] - p[1]));
  const double lift = std::fabs(dot(p[3] - p[0], cross(p[1] - p[0], p[2] - p[0])));
  return lift <= GeometryTools::eps * size * size * size;
}
// Straight sides: the face is its corners' quadrangle, measured as the four-node one is.
// Measured over its map, a concave one would fold over its reflex corner, where the Jacobian
// norms count the fold twice (1.56 for a face of 1.5), also when rounding has lifted a corner
// out of the plane. A face with bent sides is the curved surface of its map.
bool straightSides(const std::array<Vec, 8>& p) {
  return straight(p.data(), {{0, 1, 4}, {1, 2, 5}, {2, 3, 6}, {3, 0, 7}});
}
// A warped four-node quadrangle is the bilinear surface of its map, which its eight-node form
// with straight sides follows; its two triangles on either diagonal would lie off it, the
// area too large and the centroid moved towards the corners of the chosen diagonal. Not when
// the halves on either diagonal face opposite ways (a concave or folded face, warped by no
// more than rounding perhaps): its map folds over itself, and the diagonal inside is taken.
bool bilinearSurface(const std::array<Vec, 4>& p) {
  const Vec &a = p[0], &b = p[1], &c = p[2], &d = p[3];
  return !cornersInPlane(p.data()) && dot(cross(b - a, c - a), cross(c - a, d - a)) > 0.0 &&
         dot(cross(c - b, d - b), cross(d - b, a - b)) > 0.0;
}
std::array<Vec, 8> quad8Of(const std::array<Vec, 4>& p) {
  return withMiddles<4, 4>(p, {{{0, 1}, {1, 2}, {2, 3}, {3, 0}}});
}

// The eight-node quadrangle's serendipity map on [-1, 1]^2: corners (-1, -1), (1, -1), (1, 1),
// (-1, 1), then the middles of their sides.
void quad8Functions(double xi, double eta, double (&n)[8], double (&d)[2][8]) {
  static const int corner[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
  static const int middle[4][2] = {{0, -1}, {1, 0}, {0, 1}, {-1, 0}};
  for (int i = 0; i < 4; ++i) {
    const double a = corner[i][0], b = corner[i][1];
    n[i] = 0.25 * (1 + xi * a) * (1 + eta * b) * (xi * a + eta * b - 1);
    d[0][i] = 0.25 * a * (1 + eta * b) * (2 * xi * a + eta * b);
    d[1][i] = 0.25 * b * (1 + xi * a) * (xi * a + 2 * eta * b);
    const double c = middle[i][0], e = middle[i][1];
    if (c == 0) {
      n[4 + i] = 0.5 * (1 - xi * xi) * (1 + eta * e);
      d[0][4 + i] = -xi * (1 + eta * e);
      d[1][4 + i] = 0.5 * (1 - xi * xi) * e;
    } else {
      n[4 + i] = 0.5 * (1 + xi * c) * (1 - eta * eta);
      d[0][4 + i] = 0.5 * c * (1 - eta * eta);
      d[1][4 + i] = -eta * (1 + xi * c);
    }
  }
}
// The area and centroid of an eight-node quadrangle's curved surface, by the eight-point
// Gauss rule in each direction over its own map. The Jacobian norm is no polynomial: no rule
// is exact, but this one follows the surface to rounding for the faces a mesh holds. Split
// into two six-node triangles along a diagonal, which do not follow a surface with bent
// sides, the area hung on the corner the numbering starts from (1.7834 or 1.8076).
constexpr double kG8[8] = {-0.9602898564975363, -0.7966664774136267, -0.5255324099163290,
                           -0.1834346424956498, 0.1834346424956498,  0.5255324099163290,
                           0.7966664774136267,  0.9602898564975363};
constexpr double kW8[8] = {0.1012285362903763, 0.2223810344533745, 0.3137066458778873,
                           0.3626837833783620, 0.3626837833783620, 0.3137066458778873,
                           0.2223810344533745, 0.1012285362903763};
Part quad8CG(const std::array<Vec, 8>& p) {
  double m = 0;
  Vec s;
  for (int a = 0; a < 8; ++a)
    for (int b = 0; b < 8; ++b) {
      double n[8], d[2][8];
      quad8Functions(kG8[a], kG8[b], n, d);
      Vec x, du, dv;
      for (std::size_t i = 0; i < 8; ++i) {
        x = x + n[i] * p[i];
        du = du + d[0][i] * p[i];
        dv = dv + d[1][i] * p[i];
      }
      const double wj = kW8[a] * kW8[b] * norm(cross(du, dv));
      m += wj;
      s = s + wj * x;
    }
  return centreOfMass(m, s, shapeOf(p, 4, 2));
}
double quad8Area(const std::array<Vec, 8>& p) { return quad8CG(p).m; }

// ---- tetrahedra
double tet4(const Vec& a, const Vec& b, const Vec& c, const Vec& d) {
  return dot(b - a, cross(c - a, d - a)) / 6.0;
}
Part tet4CG(const Vec& a, const Vec& b, const Vec& c, const Vec& d) {
  return {0.25 * (a + b + c + d), tet4(a, b, c, d)};
}
typedef std::array<Vec, 10> Tet10;
Vec tet10X(const Tet10& p, double xi, double eta, double zeta) {
  const double l = 1.0 - xi - eta - zeta;
  const double n[10] = {l * (2 * l - 1), xi * (2 * xi - 1),     eta * (2 * eta - 1),
                        zeta * (2 * zeta - 1), 4 * xi * l,      4 * xi * eta,
                        4 * eta * l,     4 * l * zeta,          4 * xi * zeta,
                        4 * eta * zeta};
  Vec r;
  for (int i = 0; i < 10; ++i) r = r + n[i] * p[std::size_t(i)];
  return r;
}
double tet10J(const Tet10& p, double xi, double eta, double zeta) {
  const double l = 1.0 - xi - eta - zeta;
  const double d1 = -(4 * l - 1);
  const double dxi[10] = {d1, 4 * xi - 1, 0, 0, 4 * (l - xi), 4 * eta, -4 * eta, -4 * zeta,
                          4 * zeta, 0};
  const double deta[10] = {d1, 0, 4 * eta - 1, 0, -4 * xi, 4 * xi, 4 * (l - eta), -4 * zeta,
                           0, 4 * zeta};
  const double dzeta[10] = {d1, 0, 0, 4 * zeta - 1, -4 * xi, 0, -4 * eta, 4 * (l - zeta),
                            4 * xi, 4 * eta};
  Vec gx, ge, gz;
  for (int i = 0; i < 10; ++i) {
    gx = gx + dxi[i] * p[std::size_t(i)];
    ge = ge + deta[i] * p[std::size_t(i)];
    gz = gz + dzeta[i] * p[std::size_t(i)];
  }
  return dot(gx, cross(ge, gz));
}
bool tet10Straight(const Tet10& p) {
  return straight(p.data(), {{0, 1, 4}, {1, 2, 5}, {2, 0, 6}, {0, 3, 7}, {1, 3, 8}, {2, 3, 9}});
}
double tet10Volume(const Tet10& p) {
  if (tet10Straight(p)) return tet4(p[0], p[1], p[2], p[3]);
  double v = 0.0;
  for (std::size_t k = 0; k < GeometryTools::te_w.size(); ++k)
    v += GeometryTools::te_w[k] *
         tet10J(p, GeometryTools::te_xi[k], GeometryTools::te_eta[k], GeometryTools::te_zeta[k]);
  return v;
}
Part tet10CG(const Tet10& p) {
  if (tet10Straight(p)) return tet4CG(p[0], p[1], p[2], p[3]);
  Part r;
  Vec s;
  for (std::size_t k = 0; k < GeometryTools::te_w.size(); ++k) {
    const double xi = GeometryTools::te_xi[k], eta = GeometryTools::te_eta[k],
                 zeta = GeometryTools::te_zeta[k];
    const double wj = GeometryTools::te_w[k] * tet10J(p, xi, eta, zeta);
    r.m += wj;
    s = s + wj * tet10X(p, xi, eta, zeta);
  }
  return centreOfMass(r.m, s, shapeOf(p, 4, 3));
}

// ---- pyramids, wedges and hexahedra. P is 0-based here: P[0] is the first node.
typedef std::array<Vec, 13> Pyr13;
typedef std::array<Vec, 15> Wedge15;
typedef std::array<Vec, 20> Hex20;

std::array<Vec, 3> wedge15Centres(const Wedge15& P) {
  return {quadCentre(P[0], P[1], P[4], P[3], P[6], P[13], P[9], P[12]),
          quadCentre(P[1], P[2], P[5], P[4], P[7], P[14], P[10], P[13]),
          quadCentre(P[2], P[0], P[3], P[5], P[8], P[12], P[11], P[14])};
}
std::array<Vec, 2> hex20Centres(const Hex20& P) {
  return {quadCentre(P[0], P[1], P[2], P[3], P[8], P[9], P[10], P[11]),
          quadCentre(P[4], P[5], P[6], P[7], P[12], P[13], P[14], P[15])};
}

// The 20-node hexahedron and the 15-node wedge are measured over their own serendipity maps.
// The determinant of either map is a polynomial of degree at most 5 in each reference
// coordinate (of total degree at most 4 over the wedge's triangle), its product with a
// coordinate of degree 7 (6): the four-point Gauss rule in each direction, the triangle
// collapsed onto a square, integrates both exactly. Split into tetrahedra of 10 nodes, the
// curved faces would be followed only by the halves' quadratic triangles, the measure would
// hang on the node the numbering starts from (by a part in two hundred for a hexahedron, in
// forty for a wedge, their middle nodes a third of a cell off their edges), and neighbours
// sharing a face would not add up.
constexpr double kG4[4] = {-0.8611363115940526, -0.3399810435848563, 0.3399810435848563,
                           0.8611363115940526};
constexpr double kW4[4] = {0.3478548451374538, 0.6521451548625461, 0.6521451548625461,
                           0.3478548451374538};

// Position and Jacobian determinant of a map of N nodes at one point, from the shape functions
// and their derivatives there.
template <std::size_t N>
void mapAt(const std::array<Vec, N>& P, const double (&n)[N], const double (&d)[3][N], Vec& x,
           double& det) {
  Vec g[3];
  x = Vec();
  for (std::size_t i = 0; i < N; ++i) {
    x = x + n[i] * P[i];
    for (int k = 0; k < 3; ++k) g[k] = g[k] + d[k][i] * P[i];
  }
  det = dot(g[0], cross(g[1], g[2]));
}

// Node places of the 20-node hexahedron on [-1, 1]^3, in the element's order.
constexpr int kHexCorner[8][3] = {{-1, -1, -1}, {1, -1, -1}, {1, 1, -1}, {-1, 1, -1},
                                  {-1, -1, 1},  {1, -1, 1},  {1, 1, 1},  {-1, 1, 1}};
constexpr int kHexMiddle[12][3] = {{0, -1, -1}, {1, 0, -1}, {0, 1, -1}, {-1, 0, -1},
                                   {0, -1, 1},  {1, 0, 1},  {0, 1, 1},  {-1, 0, 1},
                                   {-1, -1, 0}, {1, -1, 0}, {1, 1, 0},  {-1, 1, 0}};

void hex20Functions(const double q[3], double (&n)[20], double (&d)[3][20]) {
  for (int i = 0; i < 8; ++i) {
    double f[3];
    for (int k = 0; k < 3; ++k) f[k] = 1 + q[k] * kHexCorner[i][k];
    const double s = q[0] * kHexCorner[i][0] + q[1] * kHexCorner[i][1] + q[2] * kHexCorner[i][2] - 2;
    n[i] = 0.125 * f[0] * f[1] * f[2] * s;
    for (int j = 0; j < 3; ++j) {
      const double others = f[(j + 1) % 3] * f[(j + 2) % 3];
      d[j][i] = 0.125 * kHexCorner[i][j] * others * (s + f[j]);
    }
  }
  for (int i = 0; i < 12; ++i) {
    double f[3], df[3];
    for (int k = 0; k < 3; ++k) {
      const int c = kHexMiddle[i][k];
      f[k] = c == 0 ? 1 - q[k] * q[k] : 1 + q[k] * c;
      df[k] = c == 0 ? -2 * q[k] : c;
    }
    n[8 + i] = 0.25 * f[0] * f[1] * f[2];
    for (int j = 0; j < 3; ++j) d[j][8 + i] = 0.25 * df[j] * f[(j + 1) % 3] * f[(j + 2) % 3];
  }
}

// The 15-node wedge on the triangle (xi, eta) times [-1, 1] in zeta, with t = (1 - xi - eta,
// xi, eta) the triangle's functions.
void wedge15Functions(const double q[3], double (&n)[15], double (&d)[3][15]) {
  const double t[3] = {1.0 - q[0] - q[1], q[0], q[1]};
  const double dt[2][3] = {{-1, 1, 0}, {-1, 0, 1}};  // along xi and eta
  const double z = q[2], mid = 1 - z * z;
  double dn[15][4];  // each function along t0, t1, t2 and zeta
  for (auto& r : dn)
    for (double& v : r) v = 0;
  for (int i = 0; i < 3; ++i) {
    const int j = (i + 1) % 3;
    for (int top = 0; top < 2; ++top) {
      const double side = top ? 1 + z : 1 - z, dside = top ? 1 : -1;
      const int c = i + 3 * top, e = 6 + i + 3 * top;
      n[c] = 0.5 * t[i] * (2 * t[i] - 1) * side - 0.5 * t[i] * mid;
      dn[c][i] = 0.5 * (4 * t[i] - 1) * side - 0.5 * mid;
      dn[c][3] = 0.5 * t[i] * (2 * t[i] - 1) * dside + t[i] * z;
      n[e] = 2 * t[i] * t[j] * side;
      dn[e][i] = 2 * t[j] * side;
      dn[e][j] = 2 * t[i] * side;
      dn[e][3] = 2 * t[i] * t[j] * dside;
    }
    n[12 + i] = t[i] * mid;
    dn[12 + i][i] = mid;
    dn[12 + i][3] = -2 * t[i] * z;
  }
  for (int a = 0; a < 15; ++a) {
    for (int k = 0; k < 2; ++k)
      d[k][a] = dn[a][0] * dt[k][0] + dn[a][1] * dt[k][1] + dn[a][2] * dt[k][2];
    d[2][a] = dn[a][3];
  }
}

// The measure and first moment of a map over the four-point rule: on [-1, 1]^3 for the
// hexahedron, on the triangle collapsed from the unit square (xi = u, eta = v (1 - u)) times
// [-1, 1] for the wedge.
template <std::size_t N, class F>
Part integrate(const std::array<Vec, N>& P, bool triangle, F functions, const Shape& shape) {
  double m = 0;
  Vec s;
  for (int a = 0; a < 4; ++a)
    for (int b = 0; b < 4; ++b)
      for (int c = 0; c < 4; ++c) {
        double q[3] = {kG4[a], kG4[b], kG4[c]};
        double w = kW4[a] * kW4[b] * kW4[c];
        if (triangle) {
          const double u = 0.5 * (1 + kG4[a]), v = 0.5 * (1 + kG4[b]);
          q[0] = u;
          q[1] = v * (1 - u);
          w *= 0.25 * (1 - u);
        }
        double n[N], d[3][N];
        functions(q, n, d);
        Vec x;
        double det;
        mapAt(P, n, d, x, det);
        m += w * det;
        s = s + (w * det) * x;
      }
  return centreOfMass(m, s, shape);
}

Part wedge15CG(const Wedge15& P) {
  return integrate(P, true, wedge15Functions, shapeOf(P, 6, 3));
}
double wedge15Volume(const Wedge15& P) { return wedge15CG(P).m; }

// A linear cell as its quadratic form with every middle node at its edge's midpoint. Its
// faces of four corners are then the bilinear patches of the cell's map, warped ones
// included, which the quadratic maps and the pyramid's quadratic base follow exactly; split
// straight into tetrahedra, a warped face would be taken along one of its diagonals, and the
// measure would hang on the node the numbering starts from.
Pyr13 pyr13Of(const std::array<Vec, 5>& P) {
  return withMiddles<5, 8>(P, {{{0, 1}, {1, 2}, {2, 3}, {3, 0}, {0, 4}, {1, 4}, {2, 4}, {3, 4}}});
}
Wedge15 wedge15Of(const std::array<Vec, 6>& P) {
  return withMiddles<6, 9>(
      P, {{{0, 1}, {1, 2}, {2, 0}, {3, 4}, {4, 5}, {5, 3}, {0, 3}, {1, 4}, {2, 5}}});
}
Hex20 hex20Of(const std::array<Vec, 8>& P) {
  return withMiddles<8, 12>(P, {{{0, 1}, {1, 2}, {2, 3}, {3, 0}, {4, 5}, {5, 6}, {6, 7}, {7, 4},
                                 {0, 4}, {1, 5}, {2, 6}, {3, 7}}});
}

// The pyramid of 13 nodes is measured by the surface it encloses: its base the 8-node
// quadrangle of its corners and base middle nodes, as the quadratic hexahedron or pyramid
// beside it has that face, and its sides the 6-node triangles. By the divergence theorem its
// signed volume is a third of the flux of x - o through these faces, and its first moment
// about o half the flux of the squares of the coordinates of x - o (o the corners' mean, so
// that the products stay of the element's size wherever it lies). The integrands are of
// degree 7 in each coordinate of the base, of degree 6 over a side: the four-point rule, the
// sides collapsed onto the square, integrates them exactly. Split into two 10-node
// tetrahedra along a diagonal of its base, whose quadratic triangles do not follow a curved
// base, the measure hung on the corner its numbering starts from.
void tri6Functions(double xi, double eta, double (&n)[6], double (&d)[2][6]) {
  const double l = 1.0 - xi - eta;
  const double v[6] = {l * (2 * l - 1), xi * (2 * xi - 1), eta * (2 * eta - 1),
                       4 * xi * l,      4 * xi * eta,      4 * eta * l};
  const double dx[6] = {-(4 * l - 1), 4 * xi - 1, 0.0, 4 * (l - xi), 4 * eta, -4 * eta};
  const double de[6] = {-(4 * l - 1), 0.0, 4 * eta - 1, -4 * xi, 4 * xi, 4 * (l - eta)};
  for (int i = 0; i < 6; ++i) n[i] = v[i], d[0][i] = dx[i], d[1][i] = de[i];
}

Part pyr13CG(const Pyr13& P) {
  Vec o;
  for (int i = 0; i < 5; ++i) o = o + P[std::size_t(i)];
  o = 0.2 * o;
  double m = 0;
  Vec s;
  // One face's flux: its nodes (from o) and the functions of its map at each point.
  auto flux = [&](const auto& nodes, bool triangle, auto functions) {
    constexpr std::size_t N = std::tuple_size<std::decay_t<decltype(nodes)>>::value;
    for (int a = 0; a < 4; ++a)
      for (int b = 0; b < 4; ++b) {
        double xi = kG4[a], eta = kG4[b], w = kW4[a] * kW4[b];
        if (triangle) {
          xi = 0.5 * (1 + kG4[a]);
          eta = 0.5 * (1 + kG4[b]) * (1 - xi);
          w *= 0.25 * (1 - xi);
        }
        double n[N], d[2][N];
        functions(xi, eta, n, d);
        Vec x, du, dv;
        for (std::size_t i = 0; i < N; ++i) {
          x = x + n[i] * nodes[i];
          du = du + d[0][i] * nodes[i];
          dv = dv + d[1][i] * nodes[i];
        }
        const Vec normal = cross(du, dv);
        m += w * dot(x, normal) / 3.0;
        s = s + Vec{0.5 * w * x.x * x.x * normal.x, 0.5 * w * x.y * x.y * normal.y,
                    0.5 * w * x.z * x.z * normal.z};
      }
  };
  auto from = [&o](const Vec& p) { return p - o; };
  // The base looks away from the apex: its corners the other way round.
  const std::array<Vec, 8> base = {from(P[0]), from(P[3]), from(P[2]), from(P[1]),
                                   from(P[8]), from(P[7]), from(P[6]), from(P[5])};
  flux(base, false, quad8Functions);
  for (std::size_t i = 0; i < 4; ++i) {
    const std::size_t j = (i + 1) % 4;
    const std::array<Vec, 6> side = {from(P[i]),     from(P[j]),     from(P[4]),
                                     from(P[5 + i]), from(P[9 + j]), from(P[9 + i])};
    flux(side, true, tri6Functions);
  }
  return centreOfMass(m, s + m * o, shapeOf(P, 5, 3));
}
double pyr13Volume(const Pyr13& P) { return pyr13CG(P).m; }
Part hex20CG(const Hex20& P) {
  return integrate(P, false, hex20Functions, shapeOf(P, 8, 3));
}
double hex20Volume(const Hex20& P) { return hex20CG(P).m; }

KMDataMeshNode* newNode(const Vec& p) { return new KMDataMeshNode(p.x, p.y, p.z); }

}  // namespace

const std::vector<double> GeometryTools::t_xi = {kP, kQ, kP, kR, kS, kR};
const std::vector<double> GeometryTools::t_eta = {kP, kP, kQ, kR, kR, kS};
const std::vector<double> GeometryTools::t_w = {kW1, kW1, kW1, kW2, kW2, kW2};

// ---- lengths and areas

double GeometryTools::BeamLength(N a, N b) { return norm(at(b) - at(a)); }

double GeometryTools::BeamLength(N a, N b, N m) {
  const auto p = pts(a, b, m);
  double length = 0.0;
  for (std::size_t k = 0; k < e_xi.size(); ++k) length += e_w[k] * norm(beamDX(p, e_xi[k]));
  return length;
}

double GeometryTools::TriangleArea(N a, N b, N c) { return tri3Area(at(a), at(b), at(c)); }

double GeometryTools::TriangleArea(N c0, N c1, N c2, N m01, N m12, N m20) {
  return tri6Area(pts(c0, c1, c2, m01, m12, m20));
}

double GeometryTools::RectangleArea(N a, N b, N c, N d) {
  const auto P = pts(a, b, c, d);
  if (bilinearSurface(P)) return quad8Area(quad8Of(P));
  if (!splitAlong13(at(a), at(b), at(c), at(d))) return TriangleArea(b, c, d) + TriangleArea(b, d, a);
  return TriangleArea(a, b, c) + TriangleArea(a, c, d);
}

double GeometryTools::RectangleArea(N c0, N c1, N c2, N c3, N m01, N m12, N m23, N m30) {
  const auto P = pts(c0, c1, c2, c3, m01, m12, m23, m30);
  if (straightSides(P)) return RectangleArea(c0, c1, c2, c3);
  return quad8Area(P);
}

// ---- volumes

double GeometryTools::TetrahedronVolume(N p1, N p2, N p3, N p4) {
  return tet4(at(p1), at(p2), at(p3), at(p4));
}

double GeometryTools::TetrahedronVolume(N p1, N p2, N p3, N p4, N p5, N p6, N p7, N p8, N p9,
                                        N p10) {
  return tet10Volume(pts(p1, p2, p3, p4, p5, p6, p7, p8, p9, p10));
}

double GeometryTools::PyramidVolume(N p1, N p2, N p3, N p4, N p5) {
  return pyr13Volume(pyr13Of(pts(p1, p2, p3, p4, p5)));
}

double GeometryTools::PyramidVolume(N p1, N p2, N p3, N p4, N p5, N p6, N p7, N p8, N p9, N p10,
                                    N p11, N p12, N p13) {
  return pyr13Volume(pts(p1, p2, p3, p4, p5, p6, p7, p8, p9, p10, p11, p12, p13));
}

double GeometryTools::WedgeVolume(N p1, N p2, N p3, N p4, N p5, N p6) {
  return wedge15Volume(wedge15Of(pts(p1, p2, p3, p4, p5, p6)));
}

double GeometryTools::WedgeVolume(N p1, N p2, N p3, N p4, N p5, N p6, N p7, N p8, N p9, N p10,
                                  N p11, N p12, N p13, N p14, N p15) {
  return wedge15Volume(pts(p1, p2, p3, p4, p5, p6, p7, p8, p9, p10, p11, p12, p13, p14, p15));
}

double GeometryTools::HexahedronVolume(N p1, N p2, N p3, N p4, N p5, N p6, N p7, N p8) {
  return hex20Volume(hex20Of(pts(p1, p2, p3, p4, p5, p6, p7, p8)));
}

double GeometryTools::HexahedronVolume(N p1, N p2, N p3, N p4, N p5, N p6, N p7, N p8, N p9,
                                       N p10, N p11, N p12, N p13, N p14, N p15, N p16, N p17,
                                       N p18, N p19, N p20) {
  return hex20Volume(pts(p1, p2, p3, p4, p5, p6, p7, p8, p9, p10, p11, p12, p13, p14, p15, p16,
                         p17, p18, p19, p20));
}

// ---- centroids

namespace {
std::vector<double> out(const Part& p, double& measure) {
  measure = p.m;
  return xyz(p.g);
}
}  // namespace

std::vector<double> GeometryTools::BeamCG(N p1, N p2, double& length) {
  const Vec a = at(p1), b = at(p2);
  return out({0.5 * (a + b), norm(b - a)}, length);
}

std::vector<double> GeometryTools::BeamCG(N p1, N p2, N p3, double& length) {
  return out(beamCG(pts(p1, p2, p3)), length);
}

std::vector<double> GeometryTools::TriangleCG(N p1, N p2, N p3, double& area) {
  return out(tri3CG(at(p1), at(p2), at(p3)), area);
}

std::vector<double> GeometryTools::TriangleCG(N p1, N p2, N p3, N p4, N p5, N p6, double& area) {
  return out(tri6CG(pts(p1, p2, p3, p4, p5, p6)), area);
}

std::vector<double> GeometryTools::QuadrilateralCG(N p1, N p2, N p3, N p4, double& area) {
  const auto P = pts(p1, p2, p3, p4);
  if (bilinearSurface(P)) return out(quad8CG(quad8Of(P)), area);
  if (!splitAlong13(P[0], P[1], P[2], P[3]))
    return out(weighted({tri3CG(P[1], P[2], P[3]), tri3CG(P[1], P[3], P[0])}, shapeOf(P, 4, 2)),
               area);
  return out(weighted({tri3CG(P[0], P[1], P[2]), tri3CG(P[0], P[2], P[3])}, shapeOf(P, 4, 2)),
             area);
}

std::vector<double> GeometryTools::QuadrilateralCG(N p1, N p2, N p3, N p4, N p5, N p6, N p7,
                                                   N p8, double& area) {
  const auto P = pts(p1, p2, p3, p4, p5, p6, p7, p8);
  if (straightSides(P)) return QuadrilateralCG(p1, p2, p3, p4, area);
  return out(quad8CG(P), area);
}

std::vector<double> GeometryTools::TetrahedronCG(N p1, N p2, N p3, N p4, double& volume) {
  return out(tet4CG(at(p1), at(p2), at(p3), at(p4)), volume);
}

std::vector<double> GeometryTools::TetrahedronCG(N p1, N p2, N p3, N p4, N p5, N p6, N p7, N p8,
                                                 N p9, N p10, double& volume) {
  return out(tet10CG(pts(p1, p2, p3, p4, p5, p6, p7, p8, p9, p10)), volume);
}

std::vector<double> GeometryTools::PyramidCG(N p1, N p2, N p3, N p4, N p5, double& volume) {
  return out(pyr13CG(pyr13Of(pts(p1, p2, p3, p4, p5))), volume);
}

std::vector<double> GeometryTools::PyramidCG(N p1, N p2, N p3, N p4, N p5, N p6, N p7, N p8,
                                             N p9, N p10, N p11, N p12, N p13, double& volume) {
  return out(pyr13CG(pts(p1, p2, p3, p4, p5, p6, p7, p8, p9, p10, p11, p12, p13)), volume);
}

std::vector<double> GeometryTools::WedgeCG(N p1, N p2, N p3, N p4, N p5, N p6, double& volume) {
  return out(wedge15CG(wedge15Of(pts(p1, p2, p3, p4, p5, p6))), volume);
}

std::vector<double> GeometryTools::WedgeCG(N p1, N p2, N p3, N p4, N p5, N p6, N p7, N p8, N p9,
                                           N p10, N p11, N p12, N p13, N p14, N p15,
                                           double& volume) {
  return out(wedge15CG(pts(p1, p2, p3, p4, p5, p6, p7, p8, p9, p10, p11, p12, p13, p14, p15)),
             volume);
}

std::vector<double> GeometryTools::HexahedronCG(N p1, N p2, N p3, N p4, N p5, N p6, N p7, N p8,
                                                double& volume) {
  return out(hex20CG(hex20Of(pts(p1, p2, p3, p4, p5, p6, p7, p8))), volume);
}

std::vector<double> GeometryTools::HexahedronCG(N p1, N p2, N p3, N p4, N p5, N p6, N p7, N p8,
                                                N p9, N p10, N p11, N p12, N p13, N p14, N p15,
                                                N p16, N p17, N p18, N p19, N p20,
                                                double& volume) {
  return out(hex20CG(pts(p1, p2, p3, p4, p5, p6, p7, p8, p9, p10, p11, p12, p13, p14, p15, p16,
                         p17, p18, p19, p20)),
             volume);
}

// ---- Jacobians

double GeometryTools::BeamJNorm(N p1, N p2, N p3, double xi) {
  return norm(beamDX(pts(p1, p2, p3), xi));
}

double GeometryTools::TriangleJNorm(N p1, N p2, N p3, N p4, N p5, N p6, double xi, double eta) {
  return tri6J(pts(p1, p2, p3, p4, p5, p6), xi, eta);
}

double GeometryTools::TetrahedronJNorm(N p1, N p2, N p3, N p4, N p5, N p6, N p7, N p8, N p9,
                                       N p10, double xi, double eta, double zeta) {
  return tet10J(pts(p1, p2, p3, p4, p5, p6, p7, p8, p9, p10), xi, eta, zeta);
}

// ---- interpolation

double GeometryTools::QuadMidPoint(double c1, double c2, double c3, double c4, double m1,
                                   double m2, double m3, double m4) {
  return -0.25 * (c1 + c2 + c3 + c4) + 0.5 * (m1 + m2 + m3 + m4);
}

double GeometryTools::InterpolateInBeam(double y1, double y2, double y3, double xi) {
  return 0.5 * xi * (xi - 1) * y1 + 0.5 * xi * (xi + 1) * y2 + (1 - xi * xi) * y3;
}

double GeometryTools::InterpolateInTriangle(double y1, double y2, double y3, double y4,
                                            double y5, double y6, double xi, double eta) {
  const double l = 1.0 - xi - eta;
  return l * (2 * l - 1) * y1 + xi * (2 * xi - 1) * y2 + eta * (2 * eta - 1) * y3 +
         4 * xi * l * y4 + 4 * xi * eta * y5 + 4 * eta * l * y6;
}

double GeometryTools::InterpolateInQuad(double y1, double y2, double y3, double y4, double y5,
                                        double y6, double y7, double y8, double xi, double eta) {
  const double cx[4] = {-1, 1, 1, -1}, cy[4] = {-1, -1, 1, 1};
  const double yc[4] = {y1, y2, y3, y4};
  double r = 0.0;
  for (int i = 0; i < 4; ++i)
    r += 0.25 * (1 + xi * cx[i]) * (1 + eta * cy[i]) * (xi * cx[i] + eta * cy[i] - 1) * yc[i];
  r += 0.5 * (1 - xi * xi) * (1 - eta) * y5 + 0.5 * (1 + xi) * (1 - eta * eta) * y6 +
       0.5 * (1 - xi * xi) * (1 + eta) * y7 + 0.5 * (1 - xi) * (1 - eta * eta) * y8;
  return r;
}

double GeometryTools::InterpolateInTetrahedron(const double y[10], double xi, double eta,
                                               double zeta) {
  const double l = 1.0 - xi - eta - zeta;
  const double n[10] = {l * (2 * l - 1), xi * (2 * xi - 1),     eta * (2 * eta - 1),
                        zeta * (2 * zeta - 1), 4 * xi * l,      4 * xi * eta,
                        4 * eta * l,     4 * l * zeta,          4 * xi * zeta,
                        4 * eta * zeta};
  double r = 0.0;
  for (int i = 0; i < 10; ++i) r += n[i] * y[i];
  return r;
}

double GeometryTools::InterpolateInWedge(const double y[15], double xi, double eta, double zeta) {
  const double t[3] = {1.0 - xi - eta, xi, eta};
  const double lo = 1 - zeta, hi = 1 + zeta, mid = 1 - zeta * zeta;
  double r = 0.0;
  for (int i = 0; i < 3; ++i) {
    r += (0.5 * t[i] * (2 * t[i] - 1) * lo - 0.5 * t[i] * mid) * y[i];
    r += (0.5 * t[i] * (2 * t[i] - 1) * hi - 0.5 * t[i] * mid) * y[i + 3];
    const double edge = 2 * t[i] * t[(i + 1) % 3];
    r += edge * lo * y[6 + i] + edge * hi * y[9 + i];
    r += t[i] * mid * y[12 + i];
  }
  return r;
}

double GeometryTools::InterpolateInHexahedron(const double y[20], double xi, double eta,
                                              double zeta) {
  static const int corner[8][3] = {{-1, -1, -1}, {1, -1, -1}, {1, 1, -1}, {-1, 1, -1},
                                   {-1, -1, 1},  {1, -1, 1},  {1, 1, 1},  {-1, 1, 1}};
  // Middle nodes in the element's order: bottom sides 1-2, 2-3, 3-4, 4-1, top sides, verticals.
  static const int middle[12][3] = {{0, -1, -1}, {1, 0, -1}, {0, 1, -1}, {-1, 0, -1},
                                    {0, -1, 1},  {1, 0, 1},  {0, 1, 1},  {-1, 0, 1},
                                    {-1, -1, 0}, {1, -1, 0}, {1, 1, 0},  {-1, 1, 0}};
  const double q[3] = {xi, eta, zeta};
  double r = 0.0;
  for (int i = 0; i < 8; ++i) {
    const double a = q[0] * corner[i][0], b = q[1] * corner[i][1], c = q[2] * corner[i][2];
    r += 0.125 * (1 + a) * (1 + b) * (1 + c) * (a + b + c - 2) * y[i];
  }
  for (int i = 0; i < 12; ++i) {
    double n = 0.25;
    for (int k = 0; k < 3; ++k)
      n *= middle[i][k] == 0 ? (1 - q[k] * q[k]) : (1 + q[k] * middle[i][k]);
    r += n * y[8 + i];
  }
  return r;
}

// ---- interpolated face centres

std::vector<KMDataMeshNode*> GeometryTools::GetInterpolatedMidNodeOnQuad(N p1, N p2, N p3, N p4,
                                                                         N p5, N p6, N p7,
                                                                         N p8) {
  const auto P = pts(p1, p2, p3, p4, p5, p6, p7, p8);
  return {newNode(quadCentre(P[0], P[1], P[2], P[3], P[4], P[5], P[6], P[7]))};
}

std::vector<KMDataMeshNode*> GeometryTools::GetInterpolatedMidNodesOnPyramid(
    N p1, N p2, N p3, N p4, N p5, N p6, N p7, N p8, N p9, N p10, N p11, N p12, N p13) {
  const auto P = pts(p1, p2, p3, p4, p5, p6, p7, p8, p9, p10, p11, p12, p13);
  return {newNode(quadCentre(P[0], P[1], P[2], P[3], P[5], P[6], P[7], P[8]))};
}

std::vector<KMDataMeshNode*> GeometryTools::GetInterpolatedMidNodesOnWedge(
    N p1, N p2, N p3, N p4, N p5, N p6, N p7, N p8, N p9, N p10, N p11, N p12, N p13, N p14,
    N p15) {
  const auto c = wedge15Centres(
      pts(p1, p2, p3, p4, p5, p6, p7, p8, p9, p10, p11, p12, p13, p14, p15));
  return {newNode(c[0]), newNode(c[1]), newNode(c[2])};
}

std::vector<KMDataMeshNode*> GeometryTools::GetInterpolatedMidNodesOnHexahedron(
    N p1, N p2, N p3, N p4, N p5, N p6, N p7, N p8, N p9, N p10, N p11, N p12, N p13, N p14,
    N p15, N p16, N p17, N p18, N p19, N p20) {
  const auto c = hex20Centres(pts(p1, p2, p3, p4, p5, p6, p7, p8, p9, p10, p11, p12, p13, p14,
                                  p15, p16, p17, p18, p19, p20));
  return {newNode(c[0]), newNode(c[1])};
}

}  // namespace kvMsh
