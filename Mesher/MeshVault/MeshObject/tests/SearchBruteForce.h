#pragma once

// Independent geometry for checking the mesh searches by brute force: closest points of
// triangles, distances to tetrahedra, element boxes, the searcher's tie rule and the winding
// number of a closed triangulation. Shared by the search tests and the search benchmark.

#include <gp_XYZ.hxx>

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>
#include <vector>

#include "KMDataMeshElem.h"
#include "KMDataMeshNode.h"

namespace SearchBruteForce {

inline gp_XYZ xyz(const KMDataMeshNode* n) { return gp_XYZ(n->X(), n->Y(), n->Z()); }

/// The point of triangle abc closest to p (by its Voronoi regions); a degenerate triangle
/// gives the closest point of its sides.
inline gp_XYZ closestOnTriangle(const gp_XYZ& p, const gp_XYZ& a, const gp_XYZ& b, const gp_XYZ& c) {
  const gp_XYZ ab = b - a, ac = c - a, ap = p - a;
  const double d1 = ab * ap, d2 = ac * ap;
  if (d1 <= 0 && d2 <= 0) return a;
  const gp_XYZ bp = p - b;
  const double d3 = ab * bp, d4 = ac * bp;
  if (d3 >= 0 && d4 <= d3) return b;
  const double vc = d1 * d4 - d3 * d2;
  if (vc <= 0 && d1 >= 0 && d3 <= 0) return a + (d1 / (d1 - d3)) * ab;
  const gp_XYZ cp = p - c;
  const double d5 = ab * cp, d6 = ac * cp;
  if (d6 >= 0 && d5 <= d6) return c;
  const double vb = d5 * d2 - d1 * d6;
  if (vb <= 0 && d2 >= 0 && d6 <= 0) return a + (d2 / (d2 - d6)) * ac;
  const double va = d3 * d6 - d5 * d4;
  if (va <= 0 && (d4 - d3) >= 0 && (d5 - d6) >= 0)
    return b + ((d4 - d3) / ((d4 - d3) + (d5 - d6))) * (c - b);
  const double denom = va + vb + vc;
  if (!(std::fabs(denom) > 0)) {
    gp_XYZ best = a;
    for (const auto& [s, t] : {std::make_pair(a, b), std::make_pair(b, c), std::make_pair(c, a)}) {
      const gp_XYZ st = t - s;
      const double l2 = st.SquareModulus();
      const double u = l2 > 0 ? std::max(0.0, std::min(1.0, ((p - s) * st) / l2)) : 0.0;
      const gp_XYZ q = s + u * st;
      if ((q - p).SquareModulus() < (best - p).SquareModulus()) best = q;
    }
    return best;
  }
  return a + (vb / denom) * ab + (vc / denom) * ac;
}

inline double triangleDistance(const gp_XYZ& p, const gp_XYZ& a, const gp_XYZ& b, const gp_XYZ& c) {
  return (closestOnTriangle(p, a, b, c) - p).Modulus();
}

/// 0 inside the tetrahedron (on the inner side of every face), else the nearest face.
inline double tetDistance(const gp_XYZ& p, const gp_XYZ q[4]) {
  static const int f[4][4] = {{0, 1, 2, 3}, {0, 1, 3, 2}, {0, 2, 3, 1}, {1, 2, 3, 0}};
  bool inside = true;
  for (const auto& face : f) {
    const gp_XYZ n = (q[face[1]] - q[face[0]]) ^ (q[face[2]] - q[face[0]]);
    if ((n * (p - q[face[0]])) * (n * (q[face[3]] - q[face[0]])) < 0) inside = false;
  }
  if (inside) return 0.0;
  double d = std::numeric_limits<double>::infinity();
  for (const auto& face : f) d = std::min(d, triangleDistance(p, q[face[0]], q[face[1]], q[face[2]]));
  return d;
}

/// The solid angle of a triangle seen from p (Van Oosterom and Strackee), over 4 pi.
inline double windingPart(const gp_XYZ& p, const gp_XYZ& a0, const gp_XYZ& b0, const gp_XYZ& c0) {
  const gp_XYZ a = a0 - p, b = b0 - p, c = c0 - p;
  const double la = a.Modulus(), lb = b.Modulus(), lc = c.Modulus();
  const double num = a * (b ^ c);
  const double den = la * lb * lc + (a * b) * lc + (b * c) * la + (c * a) * lb;
  return std::atan2(num, den) / (2 * M_PI);
}

/// An element's box as plain bounds.
struct Box {
  double lo[3] = {1e300, 1e300, 1e300};
  double hi[3] = {-1e300, -1e300, -1e300};
  void Add(const gp_XYZ& p) {
    for (int k = 0; k < 3; ++k) {
      lo[k] = std::min(lo[k], p.Coord(k + 1));
      hi[k] = std::max(hi[k], p.Coord(k + 1));
    }
  }
  double distance(const gp_XYZ& p) const {
    double d2 = 0;
    const double c[3] = {p.X(), p.Y(), p.Z()};
    for (int k = 0; k < 3; ++k) {
      const double d = c[k] < lo[k] ? lo[k] - c[k] : (c[k] > hi[k] ? c[k] - hi[k] : 0.0);
      d2 += d * d;
    }
    return std::sqrt(d2);
  }
};

/// The box of the first n nodes of an element.
inline Box boxOf(const KMDataMeshElem* e, int n) {
  Box b;
  for (int i = 0; i < n; ++i) b.Add(xyz(e->get_mesh_node(i)));
  return b;
}

/// The element brute force picks by the searcher's rule: the nearest; among those within the
/// tie of it (1e-10 of the nearest element's size, at least a few units in the last place of
/// its coordinates), the one whose node centre is nearest the point.
inline const KMDataMeshElem* pickNearest(const std::vector<std::pair<double, const KMDataMeshElem*>>& ds,
                                         const gp_XYZ& p) {
  double m = std::numeric_limits<double>::infinity();
  const KMDataMeshElem* nearest = nullptr;
  for (const auto& [d, e] : ds)
    if (d < m || !nearest) m = d, nearest = e;
  double tie = 1e-10;
  if (nearest) {
    Box b;
    for (int i = 0; i < nearest->get_number_of_nodes(); ++i) b.Add(xyz(nearest->get_mesh_node(i)));
    double size = 0, far = 0;
    for (int k = 0; k < 3; ++k) {
      size = std::max(size, b.hi[k] - b.lo[k]);
      far = std::max(far, std::max(std::fabs(b.lo[k]), std::fabs(b.hi[k])));
    }
    const double t = std::max(1e-10 * size, 4 * 2.220446049250313e-16 * far);
    if (t > 0) tie = t;
  }
  const KMDataMeshElem* best = nullptr;
  double bestCentre = std::numeric_limits<double>::infinity();
  for (const auto& [d, e] : ds) {
    if (!(std::fabs(d - m) < tie)) continue;
    gp_XYZ c(0, 0, 0);
    for (int i = 0; i < e->get_number_of_nodes(); ++i) c += xyz(e->get_mesh_node(i));
    const double cd = (c / e->get_number_of_nodes() - p).SquareModulus();
    if (cd < bestCentre) bestCentre = cd, best = e;
  }
  return best;
}

/// Equal to 1e-12 relative (absolute below 1).
inline bool sameDistance(double a, double b) { return std::fabs(a - b) <= 1e-12 * std::max(1.0, std::max(a, b)); }

}  // namespace SearchBruteForce
