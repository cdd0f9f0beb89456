/*
 * Evaluates shape functions with their natural-coordinate gradients, nodal coordinates and
 * integration rules for solid elements and their faces. Each formula is written once over a number
 * that carries its own gradient: shape and face_shape seed the coordinates with unit derivatives,
 * run the formulas, then split the result into values and derivatives. The tens of a type code
 * pick the family and its last digit the order, so 341 and 342 share the tetrahedron code. Rules
 * are built once as function statics and returned by reference, while node_coords fills a
 * mutex-guarded cache. Node order ties it all together: shape functions, nodal coordinates and
 * face lists must number mid-nodes alike.
 */
#include "fstr_element.h"

#include <cmath>
#include <map>
#include <mutex>

namespace fstr {

namespace {

// A number with its three partial derivatives: the shape functions are written once and
// give their derivatives exactly.
struct D {
  double v = 0, d[3] = {0, 0, 0};
  D() = default;
  // Implicit on purpose of the arithmetic: a plain number becomes a constant, whose three
  // derivatives stay zero.
  D(double x) : v(x) {}
};
D operator+(D a, const D& b) {
  a.v += b.v;
  for (int i = 0; i < 3; ++i) a.d[i] += b.d[i];
  return a;
}
D operator-(D a, const D& b) {
  a.v -= b.v;
  for (int i = 0; i < 3; ++i) a.d[i] -= b.d[i];
  return a;
}
D operator*(const D& a, const D& b) {
  D r;
  r.v = a.v * b.v;
  // Product rule, taken with the unmodified operands. For x * x at x = 3, with derivative 1, this
  // gives value 9 and derivative 1 * 3 + 3 * 1 = 6.
  for (int i = 0; i < 3; ++i) r.d[i] = a.d[i] * b.v + a.v * b.d[i];
  return r;
}
D operator*(double s, D a) {
  a.v *= s;
  for (int i = 0; i < 3; ++i) a.d[i] *= s;
  return a;
}

// Tetrahedra: node 1 at the origin, 2 on r, 3 on s, 4 on t. Mid-nodes of 342: (2,3), (3,1),
// (1,2), (1,4), (2,4), (3,4).
void tet(int n, const D x[3], D* N) {
  // The four barycentric coordinates sum to 1 everywhere, and each is 1 at its own corner and 0 at
  // the other three.
  const D L[4] = {D(1.0) - x[0] - x[1] - x[2], x[0], x[1], x[2]};
  if (n == 4) {
    for (int i = 0; i < 4; ++i) N[i] = L[i];
    return;
  }
  // L(2L - 1) is 1 at the node's own corner and vanishes where L is 0 or 1/2, which covers all
  // other corners and mid-nodes.
  for (int i = 0; i < 4; ++i) N[i] = L[i] * (2.0 * L[i] - D(1.0));
  // Zero-based corner pairs. The list for 342 in node_coords has to keep the same order, or
  // functions and coordinates would belong to different nodes.
  static const int mid[6][2] = {{1, 2}, {2, 0}, {0, 1}, {0, 3}, {1, 3}, {2, 3}};
  for (int k = 0; k < 6; ++k) N[4 + k] = 4.0 * (L[mid[k][0]] * L[mid[k][1]]);
}

// Prisms: triangle (r, s) with corners 1, 2, 3 at t = -1 and 4, 5, 6 at t = +1. Mid-nodes of 352:
// (2,3), (3,1), (1,2), (5,6), (6,4), (4,5), (1,4), (2,5), (3,6).
void prism(int n, const D x[3], D* N) {
  const D L[3] = {D(1.0) - x[0] - x[1], x[0], x[1]};
  // Linear blends through the thickness: lo is 1 at t = -1 and 0 at t = +1, hi the reverse.
  const D lo = 0.5 * (D(1.0) - x[2]), hi = 0.5 * (D(1.0) + x[2]);
  if (n == 6) {
    for (int i = 0; i < 3; ++i) {
      N[i] = L[i] * lo;
      N[3 + i] = L[i] * hi;
    }
    return;
  }
  const D t = x[2];
  // The (1 - t^2) term cancels the corner function at the mid-node of the vertical edge: with L =
  // 1 and t = 0 the bracket is 1 * 1 - 1 = 0, while at t = -1 it is 2 and the function is 1.
  for (int i = 0; i < 3; ++i) {
    // Corners: 0.5 L (2L - 1)(1 -+ t) - 0.5 L (1 - t^2).
    N[i] = 0.5 * (L[i] * ((2.0 * L[i] - D(1.0)) * (D(1.0) - t) - (D(1.0) - t * t)));
    N[3 + i] = 0.5 * (L[i] * ((2.0 * L[i] - D(1.0)) * (D(1.0) + t) - (D(1.0) - t * t)));
  }
  static const int mid[3][2] = {{1, 2}, {2, 0}, {0, 1}};
  for (int k = 0; k < 3; ++k) {
    // At its own node both L are 1/2 and t = -1, so the value is 2 * 0.25 * 2 = 1.
    N[6 + k] = 2.0 * (L[mid[k][0]] * L[mid[k][1]] * (D(1.0) - t));
    N[9 + k] = 2.0 * (L[mid[k][0]] * L[mid[k][1]] * (D(1.0) + t));
  }
  for (int i = 0; i < 3; ++i) N[12 + i] = L[i] * (D(1.0) - t * t);
}

// Hexahedra: corners at (-1,-1,-1), (1,-1,-1), (1,1,-1), (-1,1,-1), then the same at t = +1.
// Mid-nodes of 362: (1,2), (2,3), (3,4), (4,1), (5,6), (6,7), (7,8), (8,5), (1,5), (2,6), (3,7), (4,8).
const double kHexCorner[8][3] = {{-1, -1, -1}, {1, -1, -1}, {1, 1, -1}, {-1, 1, -1},
                                 {-1, -1, 1},  {1, -1, 1},  {1, 1, 1},  {-1, 1, 1}};
// Zero-based corner pairs, used both for the mid-node functions in hex and for the mid-node
// coordinates in node_coords, so those two cannot drift apart.
const int kHexMid[12][2] = {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {4, 5}, {5, 6}, {6, 7}, {7, 4}, {0, 4}, {1, 5}, {2, 6}, {3, 7}};

void hex(int n, const D x[3], D* N) {
  if (n == 8) {
    // Each factor is 2 at the node's own corner, giving 0.125 * 8 = 1, and 0 wherever a coordinate
    // has the opposite sign.
    for (int i = 0; i < 8; ++i)
      N[i] = 0.125 * ((D(1.0) + kHexCorner[i][0] * x[0]) * (D(1.0) + kHexCorner[i][1] * x[1]) * (D(1.0) + kHexCorner[i][2] * x[2]));
    return;
  }
  for (int i = 0; i < 8; ++i) {
    const D a = D(1.0) + kHexCorner[i][0] * x[0], b = D(1.0) + kHexCorner[i][1] * x[1], c = D(1.0) + kHexCorner[i][2] * x[2];
    // The last factor is 3 - 2 = 1 at the own corner. At an adjoining mid-node one coordinate is
    // 0, so it becomes 1 + 1 - 2 = 0, and the corner function vanishes there.
    N[i] = 0.125 * (a * b * c * (kHexCorner[i][0] * x[0] + kHexCorner[i][1] * x[1] + kHexCorner[i][2] * x[2] - D(2.0)));
  }
  for (int k = 0; k < 12; ++k) {
    const double* p = kHexCorner[kHexMid[k][0]];
    const double* q = kHexCorner[kHexMid[k][1]];
    // The direction along which the edge runs has coordinate 0 at the mid-node.
    D f(0.25);
    // Along the edge the factor is a parabola that is zero at both ends; across it, each factor is
    // 2 on the edge. At the mid-node this gives 0.25 * 1 * 2 * 2 = 1.
    for (int j = 0; j < 3; ++j) {
      if (p[j] != q[j]) f = f * (D(1.0) - x[j] * x[j]);
      else f = f * (D(1.0) + p[j] * x[j]);
    }
    N[8 + k] = f;
  }
}

// Gauss-Legendre points on [-1, 1] in ascending order, with weights in `w` that sum to 2. `n` must
// be 1 to 4, since other values fall into the four-point case while the callers loop up to `n`.
std::vector<double> gaussPoints(int n, std::vector<double>& w) {
  switch (n) {
    case 1: w = {2.0}; return {0.0};
    case 2: w = {1.0, 1.0}; return {-1.0 / std::sqrt(3.0), 1.0 / std::sqrt(3.0)};
    case 3: w = {5.0 / 9, 8.0 / 9, 5.0 / 9}; return {-std::sqrt(0.6), 0.0, std::sqrt(0.6)};
    default: {
      // a is the inner pair, about 0.34, and carries the larger weight wa; b is the outer pair
      // with wb.
      const double a = std::sqrt(3.0 / 7 - 2.0 / 7 * std::sqrt(1.2)), b = std::sqrt(3.0 / 7 + 2.0 / 7 * std::sqrt(1.2));
      const double wa = (18 + std::sqrt(30.0)) / 36, wb = (18 - std::sqrt(30.0)) / 36;
      w = {wb, wa, wa, wb};
      return {-b, -a, a, b};
    }
  }
}

// Seven points on the unit triangle, exact for polynomials of degree 5 and symmetric under every
// permutation of the corners: a face's integral does not depend on the corner its nodes start at.
std::vector<GaussPoint> symmetricTri7() {
  // The weights sum to 1/2, the area of the unit triangle: 9/80 + 3 * 310/2400 = 0.1125 + 0.3875.
  const double r = std::sqrt(15.0);
  const double a = (6 - r) / 21, b = (6 + r) / 21;
  const double wa = (155 - r) / 2400, wb = (155 + r) / 2400;
  return {{{1.0 / 3, 1.0 / 3, 0}, 9.0 / 80}, {{a, a, 0}, wa}, {{1 - 2 * a, a, 0}, wa}, {{a, 1 - 2 * a, 0}, wa},
          {{b, b, 0}, wb},                   {{1 - 2 * b, b, 0}, wb}, {{b, 1 - 2 * b, 0}, wb}};
}

// Any count other than 3 yields the six-point rule. Weights sum to the triangle's area 1/2 in both
// cases.
std::vector<GaussPoint> triangleRule(int points) {
  if (points == 3) {
    const double a = 1.0 / 6, b = 2.0 / 3;
    return {{{a, a, 0}, 1.0 / 6}, {{b, a, 0}, 1.0 / 6}, {{a, b, 0}, 1.0 / 6}};
  }
  // Six points, degree 4.
  const double a1 = 0.445948490915965, w1 = 0.223381589678011 / 2;
  const double a2 = 0.091576213509771, w2 = 0.109951743655322 / 2;
  // Each group of three runs through the permutations of the barycentric triple (a, a, 1 - 2a), so
  // the points of a group share one weight.
  return {{{a1, a1, 0}, w1}, {{1 - 2 * a1, a1, 0}, w1}, {{a1, 1 - 2 * a1, 0}, w1},
          {{a2, a2, 0}, w2}, {{1 - 2 * a2, a2, 0}, w2}, {{a2, 1 - 2 * a2, 0}, w2}};
}

// Combines a triangle rule with `n` Gauss points along t, t running fastest. The weights then sum
// to 1/2 * 2 = 1, the volume of the natural prism.
std::vector<GaussPoint> product(const std::vector<GaussPoint>& plane, int n) {
  std::vector<double> w;
  const std::vector<double> g = gaussPoints(n, w);
  std::vector<GaussPoint> r;
  for (const GaussPoint& p : plane)
    for (int k = 0; k < n; ++k) r.push_back({{p.xi[0], p.xi[1], g[k]}, p.w * w[k]});
  return r;
}

// Gives n^3 points with the third coordinate running fastest; the weights sum to 8, the volume of
// the natural cube.
std::vector<GaussPoint> hexRule(int n) {
  std::vector<double> w;
  const std::vector<double> g = gaussPoints(n, w);
  std::vector<GaussPoint> r;
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j)
      for (int k = 0; k < n; ++k) r.push_back({{g[i], g[j], g[k]}, w[i] * w[j] * w[k]});
  return r;
}

// The third coordinate is set to 0 because a face has only two; the weights sum to 4.
std::vector<GaussPoint> quadRule(int n) {
  std::vector<double> w;
  const std::vector<double> g = gaussPoints(n, w);
  std::vector<GaussPoint> r;
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j) r.push_back({{g[i], g[j], 0}, w[i] * w[j]});
  return r;
}

}  // namespace

int element_nodes(int type) {
  switch (type) {
    case 341: return 4;
    case 342: return 10;
    case 351: return 6;
    case 352: return 15;
    case 361: return 8;
    case 362: return 20;
    default: return 0;
  }
}

// Dividing drops the order digit, as in 342 / 10 = 34. The result is also the position of the
// first mid-node, which face_nodes relies on.
int element_corners(int type) {
  switch (type / 10) {
    case 34: return 4;
    case 35: return 6;
    case 36: return 8;
    default: return 0;
  }
}

// Either output may be null when it is not wanted; otherwise it needs room for element_nodes(type)
// entries.
void shape(int type, const double xi[3], double* N, double (*dN)[3]) {
  D x[3];
  for (int i = 0; i < 3; ++i) {
    x[i].v = xi[i];
    // Seeds the derivative of each coordinate with respect to itself; the other two stay zero, so
    // every later operation carries the full gradient.
    x[i].d[i] = 1.0;
  }
  // Sized for the largest element, type 362.
  D n[20];
  const int nodes = element_nodes(type);
  switch (type / 10) {
    case 34: tet(nodes, x, n); break;
    case 35: prism(nodes, x, n); break;
    default: hex(nodes, x, n); break;
  }
  for (int i = 0; i < nodes; ++i) {
    if (N) N[i] = n[i].v;
    if (dN)
      for (int j = 0; j < 3; ++j) dN[i][j] = n[i].d[j];
  }
}

// The returned reference stays valid after the lock is released: std::map does not move its
// elements on insertion, and entries are not altered once stored.
const std::vector<std::array<double, 3>>& node_coords(int type) {
  static std::map<int, std::vector<std::array<double, 3>>> cache;
  static std::mutex lock;
  std::lock_guard<std::mutex> g(lock);
  auto it = cache.find(type);
  if (it != cache.end()) return it->second;
  std::vector<std::array<double, 3>> c;
  // Appends to `c` itself, so the corners must already be in place. For type 342 the first pair,
  // {1, 2}, yields (0.5, 0.5, 0) as position 4.
  auto midpoints = [&](const std::vector<std::pair<int, int>>& mids) {
    for (auto [a, b] : mids)
      c.push_back({0.5 * (c[std::size_t(a)][0] + c[std::size_t(b)][0]), 0.5 * (c[std::size_t(a)][1] + c[std::size_t(b)][1]),
                   0.5 * (c[std::size_t(a)][2] + c[std::size_t(b)][2])});
  };
  switch (type / 10) {
    case 34:
      c = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
      if (type == 342) midpoints({{1, 2}, {2, 0}, {0, 1}, {0, 3}, {1, 3}, {2, 3}});
      break;
    case 35:
      c = {{0, 0, -1}, {1, 0, -1}, {0, 1, -1}, {0, 0, 1}, {1, 0, 1}, {0, 1, 1}};
      // Bottom edges, top edges, then vertical ones, matching N[6..8], N[9..11] and N[12..14] in
      // prism.
      if (type == 352) midpoints({{1, 2}, {2, 0}, {0, 1}, {4, 5}, {5, 3}, {3, 4}, {0, 3}, {1, 4}, {2, 5}});
      break;
    default:
      for (const auto& p : kHexCorner) c.push_back({p[0], p[1], p[2]});
      if (type == 362) {
        std::vector<std::pair<int, int>> m;
        for (const auto& e : kHexMid) m.emplace_back(e[0], e[1]);
        midpoints(m);
      }
  }
  return cache.emplace(type, c).first->second;
}

const std::vector<GaussPoint>& stiffness_rule(int type) {
  // Tetrahedron weights sum to the natural volume 1/6, here in one point at the centroid and below
  // as 4 * 1/24.
  static const std::vector<GaussPoint> tet1 = {{{0.25, 0.25, 0.25}, 1.0 / 6}};
  static const std::vector<GaussPoint> tet4 = [] {
    // a + 3b = 1, so each point lies nearer to one corner and the four are symmetric.
    const double a = 0.5854101966249685, b = 0.1381966011250105;
    return std::vector<GaussPoint>{{{b, b, b}, 1.0 / 24}, {{a, b, b}, 1.0 / 24}, {{b, a, b}, 1.0 / 24}, {{b, b, a}, 1.0 / 24}};
  }();
  static const std::vector<GaussPoint> prism6 = product(triangleRule(3), 2);
  static const std::vector<GaussPoint> prism15 = product(triangleRule(6), 3);
  static const std::vector<GaussPoint> hex8 = hexRule(2);
  static const std::vector<GaussPoint> hex20 = hexRule(3);
  switch (type) {
    case 341: return tet1;
    case 342: return tet4;
    case 351: return prism6;
    case 352: return prism15;
    case 361: return hex8;
    default: return hex20;
  }
}

const std::vector<GaussPoint>& mass_rule(int type) {
  // Tetrahedra: the four-point rule, exact for the linear tetrahedron's products and the
  // quadratic one's usual consistent mass.
  static const std::vector<GaussPoint> prism6 = product(triangleRule(3), 2);
  static const std::vector<GaussPoint> prism15 = product(triangleRule(6), 3);
  static const std::vector<GaussPoint> hex8 = hexRule(2);
  static const std::vector<GaussPoint> hex20 = hexRule(3);
  switch (type) {
    case 341:
    // The linear tetrahedron does not reuse its one-point stiffness rule: at the centroid every N
    // is 1/4, so all products would be equal and the mass matrix would have rank one.
    case 342: return stiffness_rule(342);
    case 351: return prism6;
    case 352: return prism15;
    case 361: return hex8;
    default: return hex20;
  }
}

std::vector<int> face_nodes(int type, int face, int& faceType) {
  // HEC-MW's faces as corner positions (0-based), and the mid-nodes along their edges.
  static const std::vector<std::vector<int>> tet = {{0, 1, 2}, {0, 1, 3}, {1, 2, 3}, {2, 0, 3}};
  // The first two prism faces are triangles and the other three quadrangles, so the face type has
  // to come from the chosen face, not from the element alone.
  static const std::vector<std::vector<int>> penta = {{0, 1, 2}, {3, 4, 5}, {0, 1, 4, 3}, {1, 2, 5, 4}, {2, 0, 3, 5}};
  static const std::vector<std::vector<int>> hexf = {{0, 1, 2, 3}, {4, 5, 6, 7}, {0, 1, 5, 4},
                                                     {1, 2, 6, 5}, {2, 3, 7, 6}, {3, 0, 4, 7}};
  const std::vector<std::vector<int>>& faces = type / 10 == 34 ? tet : type / 10 == 35 ? penta : hexf;
  faceType = 0;
  // A face number out of range returns an empty list with `faceType` 0.
  if (face < 1 || face > int(faces.size())) return {};
  std::vector<int> r = faces[std::size_t(face - 1)];
  const bool quadratic = type == 342 || type == 352 || type == 362;
  faceType = r.size() == 3 ? (quadratic ? 732 : 731) : (quadratic ? 742 : 741);
  if (!quadratic) return r;
  // The mid-node between two corners: the node whose natural coordinates are their midpoint.
  const auto& c = node_coords(type);
  // The corner count is fixed before the loop because `r` grows inside it; the modulo must wrap
  // from the last corner to the first, not to an appended mid-node.
  const std::size_t n = r.size();
  for (std::size_t i = 0; i < n; ++i) {
    const auto& a = c[std::size_t(r[i])];
    const auto& b = c[std::size_t(r[(i + 1) % n])];
    // Mid-nodes are appended in edge order, the order face_shape expects. Face 1 of type 342 has
    // corners 0, 1, 2 and edge midpoints at nodes 6, 4 and 5, giving {0, 1, 2, 6, 4, 5}.
    for (std::size_t m = std::size_t(element_corners(type)); m < c.size(); ++m)
      if (std::fabs(c[m][0] - 0.5 * (a[0] + b[0])) < 1e-12 && std::fabs(c[m][1] - 0.5 * (a[1] + b[1])) < 1e-12 &&
          std::fabs(c[m][2] - 0.5 * (a[2] + b[2])) < 1e-12)
        r.push_back(int(m));
  }
  return r;
}

// `N` or `dN` may be null. The coordinates follow the node order from face_nodes, and any type
// other than 731, 732 and 741 is evaluated as the eight-node quadrangle.
void face_shape(int faceType, const double rs[2], double* N, double (*dN)[2]) {
  D x[3];
  for (int i = 0; i < 2; ++i) {
    x[i].v = rs[i];
    x[i].d[i] = 1.0;
  }
  D n[8];
  int count = 0;
  if (faceType == 731 || faceType == 732) {
    const D L[3] = {D(1.0) - x[0] - x[1], x[0], x[1]};
    if (faceType == 731) {
      for (int i = 0; i < 3; ++i) n[i] = L[i];
      count = 3;
    } else {
      // Corners are as in tet, but the mid-nodes that follow are numbered by consecutive edges,
      // unlike the element's own order that starts with (2,3).
      for (int i = 0; i < 3; ++i) n[i] = L[i] * (2.0 * L[i] - D(1.0));
      // Mid-nodes in edge order: (1,2), (2,3), (3,1).
      n[3] = 4.0 * (L[0] * L[1]);
      n[4] = 4.0 * (L[1] * L[2]);
      n[5] = 4.0 * (L[2] * L[0]);
      count = 6;
    }
  } else {
    static const double c[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    if (faceType == 741) {
      for (int i = 0; i < 4; ++i) n[i] = 0.25 * ((D(1.0) + c[i][0] * x[0]) * (D(1.0) + c[i][1] * x[1]));
      count = 4;
    } else {
      // At its own corner this is 0.25 * 4 * (2 - 1) = 1; at an adjoining mid-node the last factor
      // is 1 + 0 - 1 = 0.
      for (int i = 0; i < 4; ++i)
        n[i] = 0.25 * ((D(1.0) + c[i][0] * x[0]) * (D(1.0) + c[i][1] * x[1]) * (c[i][0] * x[0] + c[i][1] * x[1] - D(1.0)));
      // Mid-nodes in edge order: (1,2), (2,3), (3,4), (4,1).
      n[4] = 0.5 * ((D(1.0) - x[0] * x[0]) * (D(1.0) - x[1]));
      // Mid-node of the edge r = 1: at (1, 0) it gives 0.5 * 2 * 1 = 1, and the parabola in s
      // removes it at both corners.
      n[5] = 0.5 * ((D(1.0) + x[0]) * (D(1.0) - x[1] * x[1]));
      n[6] = 0.5 * ((D(1.0) - x[0] * x[0]) * (D(1.0) + x[1]));
      n[7] = 0.5 * ((D(1.0) - x[0]) * (D(1.0) - x[1] * x[1]));
      count = 8;
    }
  }
  for (int i = 0; i < count; ++i) {
    if (N) N[i] = n[i].v;
    if (dN) {
      dN[i][0] = n[i].d[0];
      dN[i][1] = n[i].d[1];
    }
  }
}

const std::vector<GaussPoint>& face_rule(int faceType) {
  // One rule serves both triangles: products of two quadratic functions have degree 4, within the
  // rule's degree 5.
  static const std::vector<GaussPoint> tri = symmetricTri7();
  // Two Gauss points per direction integrate cubics exactly, enough for bilinear products, which
  // are quadratic in each direction. The eight-node face reaches degree 4 per direction and needs
  // three.
  static const std::vector<GaussPoint> quad2 = quadRule(2);
  static const std::vector<GaussPoint> quad3 = quadRule(3);
  switch (faceType) {
    case 731:
    case 732: return tri;
    case 741: return quad2;
    default: return quad3;
  }
}

}  // namespace fstr
