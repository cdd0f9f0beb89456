#include "KMESHMeshSchemes.h"

#include <cfloat>
#include <cmath>
#include <limits>

#include "KMDataCellUtility.h"
#include "KMDataEdge.h"
#include "KMDataFace.h"
#include "KMDataVolume.h"
#include "KMESHElementSeeker.h"
#include "KMESHOctreeNode.h"
#include "KORVANException.h"

namespace {

gp_XYZ xyz(const KMDataMeshNode* n) { return n ? gp_XYZ(n->X(), n->Y(), n->Z()) : gp_XYZ(0, 0, 0); }

int cornerCount(const KMDataMeshElem* e) {
  const int n = e->get_number_of_nodes();
  return e->is_quadratic_element() ? n / 2 : n;
}

/// The element's nodes in interlaced order (quadratic) or node order.
std::vector<const KMDataMeshNode*> boundaryNodes(const KMDataMeshElem* e) {
  std::vector<const KMDataMeshNode*> nodes;
  KMDataElemIteratorPtr it =
      e->is_quadratic_element() ? e->get_overlapped_nodes_elem_iter() : e->get_nodes_iterator();
  while (it->more()) nodes.push_back(static_cast<const KMDataMeshNode*>(it->next()));
  return nodes;
}

/// The edge rule of the outside test: on none of the straight parts within the tolerance.
bool outsideOfPolyline(const std::vector<gp_XYZ>& P, const gp_XYZ& point, double tol) {
  for (std::size_t i = 1; i < P.size(); ++i) {
    const gp_XYZ e = P[i] - P[i - 1], a = point - P[i - 1], b = point - P[i];
    const double le = e.Modulus();
    if (le <= 0) {
      if (a.Modulus() <= tol) return false;
      continue;
    }
    if ((e ^ a).Modulus() / le <= tol && std::fabs(le - a.Modulus() - b.Modulus()) <= tol) return false;
  }
  return true;
}

/// The face rule of the outside test on the polygon P (3 points or more) of a face's nodes.
bool outsideOfPolygon(const std::vector<gp_XYZ>& P, const gp_XYZ& p, double tol) {
  const std::size_t n = P.size();
  gp_XYZ N(0, 0, 0);
  double lmax = 0;
  for (std::size_t i = 0; i < n; ++i) {
    const gp_XYZ& a = P[i];
    const gp_XYZ& b = P[(i + 1) % n];
    const gp_XYZ& c = P[(i + 2) % n];
    N += (a - b) ^ (c - b);
    lmax = std::max(lmax, (b - a).Modulus());
  }
  // The sum of the corners' triangles points against the polygon when its reflex corners weigh
  // more (a star-shaped polygon of five or more corners; never a triangle or a quadrangle, whose
  // sum is twice its area): the sides' outward normals then pointed inward, and points inside
  // were outside. It takes the side of the polygon's area vector (Newell's normal).
  if (n > 4) {
    gp_XYZ C(0, 0, 0), W(0, 0, 0);
    for (const gp_XYZ& q : P) C += q;
    C /= double(n);
    for (std::size_t i = 0; i < n; ++i) W += (P[i] - C) ^ (P[(i + 1) % n] - C);
    if (N * W > 0) N.Reverse();
  }
  // |N| is an area: a face whose height is within the tolerance is taken by its sides.
  if (N.Modulus() <= tol * lmax || N.Modulus() <= 0) {
    std::vector<gp_XYZ> closed = P;
    closed.push_back(P[0]);
    return outsideOfPolyline(closed, p, tol);
  }
  const gp_XYZ Nh = N / N.Modulus();
  const gp_XYZ r = p - P[0];
  if (std::fabs(r * Nh) > tol) return true;
  const gp_XYZ c = r ^ Nh;
  if (c.Modulus() <= tol) return false;
  const gp_XYZ ch = c / c.Modulus();
  std::vector<double> d(n + 1);
  for (std::size_t i = 0; i < n; ++i) d[i] = (p - P[i]) * ch;
  d[n] = d[0];
  double best = 1e100;
  std::size_t bi = 0;
  double bt = 0;
  gp_XYZ bw;
  bool found = false;
  for (std::size_t i = 0; i < n; ++i) {
    double t;
    // Inclusive: with a tolerance of 0 a point on a side still meets it.
    if (std::fabs(d[i]) <= tol)
      t = 0;
    else if (std::fabs(d[i + 1]) <= tol)
      t = 1;
    else if (d[i] * d[i + 1] < 0)
      t = d[i] / (d[i] - d[i + 1]);
    else
      continue;
    const gp_XYZ X = P[i] * (1 - t) + P[(i + 1) % n] * t;
    const gp_XYZ w = X - p;
    // Behind the point by more than the tolerance (a length: along the unit ray).
    if (w * r / r.Modulus() <= -tol) continue;
    if (w.SquareModulus() < best) {
      best = w.SquareModulus();
      bi = i;
      bt = t;
      bw = w;
      found = true;
    }
  }
  if (!found) return true;
  const gp_XYZ e = P[(bi + 1) % n] - P[bi];
  // The side's outward unit normal in the face plane (a length compared with a length).
  gp_XYZ m = (e ^ Nh).Reversed();
  if (m.Modulus() > 0) m /= m.Modulus();
  const bool out1 = m * bw < -tol;
  if (bt > 0 && bt < 1) return out1;
  gp_XYZ a;
  double s;
  if (bt == 0) {
    a = P[bi] - P[(bi + n - 1) % n];
    s = -1;
  } else {
    a = P[(bi + 2) % n] - P[(bi + 1) % n];
    s = 1;
  }
  gp_XYZ m2 = (a ^ Nh).Reversed();
  if (m2.Modulus() > 0) m2 /= m2.Modulus();
  const bool out2 = m2 * bw < -tol;
  const bool convex = (m * a) * s < 0;
  return convex ? (out1 || out2) : (out1 && out2);
}

/// Whether the nodes of a face lie within the tolerance of the plane through its first node
/// with its mean normal (a face of no area counts as plane: its sides decide).
bool isPlane(const std::vector<gp_XYZ>& P, double tol) {
  const std::size_t n = P.size();
  gp_XYZ N(0, 0, 0);
  for (std::size_t i = 0; i < n; ++i) N += (P[i] - P[(i + 1) % n]) ^ (P[(i + 2) % n] - P[(i + 1) % n]);
  if (!(N.Modulus() > 0)) return true;
  N /= N.Modulus();
  for (const gp_XYZ& x : P)
    if (std::fabs((x - P[0]) * N) > tol) return false;
  return true;
}

}  // namespace

void KMESHMeshSchemes::get_centroid_coords(const gp_XY& p, const gp_XY& t0, const gp_XY& t1,
                                           const gp_XY& t2, double& bc0, double& bc1) {
  const double T11 = t0.X() - t2.X(), T12 = t1.X() - t2.X(), T21 = t0.Y() - t2.Y(),
               T22 = t1.Y() - t2.Y();
  const double det = T11 * T22 - T12 * T21;
  if (std::fabs(det) < DBL_MIN) {
    bc0 = bc1 = 2.0;
    return;
  }
  const double dx = p.X() - t2.X(), dy = p.Y() - t2.Y();
  bc0 = (T22 * dx - T12 * dy) / det;
  bc1 = (T11 * dy - T21 * dx) / det;
}

const KMDataMeshElem* KMESHMeshSchemes::find_face_with_linked_nodes(const KMDataMeshNode* node1,
                                                                    const KMDataMeshNode* node2,
                                                                    const TIDSortedElemSet& elemSet,
                                                                    const TIDSortedElemSet& avoidSet,
                                                                    int* i1, int* i2) {
  if (!node1 || !node2) return nullptr;
  for (KMDataElemIteratorPtr it = node1->get_inverse_elem_iter(KMDataElem_Face); it->more();) {
    const KMDataMeshElem* face = it->next();
    if (avoidSet.count(face)) continue;
    if (!elemSet.empty() && !elemSet.count(face)) continue;
    const int p = face->get_mesh_node_index(node1);
    const int c = cornerCount(face);
    if (p < 0 || c == 0) continue;
    for (int q : {(p + c - 1) % c, (p + c + 1) % c})
      if (face->get_mesh_node(q) == node2) {
        if (i1) *i1 = p;
        if (i2) *i2 = q;
        return face;
      }
    if (!face->is_quadratic_element()) continue;
    const std::vector<const KMDataMeshNode*> ring = boundaryNodes(face);
    for (std::size_t k = 1; k < ring.size(); ++k) {
      if (ring[k - 1] == node1 && ring[k] == node2) {
        if (i1) *i1 = int(k) - 1;
        if (i2) *i2 = int(k);
        return face;
      }
      if (ring[k - 1] == node2 && ring[k] == node1) {
        if (i1) *i1 = int(k);
        if (i2) *i2 = int(k) - 1;
        return face;
      }
    }
  }
  return nullptr;
}

bool KMESHMeshSchemes::get_face_normal(const KMDataMeshElem* face, gp_XYZ& normal, bool normalize) {
  if (!face || face->get_element_type() != KMDataElem_Face) return false;
  normal.SetCoord(0, 0, 0);
  // The area vector of the corners (Newell's normal), about their centre: the sum of the
  // triangles of consecutive corners pointed against the face where a corner at the middle of
  // such a triangle is reflex (a concave quadrangle, a polygon with a notch) and vanished for a
  // dart of two opposite triangles; a triangle's is twice its area as before.
  const int c = cornerCount(face);
  if (c < 3) return false;
  std::vector<gp_XYZ> P;
  gp_XYZ C(0, 0, 0);
  for (int i = 0; i < c; ++i) {
    P.push_back(xyz(face->get_mesh_node(i)));
    C += P.back();
  }
  C /= double(c);
  for (int i = 0; i < c; ++i) normal += (P[std::size_t(i)] - C) ^ (P[std::size_t((i + 1) % c)] - C);
  const bool ok = normal.SquareModulus() > 0;
  if (ok && normalize) normal /= normal.Modulus();
  return ok;
}

std::vector<const KMDataMeshNode*> KMESHMeshSchemes::get_shared_nodes(const KMDataMeshElem* e1,
                                                                      const KMDataMeshElem* e2) {
  std::vector<const KMDataMeshNode*> shared;
  if (!e1 || !e2) return shared;
  const int n = e1->get_number_of_nodes();
  for (int i = 0; i < n; ++i) {
    const KMDataMeshNode* node = e1->get_mesh_node(i);
    if (e2->get_mesh_node_index(node) >= 0) shared.push_back(node);
  }
  return shared;
}

double KMESHMeshSchemes::segment_distance(const gp_XYZ& a, const gp_XYZ& b, const gp_XYZ& point) {
  const gp_XYZ ab = b - a;
  const double l2 = ab.SquareModulus();
  double t = l2 > 0 ? ((point - a) * ab) / l2 : 0.0;
  t = std::max(0.0, std::min(1.0, t));
  return (a + t * ab - point).Modulus();
}

double KMESHMeshSchemes::polygon_distance(const std::vector<gp_XYZ>& P, const gp_XYZ& point) {
  const std::size_t n = P.size();
  if (n == 0) return -1.0;
  if (n == 1) return (P[0] - point).Modulus();
  double edges = std::numeric_limits<double>::infinity();
  double lmax2 = 0;
  for (std::size_t i = 0; i < n; ++i) {
    const gp_XYZ& a = P[i];
    const gp_XYZ& b = P[(i + 1) % n];
    edges = std::min(edges, segment_distance(a, b, point));
    lmax2 = std::max(lmax2, (b - a).SquareModulus());
  }
  if (n == 2) return edges;
  // Newell's normal, about the centre: of the positions themselves, far from the origin the
  // products would be far larger than the area they cancel to. A polygon of (almost) no area is
  // measured by its sides.
  gp_XYZ N(0, 0, 0), C(0, 0, 0);
  for (std::size_t i = 0; i < n; ++i) C += P[i];
  C /= double(n);
  for (std::size_t i = 0; i < n; ++i) N += (P[i] - C) ^ (P[(i + 1) % n] - C);
  const double nn = N.Modulus();
  if (!(nn > 1e-14 * lmax2)) return edges;
  const gp_XYZ z = N / nn;
  const double h = (point - C) * z;
  // The foot in the polygon's plane, by the winding of its sides around it.
  gp_XYZ u = P[1] - P[0];
  u -= (u * z) * z;
  if (u.SquareModulus() <= 0) u = (std::fabs(z.X()) < 0.9 ? gp_XYZ(1, 0, 0) : gp_XYZ(0, 1, 0)) ^ z;
  u /= u.Modulus();
  const gp_XYZ v = z ^ u;
  const gp_XYZ foot = point - h * z;
  const double fx = (foot - C) * u, fy = (foot - C) * v;
  double winding = 0;
  for (std::size_t i = 0; i < n; ++i) {
    const gp_XYZ a = P[i] - C, b = P[(i + 1) % n] - C;
    const double ax = a * u - fx, ay = a * v - fy, bx = b * u - fx, by = b * v - fy;
    winding += std::atan2(ax * by - ay * bx, ax * bx + ay * by);
  }
  const bool inside = std::fabs(winding) > 3.141592653589793;
  return inside ? std::min(std::fabs(h), edges) : edges;
}

double KMESHMeshSchemes::get_distance(const KMDataMeshElem* elem, const gp_Pnt& point) {
  if (!elem) return -1.0;
  switch (elem->get_element_type()) {
    case KMDataElem_Node:
      return (xyz(static_cast<const KMDataMeshNode*>(elem)) - point.XYZ()).Modulus();
    case KMDataElem_Edge:
      return get_distance(static_cast<const KMDataEdge*>(elem), point);
    case KMDataElem_Face:
      return get_distance(static_cast<const KMDataFace*>(elem), point);
    case KMDataElem_Volume:
      return get_distance(static_cast<const KMDataVolume*>(elem), point);
    default:
      return -1.0;
  }
}

double KMESHMeshSchemes::get_distance(const KMDataEdge*, const gp_Pnt&) {
  throw KORVANException("\"not implemented so far\"");
}

double KMESHMeshSchemes::get_distance(const KMDataFace* face, const gp_Pnt& point) {
  if (!face) return -1.0;
  const int c = face->get_corner_nodes_count();
  std::vector<gp_XYZ> P;
  P.reserve(std::size_t(c));
  for (KMDataElemIteratorPtr it = face->get_nodes_iterator(); it->more() && int(P.size()) < c;)
    P.push_back(xyz(static_cast<const KMDataMeshNode*>(it->next())));
  if (P.empty()) return -1.0;
  return polygon_distance(P, point.XYZ());
}

double KMESHMeshSchemes::get_distance(const KMDataVolume* volume, const gp_Pnt& point) {
  KMDataCellUtility tool;
  if (!volume || !tool.set_cell(volume, true)) return -1.0;
  tool.set_external_face_normal();
  const gp_XYZ p = point.XYZ();
  if (!tool.is_point_outside(p.X(), p.Y(), p.Z(), 0.0)) return 0.0;
  const int q = volume->is_quadratic_element() ? 2 : 1;
  double best = std::numeric_limits<double>::infinity();
  double anyFace = best;
  for (int f = 0; f < tool.get_number_of_faces(); ++f) {
    double nx, ny, nz;
    const KMDataMeshNode** nodes = tool.get_nodes_of_face(f);
    if (!nodes || !tool.get_face_normal(f, nx, ny, nz)) continue;
    const int k = tool.get_facenodes_count(f) / q;
    std::vector<gp_XYZ> P;
    for (int i = 0; i < k; ++i) P.push_back(xyz(nodes[i * q]));
    const double d = polygon_distance(P, p);
    if (d < 0) continue;
    anyFace = std::min(anyFace, d);
    if (gp_XYZ(nx, ny, nz) * (p - P[0]) > 0) best = std::min(best, d);
  }
  if (std::isfinite(best)) return best;
  return std::isfinite(anyFace) ? anyFace : -1.0;
}

bool KMESHMeshSchemes::is_point_outside(const KMDataMeshElem* element, const gp_Pnt& point,
                                        double tol) {
  if (!element) return true;
  const gp_XYZ p = point.XYZ();
  if (element->get_element_type() == KMDataElem_Volume) {
    KMDataCellUtility tool;
    if (!tool.set_cell(element, true)) return true;
    // The point is outside a face when it lies beyond the face's plane through its first node
    // along the outward normal (the cell tool's test), and beyond the farthest of the face's
    // nodes too: a face whose nodes are not in one plane (a warped quadrangle, medium nodes off
    // its corners' plane) had two corners of a warped quadrangle outside that plane half the
    // time, and the volume was not found at its own nodes. A plane face is as before.
    tool.set_external_face_normal();
    for (int f = 0; f < tool.get_number_of_faces(); ++f) {
      const KMDataMeshNode** nodes = tool.get_nodes_of_face(f);
      const int count = tool.get_facenodes_count(f);
      double nx, ny, nz;
      if (!nodes || count < 1 || !nodes[0] || !tool.get_face_normal(f, nx, ny, nz)) continue;
      const gp_XYZ normal(nx, ny, nz), p0 = xyz(nodes[0]);
      const double beyond = normal * (p - p0);
      if (!(tol < beyond)) continue;
      double farthest = 0.0;
      for (int k = 1; k < count; ++k)
        if (nodes[k]) farthest = std::max(farthest, normal * (xyz(nodes[k]) - p0));
      if (tol < beyond - farthest) return true;
    }
    return false;
  }
  const std::vector<const KMDataMeshNode*> nodes = boundaryNodes(element);
  std::vector<gp_XYZ> P;
  for (const KMDataMeshNode* n : nodes) P.push_back(xyz(n));
  const std::size_t n = P.size();
  if (n == 0) return true;
  switch (element->get_element_type()) {
    case KMDataElem_Edge:
      return outsideOfPolyline(P, p, tol);
    case KMDataElem_Face: {
      if (n < 3) return outsideOfPolyline(P, p, tol);
      if (!outsideOfPolygon(P, p, tol)) return false;
      // A face whose nodes are not in one plane (a warped quadrangle, a quadratic face on a
      // curved surface) is also the fan of triangles from its first node: its mean plane
      // passes off its nodes, and a point at one of them was outside it.
      if (n > 3 && !isPlane(P, tol))
        for (std::size_t i = 1; i + 1 < n; ++i)
          if (!outsideOfPolygon({P[0], P[i], P[i + 1]}, p, tol)) return false;
      return true;
    }
    default:
      return (P[0] - p).Modulus() > tol;
  }
}

KMESHNodeSeeker* KMESHMeshSchemes::GetNodeSeeker(KMDataMeshHub& mesh) {
  return new KMESH_NodeSearcherImpl(&mesh);
}

KMESHElementSeeker* KMESHMeshSchemes::GetElementSeeker(KMDataMeshHub& mesh) {
  return new KMESH_ElementSearcherImpl(mesh, KMDataElemIteratorPtr());
}

KMESHElementSeeker* KMESHMeshSchemes::GetElementSeeker(KMDataMeshHub& mesh,
                                                       KMDataElemIteratorPtr elements) {
  return new KMESH_ElementSearcherImpl(mesh, elements);
}
