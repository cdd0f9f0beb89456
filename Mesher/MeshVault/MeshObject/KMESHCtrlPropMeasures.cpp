/*
 * Measures the shape quality, volume, size and edge links of mesh elements. The aspect ratios
 * share the helpers at the top, which score a square or a regular tetrahedron as 1, worse shapes
 * higher and a collapsed one as 1e100. Larger cells are broken into tetrahedra and quadrangle
 * faces, and the worst piece gives the score. Point order matters: quadratic edges and faces are
 * read with middle nodes between the corners, quadratic volumes with the corners first.
 */
#include "KMESHCtrlPropMeasures.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <initializer_list>

#include "KMDataCellUtility.h"
#include "KMDataMeshHub.h"
#include "KMDataMeshNode.h"

namespace KMESH {
namespace CtrlProp {

namespace {

double dist(const gp_XYZ& a, const gp_XYZ& b) { return (a - b).Modulus(); }
double area(const gp_XYZ& a, const gp_XYZ& b, const gp_XYZ& c) {
  return 0.5 * ((b - a) ^ (c - a)).Modulus();
}
// The triple product is six times the volume, and its sign depends on the order of the points;
// fabs removes the sign. The origin and three unit axis points give 1/6.
double tetVolume(const gp_XYZ& p1, const gp_XYZ& p2, const gp_XYZ& p3, const gp_XYZ& p4) {
  return std::fabs(((p2 - p1) ^ (p3 - p1)) * (p4 - p1)) / 6.0;
}
double heron(double x, double y, double z) {
  const double s = 0.5 * (x + y + z);
  // Rounding can push the product below zero for a triangle that is nearly a line, and sqrt would
  // then give NaN. Sides 3, 4, 5 give s = 6 and sqrt(6 * 3 * 2 * 1) = 6.
  return std::sqrt(std::max(0.0, s * (s - x) * (s - y) * (s - z)));
}

/// The aspect ratio of a quadrangle given by its four corners.
double quadAspectRatio(const gp_XYZ& c1, const gp_XYZ& c2, const gp_XYZ& c3, const gp_XYZ& c4) {
  const double l1 = dist(c1, c2), l2 = dist(c2, c3), l3 = dist(c3, c4), l4 = dist(c4, c1);
  const double d1 = dist(c1, c3), d2 = dist(c2, c4);
  // The smallest of the four corner triangles governs, so a single flattened corner raises the
  // ratio. A 2 by 1 rectangle gives sqrt(10) * 0.17678 * sqrt(5) / 1 = 1.25.
  const double amin = std::min({area(c1, c2, c3), area(c1, c2, c4), area(c1, c3, c4),
                                area(c2, c3, c4)});
  if (amin <= 1e-100) return 1e100;
  // With the square root of the sum of the squared sides a square gives 1.
  return std::sqrt(l1 * l1 + l2 * l2 + l3 * l3 + l4 * l4) * 0.1767766952966369 *
         std::max({l1, l2, l3, l4, d1, d2}) / amin;
}

double tetAspectRatio(const gp_XYZ& p1, const gp_XYZ& p2, const gp_XYZ& p3, const gp_XYZ& p4) {
  const double a = dist(p1, p2), b = dist(p2, p3), c = dist(p3, p1), d = dist(p2, p4),
               e = dist(p3, p4), f = dist(p1, p4);
  // Each face takes the three edges that bound it: a, d, f belong to p1, p2, p4. For the origin
  // and three unit axis points the largest edge is 1.414, the faces add up to 2.366 and the volume
  // is 1/6, which gives about 1.37.
  const double s = heron(a, b, c) + heron(a, d, f) + heron(b, d, e) + heron(c, e, f);
  const double v = tetVolume(p1, p2, p3, p4);
  // Flat (or not finite): the worst value, as a face of no area gets from MeshAspectRatio, so
  // that a collapsed cell is not read as the best one.
  if (!(v > DBL_MIN)) return 1e100;
  // sqrt(6) / 36: a regular tetrahedron gives 1.
  return std::max({a, b, c, d, e, f}) * 0.06804138174397717 * s / v;
}

/// The aspect ratio of a linear volume kind given by `n` corner points (1-based list).
double volumeAspectRatio(const TMeshVector3D& P, std::size_t n) {
  double value = 0.0;
  auto tet = [&](int a, int b, int c, int d) {
    value = std::max(value, tetAspectRatio(P(std::size_t(a)), P(std::size_t(b)),
                                           P(std::size_t(c)), P(std::size_t(d))));
  };
  auto hexOf = [&](std::initializer_list<int> idx) {
    TMeshVector3D h;
    for (int i : idx) h.PushBack(P(std::size_t(i)));
    value = std::max(value, volumeAspectRatio(h, 8));
  };
  switch (n) {
    case 4:
      tet(1, 2, 3, 4);
      break;
    case 5:
      // The base is split along both diagonals, 1-3 and then 2-4, so the score does not hang on
      // one choice of split.
      tet(1, 2, 3, 5);
      tet(1, 3, 4, 5);
      tet(1, 2, 4, 5);
      tet(2, 3, 4, 5);
      break;
    case 6:
      tet(1, 2, 4, 6);
      tet(1, 2, 4, 3);
      tet(1, 2, 5, 6);
      tet(1, 2, 5, 3);
      tet(2, 5, 4, 6);
      tet(2, 5, 4, 3);
      break;
    // These tetrahedra overlap instead of filling the cell once, so even a cube scores above 1:
    // its points 1, 2, 5, 7 give about 1.97.
    case 8: {
      static const int t[33][4] = {
          {1, 2, 5, 3}, {1, 2, 5, 4}, {1, 2, 5, 7}, {1, 2, 5, 8}, {1, 2, 6, 3}, {1, 2, 6, 4},
          {1, 2, 6, 7}, {1, 2, 6, 8}, {2, 6, 5, 3}, {2, 6, 5, 4}, {2, 6, 5, 7}, {2, 6, 5, 8},
          {3, 4, 8, 1}, {3, 4, 8, 2}, {3, 4, 8, 5}, {3, 4, 8, 6}, {3, 4, 7, 1}, {3, 4, 7, 2},
          {3, 4, 7, 5}, {3, 4, 7, 6}, {4, 8, 7, 1}, {4, 8, 7, 2}, {4, 8, 7, 5}, {4, 8, 7, 6},
          {4, 8, 7, 2}, {4, 5, 8, 2}, {1, 4, 5, 3}, {3, 6, 7, 1}, {2, 3, 6, 4}, {5, 6, 8, 3},
          {7, 8, 6, 1}, {1, 2, 4, 7}, {3, 4, 2, 5}};
      for (const auto& q : t) tet(q[0], q[1], q[2], q[3]);
      break;
    }
    case 12:
      // A hexagonal prism is scored as three overlapping boxes, each standing on two opposite
      // sides of the hexagon. They go back through this function with 8 points, so their own
      // quadrangle faces count too.
      hexOf({1, 2, 4, 5, 7, 8, 10, 11});
      hexOf({2, 3, 5, 6, 8, 9, 11, 12});
      hexOf({3, 4, 6, 1, 9, 10, 12, 7});
      break;
    default:
      break;
  }
  if (n > 4) {
    const KMDataCellUtility::VolumeType kind = KMDataCellUtility::get_element_type(int(n));
    const int faces = KMDataCellUtility::get_number_of_faces(kind);
    for (int f = 0; f < faces; ++f) {
      if (KMDataCellUtility::get_facenodes_count(kind, f) != 4) continue;
      // These indices count from 0 while P counts from 1, hence the + 1 below.
      const int* idx = KMDataCellUtility::get_facenodes_indices(kind, f, true);
      value = std::max(value, quadAspectRatio(P(std::size_t(idx[0]) + 1), P(std::size_t(idx[1]) + 1),
                                              P(std::size_t(idx[2]) + 1), P(std::size_t(idx[3]) + 1)));
    }
  }
  return value;
}

// Returns 0 for a count that is not listed, which get_points_value2 takes to mean a linear cell.
std::size_t cornerCount(std::size_t n) {
  switch (n) {
    case 10:
      return 4;
    case 13:
      return 5;
    case 15:
      return 6;
    case 20:
    case 27:
      return 8;
    default:
      return 0;
  }
}

}  // namespace

// ---------------------------------------------------------------------------------------------

double MeshAspectRatio::get_points_value(const TMeshVector3D& P) {
  const std::size_t n = P.Length();
  if (n == 3 || n == 6) {
    const gp_XYZ& c1 = P(1);
    const gp_XYZ& c2 = P(n == 3 ? 2 : 3);
    const gp_XYZ& c3 = P(n == 3 ? 3 : 5);
    const double a = dist(c1, c2), b = dist(c2, c3), c = dist(c3, c1);
    const double s = area(c1, c2, c3);
    if (s <= 1e-100) return 1e100;
    // Sides 3, 4, 5 give 0.28868 * 5 * 12 / 2 / 6 = 1.44; an equilateral triangle gives 1.
    return 0.28867513459481287 * std::max({a, b, c}) * (a + b + c) / 2.0 / s;
  }
  if (n == 4) return quadAspectRatio(P(1), P(2), P(3), P(4));
  if (n == 8 || n == 9) return quadAspectRatio(P(1), P(3), P(5), P(7));
  return 0.0;
}

double MeshAspectRatio::get_illegal_rate(double value, int) const {
  // A measured ratio is about 1 or more, so a value below 0.9, such as the 0 of an element that
  // could not be measured, gets the high rate 1000. A ratio of 2 gives 0.002.
  return value < 0.9 ? 1000.0 : value / 1000.0;
}

double MeshVolume::get_element_value(long id) {
  if (id == 0 || !myMesh) return 0.0;
  KMDataCellUtility tool;
  if (!tool.set_cell(myMesh->look_for_element(int(id)), true)) return 0.0;
  return tool.get_volume_size();
}

double MeshAspectRatio3D::get_points_value(const TMeshVector3D& P) {
  // Set by get_element_value before it calls this method. A bare point list is therefore judged by
  // the element looked up last, if there is one; get_points_value2 goes by the point count alone.
  const KMDataMeshElem* e = myCurrentElement;
  if (e && e->is_polyhedron()) return 0.0;
  if (e && e->is_quadratic_element()) {
    const std::size_t corners = cornerCount(P.Length());
    if (corners == 0) return 0.0;
    TMeshVector3D c;
    for (std::size_t i = 1; i <= corners; ++i) c.PushBack(P(i));
    return volumeAspectRatio(c, corners);
  }
  return P.Length() < 4 ? 0.0 : volumeAspectRatio(P, P.Length());
}

double MeshAspectRatio3D::get_points_value2(const TMeshVector3D& P) {
  std::size_t n = P.Length();
  if (const std::size_t corners = cornerCount(n)) {
    TMeshVector3D c;
    for (std::size_t i = 1; i <= corners; ++i) c.PushBack(P(i));
    return volumeAspectRatio(c, corners);
  }
  return n < 4 ? 0.0 : volumeAspectRatio(P, n);
}

double MeshMaxElemSize3D::get_element_value(long id) {
  TMeshVector3D P;
  if (!get_element_points(int(id), P)) return 0.0;
  if (!all_points_finite(P)) return std::nan("");
  // A polyhedron lists a node once for every face that uses it, so its count may be that of
  // any other kind: its extent spans any two of its nodes.
  if (myMesh->look_for_element(int(id))->is_polyhedron())
    return compute_round(largest_point_distance(P));
  const std::size_t n = P.Length();
  double v = 0.0;
  auto d = [&](int a, int b) { v = std::max(v, dist(P(std::size_t(a)), P(std::size_t(b)))); };
  // Measures a quadratic edge as two chords through its middle node, so a bent edge counts as
  // longer than its straight span.
  auto d3 = [&](int a, int m, int b) {
    v = std::max(v, dist(P(std::size_t(a)), P(std::size_t(m))) +
                        dist(P(std::size_t(m)), P(std::size_t(b))));
  };
  switch (n) {
    case 4:
      d(1, 2), d(2, 3), d(3, 1), d(1, 4), d(2, 4), d(3, 4);
      break;
    case 5:
      d(1, 2), d(2, 3), d(3, 4), d(4, 1), d(1, 5), d(2, 5), d(3, 5), d(4, 5);
      break;
    case 6:
      d(1, 2), d(2, 3), d(3, 1), d(4, 5), d(5, 6), d(6, 4), d(1, 4), d(2, 5), d(3, 6);
      break;
    case 8:
      d(1, 2), d(2, 3), d(3, 4), d(4, 1), d(5, 6), d(6, 7), d(7, 8), d(8, 5), d(1, 5), d(2, 6),
          d(3, 7), d(4, 8);
      // The body diagonals: for a unit cube they raise the result from 1 to 1.732.
      d(1, 7), d(2, 8), d(3, 5), d(4, 6);
      break;
    case 10:
      d3(1, 5, 2), d3(2, 6, 3), d3(3, 7, 1), d3(1, 8, 4), d3(2, 9, 4), d3(3, 10, 4);
      break;
    case 13:
      d3(1, 6, 2), d3(2, 7, 3), d3(3, 8, 4), d3(4, 9, 1), d3(1, 10, 5), d3(2, 11, 5),
          d3(3, 12, 5), d3(4, 13, 5);
      break;
    case 15:
      d3(1, 7, 2), d3(2, 8, 3), d3(3, 9, 1), d3(4, 10, 5), d3(5, 11, 6), d3(6, 12, 4),
          d3(1, 13, 4), d3(2, 14, 5), d3(3, 15, 6);
      break;
    case 20:
    case 27:
      d3(1, 9, 2), d3(2, 10, 3), d3(3, 11, 4), d3(4, 12, 1), d3(5, 13, 6), d3(6, 14, 7),
          d3(7, 15, 8), d3(8, 16, 5), d3(1, 17, 5), d3(2, 18, 6), d3(3, 19, 7), d3(4, 20, 8);
      d(1, 7), d(2, 8), d(3, 5), d(4, 6);
      break;
    case 12:
      v = largest_point_distance(P);  // a hexagonal prism: its largest extent over its corners
      break;
    default:
      break;
  }
  return compute_round(v);
}

double MeshEdgeLength::get_points_value(const TMeshVector3D& P) {
  if (P.Length() == 2) return dist(P(1), P(2));
  // The middle node has to be the second point.
  if (P.Length() == 3) return dist(P(1), P(2)) + dist(P(2), P(3));
  return 0.0;
}

// Walks the non-edge elements around the edge's last node and counts those that also hold its
// other node. Faces and volumes both count: a linear edge shared by two triangles and one
// tetrahedron gives 3. An id that is unknown or not an edge gives 0.
int count_edge_links(const KMDataMeshHub* mesh, int id) {
  if (!mesh) return 0;
  const KMDataMeshElem* edge = mesh->look_for_element(id);
  if (!edge || edge->get_element_type() != KMDataElem_Edge) return 0;
  const bool quadratic = edge->is_quadratic_element();
  const KMDataMeshNode* n0 = edge->get_mesh_node(0);
  const KMDataMeshNode* n1 = quadratic ? edge->get_mesh_node(1) : nullptr;
  const KMDataMeshNode* last = edge->get_mesh_node(edge->get_number_of_nodes() - 1);
  if (!n0 || !last) return 0;
  int c0 = 0, c1 = 0;
  for (KMDataElemIteratorPtr it = last->get_inverse_elem_iter(KMDataElem_All); it->more();) {
    const KMDataMeshElem* e = it->next();
    if (!e || e->get_element_type() == KMDataElem_Edge) continue;
    const int nb = e->get_number_of_nodes();
    for (int i = 0; i < nb; ++i) {
      const KMDataMeshNode* n = e->get_mesh_node(i);
      if (!quadratic) {
        if (n == n0) {
          ++c0;
          break;
        }
      } else {
        if (n == n0) ++c0;
        if (n == n1) ++c1;
      }
    }
  }
  // For a linear edge c1 stays 0. For a quadratic one, nodes 0 and 1 are counted separately and
  // the larger count is returned.
  return std::max(c0, c1);
}

double FaceLinkToEdge::get_element_value(long id) {
  return double(count_edge_links(myMesh, int(id)));
}

}  // namespace CtrlProp
}  // namespace KMESH
