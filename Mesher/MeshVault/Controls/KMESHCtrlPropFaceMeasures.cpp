/*
 * Computes quality measures of mesh faces, either from a list of points numbered from 1 or from an
 * element id in the bound mesh. The pure shape measures need the points alone; the size and edge
 * length measures start from the id, because a point count cannot tell a polygon from a quadratic
 * face. Their tables of point chains expect the corners and medium nodes of a quadratic face to
 * alternate. The link count uses no coordinates, only the faces known to each node. Both
 * get_data_values methods walk the whole mesh and add to the caller's container without clearing
 * it.
 */
#include "KMESHCtrlPropFaceMeasures.h"

#include <gp_Vec.hxx>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <vector>

#include "KMDataFace.h"
#include "KMDataMeshHub.h"
#include "KMDataMeshNode.h"

namespace KMESH {
namespace CtrlProp {

namespace {

const double kDeg = 180.0 / 3.141592653589793;

double dist(const gp_XYZ& a, const gp_XYZ& b) { return (a - b).Modulus(); }
double area(const gp_XYZ& a, const gp_XYZ& b, const gp_XYZ& c) {
  // Between two gp_XYZ, ^ is the cross product and * the dot product; half the cross product's
  // length is the triangle's area.
  return 0.5 * ((b - a) ^ (c - a)).Modulus();
}
gp_XYZ mid(const gp_XYZ& a, const gp_XYZ& b) { return 0.5 * (a + b); }

/// The unsigned angle between two vectors; 0 when either is shorter than the smallest normal
/// double.
double angle(const gp_XYZ& u, const gp_XYZ& v) {
  const double lu = u.Modulus(), lv = v.Modulus();
  // gp_Vec::Angle raises an exception on a null vector, so coincident points have to leave here.
  if (lu < DBL_MIN || lv < DBL_MIN) return 0.0;
  return gp_Vec(u).Angle(gp_Vec(v));
}

/// The longest of the given point chains (1-based point numbers; a chain of three is measured
/// through its middle point).
double longestChain(const TMeshVector3D& P, const std::vector<std::vector<int>>& chains) {
  double best = 0.0;
  for (const auto& c : chains) {
    double len = 0.0;
    // Written as k + 1 < size because size - 1 would wrap around for an empty chain. A side bent
    // through its middle point, (0,0), (1,1), (2,0), measures 2.83 and not 2.
    for (std::size_t k = 0; k + 1 < c.size(); ++k)
      len += dist(P(std::size_t(c[k])), P(std::size_t(c[k + 1])));
    best = std::max(best, len);
  }
  return best;
}

/// The nodes of a face in cyclic order: interlaced for quadratic faces, stored otherwise.
std::vector<const KMDataMeshNode*> cyclicNodes(const KMDataMeshElem* face) {
  std::vector<const KMDataMeshNode*> nodes;
  KMDataElemIteratorPtr it = face->is_quadratic_element() ? face->get_overlapped_nodes_elem_iter()
                                                          : face->get_nodes_iterator();
  while (it && it->more()) nodes.push_back(static_cast<const KMDataMeshNode*>(it->next()));
  return nodes;
}

/// Whether the mesh's element with this id is a polygon: as many corners as nodes.
bool isPolygon(const KMDataMeshHub* mesh, long id) {
  const KMDataMeshElem* e = mesh ? mesh->look_for_element(int(id)) : nullptr;
  return e && e->is_polyhedron() && !e->is_quadratic_element();
}

}  // namespace

// The cross products are added as vectors before the length is taken, so a fan triangle that turns
// the other way at a concave corner is subtracted. For (4,0), (1,1), (0,4), (0,0) the terms are -8
// and 16, which gives the true area 4; adding the lengths would give 12.
double MeshArea::get_points_value(const TMeshVector3D& P) {
  const std::size_t n = P.Length();
  if (n < 3) return 0.0;
  gp_XYZ s(0, 0, 0);
  for (std::size_t i = 2; i + 1 <= n; ++i) s += (P(i) - P(1)) ^ (P(i + 1) - P(1));
  return 0.5 * s.Modulus();
}

// Each corner area is that of the triangle made by a corner and its two neighbours. A trapezoid
// with parallel sides 3 and 1 and height 2 has corner areas 3, 3, 1, 1: the halves are 1.5 and
// 0.5, their mean is 1 and the taper 0.5.
double MeshTaper::get_points_value(const TMeshVector3D& P) {
  if (P.Length() != 4) return 0.0;
  const double j1 = area(P(4), P(1), P(2)), j2 = area(P(3), P(1), P(2)),
               j3 = area(P(2), P(3), P(4)), j4 = area(P(3), P(4), P(1));
  const double ja = 0.25 * (j1 / 2 + j2 / 2 + j3 / 2 + j4 / 2);
  // A quadrangle without area has no mean to divide by; it gets a huge value and so ranks as the
  // worst.
  if (ja <= 1e-100) return 1e100;
  double t = 0.0;
  for (double j : {j1, j2, j3, j4}) t = std::max(t, std::fabs((j / 2 - ja) / ja));
  return t < 0.01 ? 0.0 : t;
}

double MeshSkew::get_points_value(const TMeshVector3D& P) {
  const double halfPi = 3.141592653589793 / 2;
  if (P.Length() == 3) {
    double value = 0.0;
    const int corners[3][3] = {{3, 1, 2}, {1, 2, 3}, {2, 3, 1}};
    for (const auto& c : corners) {
      const gp_XYZ &a = P(std::size_t(c[0])), &b = P(std::size_t(c[1])), &cc = P(std::size_t(c[2]));
      // Compares the median from b with the line joining the midpoints of the two sides at b,
      // which is parallel to the opposite side. They are perpendicular in an equilateral triangle
      // (skew 0); a right isosceles triangle gives 26.6 degrees at its acute corners. A null
      // median or side makes the angle 0, hence a skew of 90.
      const double alpha = angle(mid(a, cc) - b, mid(a, b) - mid(b, cc));
      value = std::max(value, std::fabs(halfPi - alpha) * kDeg);
    }
    return value;
  }
  if (P.Length() == 4) {
    // v and t join the midpoints of opposite sides. They cross at a right angle in any rectangle,
    // while a rhombus with a 60 degree corner gives a skew of 30.
    const gp_XYZ v = mid(P(3), P(4)) - mid(P(1), P(2));
    const gp_XYZ t = mid(P(2), P(3)) - mid(P(4), P(1));
    if (v.Modulus() <= DBL_MIN || t.Modulus() <= DBL_MIN) return 0.0;
    const double value = std::fabs(halfPi - angle(v, t)) * kDeg;
    return value < 0.1 ? 0.0 : value;
  }
  return 0.0;
}

double MeshWarping::calculate_area(const gp_XYZ& p1, const gp_XYZ& p2, const gp_XYZ& p3,
                                   const gp_XYZ& g) const {
  const double l = 0.5 * std::min(dist(p1, p2), dist(p2, p3));
  // Two neighbouring corners coincide, so there is no length to divide by; the maximum in
  // get_points_value carries this huge value through.
  if (l < 1e-100) return 1e100;
  const gp_XYZ n = (mid(p1, p2) - g) ^ (mid(p2, p3) - g);
  // A null normal leaves the corner out of any plane: the right angle, in degrees like every
  // other value of this measure.
  if (n.Modulus() < DBL_MIN) return 90.0;
  // The signed distance of p2 from the plane through g and the two side midpoints; the sign is
  // dropped below.
  const double h = (p2 - g) * n / n.Modulus();
  // The corner's height can exceed half its shorter side: the angle is then a right one
  // rather than the inverse sine of a number above 1.
  return std::asin(std::min(1.0, std::fabs(h / l))) * kDeg;
}

// A unit square whose corners lie alternately 0.1 above and below its plane has sides of 1.0198,
// so l is 0.5099, h is 0.1 and every corner gives asin(0.196), about 11.3 degrees.
double MeshWarping::get_points_value(const TMeshVector3D& P) {
  if (P.Length() != 4) return 0.0;
  const gp_XYZ g = 0.25 * (P(1) + P(2) + P(3) + P(4));
  const double value = std::max({calculate_area(P(1), P(2), P(3), g),
                                 calculate_area(P(2), P(3), P(4), g),
                                 calculate_area(P(3), P(4), P(1), g),
                                 calculate_area(P(4), P(1), P(2), g)});
  return value < 0.1 ? 0.0 : value;
}

double MeshMinAngle::get_points_value(const TMeshVector3D& P) {
  const std::size_t n = P.Length();
  if (n < 3) return 0.0;
  double best = 1e100;
  for (std::size_t i = 1; i <= n; ++i) {
    const gp_XYZ& prev = P(i == 1 ? n : i - 1);
    const gp_XYZ& next = P(i == n ? 1 : i + 1);
    // The angle is unsigned and at most 180 degrees, so a reflex corner of 270 counts as 90. Two
    // coincident neighbours give 0.
    best = std::min(best, angle(prev - P(i), next - P(i)));
  }
  return best * kDeg;
}

// For a triangle the ideal is 180 - 360 / 3 = 60, so a smallest angle of 45 yields 15.
double MeshMinAngle::get_illegal_rate(double value, int n) const {
  return std::fabs(180.0 - 360.0 / double(n) - value);
}

double MeshMaxElemSize2D::get_element_value(long id) {
  TMeshVector3D points;
  if (!get_element_points(int(id), points)) return 0.0;
  // longestChain would silently drop a NaN length, since std::max(best, len) keeps best when the
  // comparison fails; the test has to come before any measuring.
  if (!all_points_finite(points)) return std::nan("");
  // A polygon may have as many nodes as a quadratic face: its extent spans any two corners.
  if (isPolygon(myMesh, id)) return compute_round(largest_point_distance(points));
  return get_points_value(points);
}

double MeshMaxElemSize2D::get_points_value(const TMeshVector3D& P) {
  double value = 0.0;
  switch (P.Length()) {
    case 3:
      value = longestChain(P, {{1, 2}, {2, 3}, {3, 1}});
      break;
    case 4:
      value = longestChain(P, {{1, 2}, {2, 3}, {3, 4}, {4, 1}, {1, 3}, {2, 4}});
      break;
    case 6:
      value = longestChain(P, {{1, 2, 3}, {3, 4, 5}, {5, 6, 1}});
      break;
    case 8:
    case 9:
      // The odd points are the corners, so 1-5 and 3-7 are the diagonals. A ninth point is
      // accepted but takes no part in the measure.
      value = longestChain(P, {{1, 2, 3}, {3, 4, 5}, {5, 6, 7}, {7, 8, 1}, {1, 5}, {3, 7}});
      break;
    default:
      return 0.0;
  }
  return compute_round(value);
}

// The smaller id goes first, so a side has the same key whichever way a face runs along it.
MeshEdgeLength2D::ValueData::ValueData(double v, long id1, long id2)
    : value(v), node1(std::min(id1, id2)), node2(std::max(id1, id2)) {}

// The length is left out of the order: in a set, the first record of a side stays and a later one
// with another length is ignored.
bool MeshEdgeLength2D::ValueData::operator<(const ValueData& o) const {
  return node1 != o.node1 ? node1 < o.node1 : node2 < o.node2;
}

double MeshEdgeLength2D::get_element_value(long id) {
  TMeshVector3D P;
  if (!get_element_points(int(id), P)) return 0.0;
  if (!all_points_finite(P)) return std::nan("");
  // A polygon's sides join neighbouring corners, whatever kind shares its node count.
  if (isPolygon(myMesh, id)) {
    double value = 0.0;
    // i % Length + 1 wraps in 1-based numbering: with five corners, i = 5 leads back to 1. The
    // five-point chains below would take 2-5, a diagonal of a pentagon, for a side.
    for (std::size_t i = 1; i <= P.Length(); ++i)
      value = std::max(value, dist(P(i), P(i % P.Length() + 1)));
    return compute_round(value);
  }
  double value = 0.0;
  switch (P.Length()) {
    case 3:
      value = longestChain(P, {{1, 2}, {2, 3}, {3, 1}});
      break;
    case 4:
      value = longestChain(P, {{1, 2}, {2, 3}, {3, 4}, {4, 1}});
      break;
    case 5:
      value = longestChain(P, {{1, 2}, {2, 3}, {3, 4}, {4, 1}, {1, 5}, {2, 5}, {3, 5}, {4, 5}});
      break;
    case 6:
      value = longestChain(P, {{1, 2, 3}, {3, 4, 5}, {5, 6, 1}});
      break;
    case 8:
      value = longestChain(P, {{1, 2, 3}, {3, 4, 5}, {5, 6, 7}, {7, 8, 1}});
      break;
    case 10:
      // From 10 points on the corners come first and the medium nodes after them, so point 5 lies
      // between 1 and 2; the chains for 6 and 8 points alternate instead.
      value = longestChain(P, {{1, 5, 2}, {2, 6, 3}, {3, 7, 1}, {1, 8, 4}, {2, 9, 4}, {3, 10, 4}});
      break;
    case 13:
      value = longestChain(P, {{1, 6, 2}, {2, 7, 3}, {3, 8, 4}, {4, 9, 1}, {1, 10, 5}, {2, 11, 5},
                               {3, 12, 5}, {4, 13, 5}});
      break;
    case 15:
      value = longestChain(P, {{1, 7, 2}, {2, 8, 3}, {3, 9, 1}, {4, 10, 5}, {5, 11, 6}, {6, 12, 4},
                               {1, 13, 4}, {2, 14, 5}, {3, 15, 6}});
      break;
    case 20:
      value = longestChain(P, {{1, 9, 2}, {2, 10, 3}, {3, 11, 4}, {4, 12, 1}, {5, 13, 6},
                               {6, 14, 7}, {7, 15, 8}, {8, 16, 5}, {1, 17, 5}, {2, 18, 6},
                               {3, 19, 7}, {4, 20, 8}});
      break;
    default:
      return 0.0;
  }
  return compute_round(value);
}

void MeshEdgeLength2D::get_data_values(std::set<ValueData>& values) {
  if (!myMesh) return;
  auto d = [](const KMDataMeshNode* a, const KMDataMeshNode* b) {
    return dist(gp_XYZ(a->X(), a->Y(), a->Z()), gp_XYZ(b->X(), b->Y(), b->Z()));
  };
  for (KMDataFaceIteratorPtr it = myMesh->get_faces_iterator(false); it->more();) {
    const KMDataFace* face = it->next();
    const std::vector<const KMDataMeshNode*> nodes = cyclicNodes(face);
    if (nodes.size() < 2) continue;
    if (face->is_quadratic_element()) {
      for (std::size_t i = 0; i + 1 < nodes.size(); i += 2) {
        const KMDataMeshNode* prev = nodes[i];
        const KMDataMeshNode* m = nodes[i + 1];
        // The modulo closes the ring: with six nodes i takes 0, 2 and 4, and the last side ends at
        // node 0.
        const KMDataMeshNode* c = nodes[(i + 2) % nodes.size()];
        const double len = d(prev, m) + d(m, c);
        // Both halves of a quadratic side are stored under their own node pair, but each carries
        // the length of the whole side.
        values.insert(ValueData(len, prev->get_id(), m->get_id()));
        values.insert(ValueData(len, m->get_id(), c->get_id()));
      }
    } else {
      for (std::size_t i = 1; i < nodes.size(); ++i)
        values.insert(ValueData(d(nodes[i - 1], nodes[i]), nodes[i - 1]->get_id(), nodes[i]->get_id()));
      // The loop above joins only successive nodes; this adds the closing side.
      values.insert(ValueData(d(nodes.front(), nodes.back()), nodes.front()->get_id(),
                              nodes.back()->get_id()));
    }
  }
}

// Sorted ids make 3-7 from one face and 7-3 from its neighbour the same key, so their counts add
// up.
FaceLinkToEdge2D::ValueData::ValueData(long id1, long id2)
    : node1(std::min(id1, id2)), node2(std::max(id1, id2)) {}

bool FaceLinkToEdge2D::ValueData::operator<(const ValueData& o) const {
  return node1 != o.node1 ? node1 < o.node1 : node2 < o.node2;
}

double FaceLinkToEdge2D::get_element_value(long id) {
  if (!myMesh) return 0.0;
  const KMDataMeshElem* face = myMesh->look_for_element(int(id));
  if (!face || face->get_element_type() != KMDataElem_Face) return 0.0;
  // The sides of a face join its corners (a quadratic face's stored list puts the medium
  // nodes after them).
  const int n = face->get_corner_nodes_count();
  int best = 0;
  for (int i = 0; i < n; ++i) {
    const KMDataMeshNode* a = face->get_mesh_node(i);
    const KMDataMeshNode* b = face->get_mesh_node((i + 1) % n);
    if (!a || !b) continue;
    // Faces holding both ends are those found around a and again around b. A side on the mesh
    // border gives 1, a side between two faces 2.
    std::set<int> aroundA;
    for (KMDataElemIteratorPtr it = a->get_inverse_elem_iter(KMDataElem_Face); it->more();)
      aroundA.insert(int(it->next()->get_id()));
    int count = 0;
    for (KMDataElemIteratorPtr it = b->get_inverse_elem_iter(KMDataElem_Face); it->more();)
      if (aroundA.count(int(it->next()->get_id()))) ++count;
    best = std::max(best, count);
  }
  return double(best);
}

void FaceLinkToEdge2D::get_data_values(std::map<ValueData, int>& values) {
  if (!myMesh) return;
  for (KMDataFaceIteratorPtr it = myMesh->get_faces_iterator(false); it->more();) {
    const std::vector<const KMDataMeshNode*> nodes = cyclicNodes(it->next());
    // A new key starts at 0. Triangles 1-2-3 and 2-4-3 give five links, with 2 for link 2-3 and 1
    // for the others. A quadratic face contributes its half sides here, whereas get_element_value
    // goes from corner to corner.
    for (std::size_t i = 0; i < nodes.size(); ++i)
      ++values[ValueData(nodes[i]->get_id(), nodes[(i + 1) % nodes.size()]->get_id())];
  }
}

}  // namespace CtrlProp
}  // namespace KMESH
