// Diagonals of surface meshes: flips, removal, quadrangle splits and the merge of triangle
// pairs into quadrangles.

#include <BRep_Tool.hxx>
#include <GeomAPI_ProjectPointOnSurf.hxx>
#include <Geom_Surface.hxx>
#include <TopLoc_Location.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Face.hxx>
#include <gp_Dir.hxx>
#include <gp_Vec.hxx>

#include <algorithm>
#include <cmath>
#include <deque>
#include <limits>
#include <list>
#include <map>

#include "KMDataFace.h"
#include "KMDataFaceByNodes.h"
#include "KMDataMeshNode.h"
#include "KMESHCtrlPropFunctors.h"
#include "KMESHDataGroup.h"
#include "KMESHDataMesh.h"
#include "KMESHDataSubmesh.h"
#include "KMESHMesh.h"
#include "KMESHMeshEditor.h"
#include "KMESHMesherHelper.h"

namespace {

typedef std::vector<const KMDataMeshNode*> TNodes;
typedef KMESHMeshEditor::TQualityFunctor TFunctor;

// Nodes come in element order. The code below relies on corners first, then medium nodes, medium
// node i lying between corners i and i + 1, then a centre if there is one.
TNodes nodesOf(const KMDataMeshElem* e) {
  TNodes v;
  for (int i = 0; i < e->get_number_of_nodes(); ++i) v.push_back(e->get_mesh_node(i));
  return v;
}

// A null gives false, as the cast fails. The class also holds four-node faces (split and merge
// build some here), so callers test the node count as well.
bool isLinearFace(const KMDataMeshElem* e) { return dynamic_cast<const KMDataFaceByNodes*>(e); }
bool isQuadraticFace(const KMDataMeshElem* e) {
  return e && e->get_element_type() == KMDataElem_Face && e->is_quadratic_element() &&
         !e->is_polyhedron();
}

gp_XYZ xyz(const KMDataMeshNode* n) { return gp_XYZ(n->X(), n->Y(), n->Z()); }

// The two triangles of the edge N1-N2, the one of smaller id first.
bool findTriangles(const KMDataMeshNode* N1, const KMDataMeshNode* N2,
                   const KMDataMeshElem*& tria1, const KMDataMeshElem*& tria2) {
  // Both results are reset first. With a single triangle on the edge tria1 stays set while the
  // call returns false, so the return value decides, not the pointers.
  tria1 = tria2 = nullptr;
  if (!N1 || !N2) return false;
  std::set<const KMDataMeshElem*> around;
  KMDataElemIteratorPtr it = N1->get_inverse_elem_iter(KMDataElem_Face);
  while (it->more()) {
    const KMDataMeshElem* f = it->next();
    // Counting corners rather than nodes lets linear and quadratic triangles through alike;
    // callers sort them out, and a mixed pair can come back.
    if (f->get_corner_nodes_count() == 3) around.insert(f);
  }
  it = N2->get_inverse_elem_iter(KMDataElem_Face);
  while (it->more()) {
    const KMDataMeshElem* f = it->next();
    if (!around.count(f)) continue;
    if (!tria1) {
      tria1 = f;
      continue;
    }
    // The search stops at the second common triangle, so on an edge with three or more the pair
    // depends on the order of N2's inverse elements.
    tria2 = f;
    if (tria2->get_id() < tria1->get_id()) std::swap(tria1, tria2);
    return true;
  }
  return false;
}

// The corners of the quadrangle made of two linear triangles sharing N1-N2, in tria1's
// orientation.
bool getQuadrangleNodes(const KMDataMeshNode* quadNodes[4], const KMDataMeshNode* N1,
                        const KMDataMeshNode* N2, const KMDataMeshElem* tria1,
                        const KMDataMeshElem* tria2) {
  // Linear triangles only: with medium nodes present, the three positions read below would not
  // describe the whole element.
  if (tria1->get_number_of_nodes() != tria2->get_number_of_nodes() ||
      tria1->get_number_of_nodes() != 3)
    return false;
  // d is the corner of tria2 off the shared edge. It is slipped in between the two ends of that
  // edge, wherever they stand in tria1.
  const KMDataMeshNode* d = nullptr;
  for (int i = 0; i < 3 && !d; ++i) {
    const KMDataMeshNode* n = tria2->get_mesh_node(i);
    if (n != N1 && n != N2) d = n;
  }
  const KMDataMeshNode* a = tria1->get_mesh_node(0);
  const KMDataMeshNode* b = tria1->get_mesh_node(1);
  const KMDataMeshNode* c = tria1->get_mesh_node(2);
  auto onDiag = [&](const KMDataMeshNode* n) { return n == N1 || n == N2; };
  const KMDataMeshNode* opposite = nullptr;
  // Example: tria1 = (1, 2, 3), shared edge 1-2, tria2 = (2, 1, 4) gives the quadrangle 1, 4, 2,
  // 3. The old edge 1-2 becomes its diagonal and the order still runs the way tria1 does.
  if (onDiag(a) && onDiag(b)) {
    quadNodes[0] = a, quadNodes[1] = d, quadNodes[2] = b, quadNodes[3] = c;
    opposite = c;
  } else if (onDiag(b) && onDiag(c)) {
    quadNodes[0] = a, quadNodes[1] = b, quadNodes[2] = d, quadNodes[3] = c;
    opposite = a;
  } else if (onDiag(c) && onDiag(a)) {
    quadNodes[0] = a, quadNodes[1] = b, quadNodes[2] = c, quadNodes[3] = d;
    opposite = b;
  } else {
    return false;
  }
  // Fails when tria2 has no corner off the edge, or when both triangles stand on the same three
  // nodes and would give a quadrangle with a repeated corner.
  return d && opposite != d;
}

// Two quadratic triangles rotated so that each starts at its node opposite the shared edge.
bool alignQuadraticTriangles(const KMDataMeshElem* tria1, const KMDataMeshElem* tria2,
                             const KMDataMeshNode* nodes1[6], const KMDataMeshNode* nodes2[6]) {
  if (tria1->get_number_of_nodes() != 6 || tria2->get_number_of_nodes() != 6) return false;
  const TNodes a = nodesOf(tria1), b = nodesOf(tria2);
  // Corners and medium nodes turn together, so medium node 3 + i still follows corner i. With
  // first = 1 the nodes 0 to 5 come out as 1, 2, 0, 4, 5, 3. Both results thus have the shared
  // edge between positions 1 and 2 and its medium node at position 4.
  auto rotate = [](const TNodes& n, int first, const KMDataMeshNode* out[6]) {
    for (int i = 0; i < 3; ++i) {
      out[i] = n[std::size_t((first + i) % 3)];
      out[3 + i] = n[std::size_t(3 + (first + i) % 3)];
    }
  };
  int freeA = -1, shared = 0;
  for (int i = 0; i < 3; ++i) {
    // Only the first three nodes of the other triangle are searched, so a shared medium node does
    // not count as a shared corner.
    if (std::find(b.begin(), b.begin() + 3, a[std::size_t(i)]) != b.begin() + 3) ++shared;
    else freeA = i;
  }
  if (shared != 2) return false;
  int freeB = -1;
  for (int i = 0; i < 3; ++i)
    if (std::find(a.begin(), a.begin() + 3, b[std::size_t(i)]) == a.begin() + 3) freeB = i;
  if (freeB < 0) return false;
  // For triangles oriented alike this makes B[1] the same node as A[2], and B[2] the same as A[1].
  // The callers' node lists are built on that pairing.
  rotate(a, freeA, nodes1);
  rotate(b, freeB, nodes2);
  return true;
}

// Gives the badness of a face, where lower is better. A missing functor or unreadable points give
// 1e100, so such a face loses to one with an ordinary rate instead of stopping the comparison.
double getBadRate(const KMDataMeshElem* face, const TFunctor& functor) {
  KMESH::CtrlProp::TMeshVector3D points;
  if (!functor || !KMESH::CtrlProp::MeshAlgorFuncPointer::get_element_points(face, points))
    return 1e100;
  return functor->get_illegal_rate(functor->get_points_value(points), face->get_number_of_nodes());
}

// Rates a temporary triangle that is not added to the mesh. It has corners only, so a quadratic
// quadrangle is judged by its straight-sided shape.
double rate(const KMDataMeshNode* a, const KMDataMeshNode* b, const KMDataMeshNode* c,
            const TFunctor& functor) {
  const KMDataFaceByNodes t(a, b, c);
  return getBadRate(&t, functor);
}

// The angle between the normals of two triangles sharing N1-N2, as if they were oriented
// alike; 2 pi when a normal cannot be had.
double getAngle(const KMDataMeshElem* tria1, const KMDataMeshElem* tria2,
                const KMDataMeshNode* N1, const KMDataMeshNode* N2) {
  // gp_Dir::Angle gives 0 to pi, so 2 pi is larger than any real result and fails a limit below
  // it.
  const double fail = 2 * M_PI;
  gp_XYZ normal[2];
  const KMDataMeshNode* start[2] = {nullptr, nullptr};
  const KMDataMeshElem* t[2] = {tria1, tria2};
  for (int k = 0; k < 2; ++k) {
    KMESH::CtrlProp::TMeshVector3D p;
    if (!KMESH::CtrlProp::MeshAlgorFuncPointer::get_element_points(t[k], p)) return fail;
    // Points are numbered from 1. The step of 2 picks points 1, 3 and 5 of a quadratic triangle,
    // whose medium points stand between its corners; a linear one uses 1, 2 and 3.
    const std::size_t step = t[k]->is_quadratic_element() ? 2 : 1;
    if (p.Length() < 1 + 2 * step) return fail;
    normal[k] = (p(1 + step) - p(1)).Crossed(p(1 + 2 * step) - p(1));
    // A triangle with no area has to leave here, because gp_Dir raises an exception when built
    // from a null vector.
    if (normal[k].SquareModulus() <= std::numeric_limits<double>::min()) return fail;
    const int c = t[k]->get_corner_nodes_count();
    int i1 = -1, i2 = -1;
    for (int i = 0; i < c; ++i) {
      if (t[k]->get_mesh_node(i) == N1) i1 = i;
      if (t[k]->get_mesh_node(i) == N2) i2 = i;
    }
    if (i1 < 0 || i2 < 0) return fail;
    // Finds which end of the shared edge comes first along the contour. With corners at 0 and 1
    // the edge starts at the lower index; with 0 and 2 it closes the contour, running from 2 back
    // to 0, so the higher index is the start.
    const bool wraps = std::abs(i1 - i2) == c - 1;
    start[k] = (i1 < i2) != wraps ? N1 : N2;
  }
  // Neighbours oriented alike run along their common edge in opposite directions. The same start
  // in both means one is turned over, so its normal is reversed before the angle is measured.
  if (start[0] == start[1]) normal[1].Reverse();
  return gp_Dir(normal[0]).Angle(gp_Dir(normal[1]));
}

// The point of a face's surface nearest to p, or p itself without a surface.
gp_XYZ onSurface(const gp_XYZ& p, const Handle(Geom_Surface) & surface, const TopLoc_Location& loc,
                 double* u = nullptr, double* v = nullptr) {
  // Without a surface, or when the projection finds nothing, p comes back unchanged and u and v
  // are not written, so callers give them initial values.
  if (surface.IsNull()) return p;
  gp_Pnt q(p);
  // The surface is described in its own frame, without the location of the face: the point goes
  // into that frame for the projection and the result comes back out of it.
  if (!loc.IsIdentity()) q.Transform(loc.Transformation().Inverted());
  GeomAPI_ProjectPointOnSurf proj(q, surface);
  if (!proj.IsDone() || proj.NbPoints() == 0) return p;
  gp_Pnt r = proj.NearestPoint();
  if (u && v) proj.LowerDistanceParameters(*u, *v);
  if (!loc.IsIdentity()) r.Transform(loc.Transformation());
  return r.XYZ();
}

// Gives a null handle for index 0, an index out of range or a shape that is not a face, and leaves
// loc as it was. The range is tested before the shape is fetched. On success loc receives the
// placement that onSurface must apply.
Handle(Geom_Surface) surfaceOf(KMESHDataMesh* dm, int shapeIndex, TopLoc_Location& loc) {
  if (shapeIndex <= 0 || shapeIndex > dm->get_number_of_shapes()) return nullptr;
  const TopoDS_Shape& s = dm->get_shape_by_index(shapeIndex);
  if (s.IsNull() || s.ShapeType() != TopAbs_FACE) return nullptr;
  return BRep_Tool::Surface(TopoDS::Face(s), loc);
}

// Whether the quadrangle of corners q0 to q3 is convex: each diagonal cuts it into two
// triangles that look the same way. One concave at a corner (or flat there) would have a
// Jacobian of the wrong sign (or none) at that corner.
bool isConvexQuadrangle(const KMDataMeshNode* const q[4]) {
  const gp_XYZ p0 = xyz(q[0]), p1 = xyz(q[1]), p2 = xyz(q[2]), p3 = xyz(q[3]);
  // a and b are the normals on the two sides of diagonal 0-2, c and d those on the two sides of
  // diagonal 1-3. Their products are strict, so a flat corner or a repeated one (p1 equal to p3,
  // say) is refused as well.
  const gp_XYZ a = (p1 - p0).Crossed(p2 - p0), b = (p2 - p0).Crossed(p3 - p0);
  const gp_XYZ c = (p2 - p1).Crossed(p3 - p1), d = (p3 - p1).Crossed(p0 - p1);
  return a * b > 0.0 && c * d > 0.0;
}

// The diagonal of the quadrangle of corners N[0] to N[3] that alone lies inside it: 1 for
// N0-N2, 2 for N1-N3; 0 when both do (a convex quadrangle) or neither (a bow tie). Along the
// other diagonal of a concave quadrangle the two triangles would overlap, one turned over.
int insideDiagonal(const std::vector<const KMDataMeshNode*>& N) {
  const gp_XYZ p0 = xyz(N[0]), p1 = xyz(N[1]), p2 = xyz(N[2]), p3 = xyz(N[3]);
  // Example: (0,0), (1,0), (0.2,0.2), (0,1) is concave at N2. Along 0-2 the normals are 0.2 and
  // 0.2, product 0.04; along 1-3 they are -0.6 and 1, product -0.6. Only the first is positive, so
  // the answer is 1, the diagonal through the reflex corner.
  const bool along02 = (p1 - p0).Crossed(p2 - p0) * (p2 - p0).Crossed(p3 - p0) > 0.0;
  const bool along13 = (p2 - p1).Crossed(p3 - p1) * (p3 - p1).Crossed(p0 - p1) > 0.0;
  return along02 == along13 ? 0 : along02 ? 1 : 2;
}

// Whether the triangle (a, b, c) looks the way the triangle (p, q, r) it replaces looked. A
// flip across a diagonal whose quadrangle is concave at one of the diagonal's ends gives a
// triangle that folds back over its neighbour (or one of no area): it fails this test.
bool keepsOrientation(const KMDataMeshNode* a, const KMDataMeshNode* b, const KMDataMeshNode* c,
                      const KMDataMeshNode* p, const KMDataMeshNode* q, const KMDataMeshNode* r) {
  // The normals are not scaled to unit length since only the sign of their product matters: in
  // space a triangle may tilt by less than 90 degrees and still pass.
  const gp_XYZ now = (xyz(b) - xyz(a)).Crossed(xyz(c) - xyz(a));
  const gp_XYZ before = (xyz(q) - xyz(p)).Crossed(xyz(r) - xyz(p));
  return now * before > 0.0;
}

}  // namespace

// Turns the shared edge of two triangles into the other diagonal of their quadrangle by giving
// both elements new nodes in place. Returns false for a mixed pair, for triangles that do not
// share exactly two corners and for a flip that would fold one over.
bool KMESHMeshEditor::flip_triangle_diag(const KMDataMeshElem* tria1, const KMDataMeshElem* tria2) {
  clear_last_generated();
  KMESHDataMesh* dm = get_data_mesh();
  if (!dm || !tria1 || !tria2) return false;
  if (isLinearFace(tria1) && isLinearFace(tria2)) {
    if (tria1->get_number_of_nodes() != 3 || tria2->get_number_of_nodes() != 3) return false;
    const TNodes a = nodesOf(tria1), b = nodesOf(tria2);
    // sa and sb mark the corners each triangle shares with the other; the one unmarked corner in
    // each is an end of the new diagonal.
    bool sa[3], sb[3];
    int na = 0, nb = 0;
    for (int i = 0; i < 3; ++i) {
      sa[i] = std::find(b.begin(), b.end(), a[std::size_t(i)]) != b.end();
      sb[i] = std::find(a.begin(), a.end(), b[std::size_t(i)]) != a.end();
      na += sa[i];
      nb += sb[i];
    }
    if (na != 2 || nb != 2) return false;
    const KMDataMeshNode* d = b[std::size_t(!sb[0] ? 0 : !sb[1] ? 1 : 2)];
    const KMDataMeshNode* own = a[std::size_t(!sa[0] ? 0 : !sa[1] ? 1 : 2)];
    if (own == d) return false;
    TNodes n1 = a, n2 = b;
    auto replaceIn = [](TNodes& v, const KMDataMeshNode* from, const KMDataMeshNode* to) {
      std::replace(v.begin(), v.end(), from, to);
    };
    // Each triangle swaps one end of the old edge for the other's free corner, and they must swap
    // different ends. Example: a = (1, 2, 3) and b = (3, 2, 4) share 2-3; they become (1, 4, 3)
    // and (1, 2, 4), which share 1-4 and keep their turning direction.
    if (sa[1] && sa[2]) {
      n1 = {a[0], d, a[2]};
      replaceIn(n2, a[2], a[0]);
    } else if (sa[0] && sa[2]) {
      n1 = {d, a[1], a[2]};
      replaceIn(n2, a[2], a[1]);
    } else {
      n1 = {d, a[1], a[2]};
      replaceIn(n2, a[1], a[2]);
    }
    // Both new triangles are tested before either element is touched, so a refused flip leaves the
    // mesh as it was.
    if (!keepsOrientation(n1[0], n1[1], n1[2], a[0], a[1], a[2]) ||
        !keepsOrientation(n2[0], n2[1], n2[2], b[0], b[1], b[2]))
      return false;
    return dm->modify_elem_nodes(tria1, n1.data(), 3) && dm->modify_elem_nodes(tria2, n2.data(), 3);
  }
  if (isQuadraticFace(tria1) && isQuadraticFace(tria2)) {
    const KMDataMeshNode *A[6], *B[6];
    if (!alignQuadraticTriangles(tria1, tria2, A, B)) return false;
    if (!keepsOrientation(A[0], B[0], B[1], A[0], A[1], A[2]) ||
        !keepsOrientation(A[0], A[1], B[0], B[0], B[1], B[2]))
      return false;
    // The old diagonal's medium node serves the new diagonal, put at its middle. Where another
    // element has it too (an edge along the old diagonal, a volume on it), it stays theirs
    // where it is, and the new diagonal gets a medium node of its own.
    const gp_XYZ m = (xyz(A[0]) + xyz(B[0])) * 0.5;
    // The two triangles themselves account for two holders of the medium node; a count above 2
    // means something else uses it.
    const bool shared = A[4]->get_inverse_elem_count(KMDataElem_All) > 2;
    const KMDataMeshNode* diagonal = shared ? dm->add_node(m.X(), m.Y(), m.Z()) : A[4];
    if (!diagonal) return false;
    // The outer medium nodes stay with their sides: B[3] lies on B0-B1, A[5] on A2-A0, A[3] on
    // A0-A1 and B[5] on B2-B0. Only the diagonal's node differs from before, and both triangles
    // must name the same one.
    const KMDataMeshNode* n1[6] = {A[0], B[0], B[1], diagonal, B[3], A[5]};
    const KMDataMeshNode* n2[6] = {A[0], A[1], B[0], A[3], B[5], diagonal};
    if (!dm->modify_elem_nodes(tria1, n1, 6)) {
      if (shared) dm->delete_node(diagonal);
      return false;
    }
    if (!dm->modify_elem_nodes(tria2, n2, 6)) return false;
    // The node moves last, after both triangles have taken their new nodes; moved earlier, it
    // would bend the old edge if a change were refused.
    if (!shared) dm->move_node(A[4], m.X(), m.Y(), m.Z());
    return true;
  }
  return false;
}

// Takes the edge by its end nodes. Linear pairs are flipped here; the others go to the overload on
// elements, which also refuses a mixed pair.
bool KMESHMeshEditor::flip_triangle_diag(const KMDataMeshNode* N1, const KMDataMeshNode* N2) {
  clear_last_generated();
  const KMDataMeshElem *t1 = nullptr, *t2 = nullptr;
  if (!findTriangles(N1, N2, t1, t2)) return false;
  if (isLinearFace(t1) && isLinearFace(t2)) {
    if (t1->get_number_of_nodes() != 3 || t2->get_number_of_nodes() != 3) return false;
    TNodes a = nodesOf(t1), b = nodesOf(t2);
    auto opposite = [&](const TNodes& v) {
      for (const KMDataMeshNode* n : v)
        if (n != N1 && n != N2) return n;
      return static_cast<const KMDataMeshNode*>(nullptr);
    };
    const KMDataMeshNode* o1 = opposite(a);
    const KMDataMeshNode* o2 = opposite(b);
    if (!o1 || !o2 || o1 == o2) return false;
    // The old corners are kept for the orientation test, as the replacement works in place.
    const TNodes a0 = a, b0 = b;
    // Example: N1 = 1, N2 = 2, triangles (1, 2, 3) and (2, 1, 4). The first swaps 1 for 4 and the
    // second 2 for 3, giving (4, 2, 3) and (3, 1, 4) on the new edge 3-4.
    std::replace(a.begin(), a.end(), N1, o2);
    std::replace(b.begin(), b.end(), N2, o1);
    if (!keepsOrientation(a[0], a[1], a[2], a0[0], a0[1], a0[2]) ||
        !keepsOrientation(b[0], b[1], b[2], b0[0], b0[1], b0[2]))
      return false;
    KMESHDataMesh* dm = get_data_mesh();
    return dm->modify_elem_nodes(t1, a.data(), 3) && dm->modify_elem_nodes(t2, b.data(), 3);
  }
  return flip_triangle_diag(t1, t2);
}

// Merges the two triangles on N1-N2 into one quadrangle. The triangle of smaller id is turned into
// it and survives; the other is deleted. Nothing changes unless the quadrangle is convex.
bool KMESHMeshEditor::remove_diag(const KMDataMeshNode* N1, const KMDataMeshNode* N2) {
  clear_last_generated();
  KMESHDataMesh* dm = get_data_mesh();
  const KMDataMeshElem *t1 = nullptr, *t2 = nullptr;
  if (!dm || !findTriangles(N1, N2, t1, t2)) return false;
  if (isLinearFace(t1) && isLinearFace(t2)) {
    const KMDataMeshNode* q[4];
    if (!getQuadrangleNodes(q, N1, N2, t1, t2) || !isConvexQuadrangle(q)) return false;
    if (!dm->modify_elem_nodes(t1, q, 4)) return false;
    last_generated_elements.Append(t1);
    // The quadrangle covers the removed triangle too: it joins that one's groups.
    if (!dm->get_groups().empty()) add_elem_to_identical_groups(t1, t2, dm);
    // The deletion comes after the groups are copied, as t2 is the element whose groups are looked
    // up.
    dm->delete_element(t2);
    return true;
  }
  if (isQuadraticFace(t1) && isQuadraticFace(t2)) {
    const KMDataMeshNode *A[6], *B[6];
    if (!alignQuadraticTriangles(t1, t2, A, B)) return false;
    // Corners first, then the medium nodes of sides 0-1, 1-2, 2-3 and 3-0. A[4], on the removed
    // diagonal, has no place in the list. The convexity test reads the four corners alone.
    const KMDataMeshNode* q[8] = {A[0], A[1], B[0], B[1], A[3], B[5], B[3], A[5]};
    if (!isConvexQuadrangle(q) || !dm->modify_elem_nodes(t1, q, 8)) return false;
    last_generated_elements.Append(t1);
    if (!dm->get_groups().empty()) add_elem_to_identical_groups(t1, t2, dm);
    dm->delete_element(t2);
    // The count can reach zero only once t2 is deleted. An edge or volume that still uses the node
    // keeps it in the mesh.
    if (A[4]->get_inverse_elem_count(KMDataElem_All) == 0) dm->delete_node(A[4]);
    return true;
  }
  return false;
}

// Chooses a diagonal without changing any face: 1 for N0-N2, 2 for N1-N3, -1 for a missing functor
// or a face that is not a quadrangle of 4 or 8 nodes.
int KMESHMeshEditor::better_diag_split(const KMDataMeshElem* quad, TQualityFunctor functor) {
  clear_last_generated();
  if (!functor || !quad || quad->get_element_type() != KMDataElem_Face) return -1;
  const int n = quad->get_number_of_nodes();
  if (!(n == 4 || (n == 8 && quad->is_quadratic_element()))) return -1;
  const TNodes N = nodesOf(quad);
  // Shape comes before quality: when just one diagonal lies inside, the functor is not asked.
  if (const int inside = insideDiagonal(N)) return inside;
  const double s02 = rate(N[0], N[1], N[2], functor) + rate(N[2], N[3], N[0], functor);
  const double s13 = rate(N[1], N[2], N[3], functor) + rate(N[3], N[0], N[1], functor);
  // The smaller sum of rates wins and a tie goes to N0-N2. A NaN compares false with everything,
  // so it is tested by name and gives N1-N3.
  return (s13 < s02 || std::isnan(s13) || std::isnan(s02)) ? 2 : 1;
}

// Splits each quadrangle along the diagonal with the better total rate. Unsuitable faces and
// failed splits are skipped, and the result is still true. The caller's set is not updated: it
// goes on naming the quadrangles deleted here.
bool KMESHMeshEditor::split_quad_to_tri(TIDSortedElemSet& quads, TQualityFunctor functor) {
  clear_last_generated();
  KMESHDataMesh* dm = get_data_mesh();
  if (!functor || !dm) return false;
  KMESHMesherHelper helper(*myMesh);
  const std::vector<const KMDataMeshElem*> work(quads.begin(), quads.end());
  for (const KMDataMeshElem* quad : work) {
    if (!quad || quad->get_element_type() != KMDataElem_Face || quad->get_corner_nodes_count() != 4 ||
        quad->is_polyhedron())
      continue;
    const TNodes N = nodesOf(quad);
    const double s02 = rate(N[0], N[1], N[2], functor) + rate(N[2], N[3], N[0], functor);
    const double s13 = rate(N[1], N[2], N[3], functor) + rate(N[3], N[0], N[1], functor);
    const int shapeIndex = find_shape_index(quad);
    const int inside = insideDiagonal(N);
    // Written so that it agrees with better_diag_split: a tie takes N0-N2, and a NaN fails the
    // comparison and takes N1-N3.
    const bool d02 = inside ? inside == 1 : s13 >= s02;
    // Both triangles list their corners in the quadrangle's own direction, so the new faces look
    // the same way as the old one.
    const KMDataMeshNode* T1[3] = {N[2], N[3], N[0]};
    const KMDataMeshNode* T2[3] = {N[2], N[0], N[1]};
    if (!d02) {
      T1[0] = N[3], T1[1] = N[0], T1[2] = N[1];
      T2[0] = N[3], T2[1] = N[1], T2[2] = N[2];
    }
    const KMDataMeshElem *t1 = nullptr, *t2 = nullptr;
    if (N.size() == 4) {
      t1 = dm->add_face(T1[0], T1[1], T1[2]);
      t2 = dm->add_face(T2[0], T2[1], T2[2]);
    } else {
      helper.set_is_quadratic(true);
      helper.set_is_biquadratic(false);
      // The helper is given the medium nodes already on the sides, so that the triangles use them
      // and stay joined to the neighbouring faces.
      helper.add_elem_links(static_cast<const KMDataFace*>(quad));
      // A nine-node quadrangle's centre is the middle of either diagonal: it becomes the
      // diagonal's medium node.
      if (N.size() == 9) helper.add_data_link(d02 ? N[0] : N[1], d02 ? N[2] : N[3], N[8]);
      t1 = helper.add_face(T1[0], T1[1], T1[2]);
      t2 = helper.add_face(T2[0], T2[1], T2[2]);
    }
    if (!t1 || !t2) {
      // Keep the quadrangle rather than leave a half-split one.
      if (t1) dm->delete_element(t1);
      if (t2) dm->delete_element(t2);
      continue;
    }
    for (const KMDataMeshElem* t : {t1, t2}) {
      last_generated_elements.Append(t);
      if (!dm->get_groups().empty()) add_elem_to_identical_groups(t, quad, dm);
      if (shapeIndex) dm->set_elem_to_shape(t, shapeIndex);
    }
    // The quadrangle goes last: its groups are read for both triangles just above.
    dm->delete_element(quad);
  }
  return true;
}

// Splits along the diagonal the caller names, where the shape allows it. Takes 4 and 8 nodes; a
// nine-node face is skipped, unlike in the overload with a functor.
bool KMESHMeshEditor::split_quad_to_tri(TIDSortedElemSet& quads, bool diagonal02) {
  clear_last_generated();
  KMESHDataMesh* dm = get_data_mesh();
  if (!dm) return false;
  const std::vector<const KMDataMeshElem*> work(quads.begin(), quads.end());
  for (const KMDataMeshElem* quad : work) {
    if (!quad || quad->get_element_type() != KMDataElem_Face || quad->is_polyhedron()) continue;
    const int n = quad->get_number_of_nodes();
    if (!(n == 4 || (n == 8 && quad->is_quadratic_element()))) continue;
    const TNodes N = nodesOf(quad);
    const int shapeIndex = find_shape_index(quad);
    const KMDataMeshElem *t1 = nullptr, *t2 = nullptr;
    // A quadrangle concave at a corner is split along the diagonal through that corner
    // whichever was asked for: the other runs outside it, and its two triangles would overlap,
    // one of them turned over.
    const int inside = insideDiagonal(N);
    const bool along02 = inside ? inside == 1 : diagonal02;
    if (n == 4) {
      if (along02) {
        t1 = dm->add_face(N[2], N[0], N[1]);
        t2 = dm->add_face(N[2], N[3], N[0]);
      } else {
        t1 = dm->add_face(N[3], N[0], N[1]);
        t2 = dm->add_face(N[3], N[1], N[2]);
      }
    } else {
      // The diagonal's medium node at the middle of the diagonal, on the face's surface when
      // the quadrangle lies on one.
      const KMDataMeshNode* a = along02 ? N[0] : N[1];
      const KMDataMeshNode* b = along02 ? N[2] : N[3];
      TopLoc_Location loc;
      // loc is filled by surfaceOf and read by onSurface within the same call. That works because
      // onSurface takes it by reference and reads it after its arguments are evaluated.
      const gp_XYZ p = onSurface((xyz(a) + xyz(b)) * 0.5, surfaceOf(dm, shapeIndex, loc), loc);
      const KMDataMeshNode* C = dm->add_node(p.X(), p.Y(), p.Z());
      if (along02) {
        // N[4] to N[7] lie on sides 0-1, 1-2, 2-3 and 3-0. Triangle (2, 3, 0) therefore takes 6, 7
        // and C, and triangle (2, 0, 1) takes C, 4 and 5, with C on the common side of both.
        t1 = dm->add_face(N[2], N[3], N[0], N[6], N[7], C);
        t2 = dm->add_face(N[2], N[0], N[1], C, N[4], N[5]);
      } else {
        t1 = dm->add_face(N[3], N[0], N[1], N[7], N[4], C);
        t2 = dm->add_face(N[3], N[1], N[2], C, N[5], N[6]);
      }
      // C was made for this split alone, so it is removed as well, after the triangle that may use
      // it.
      if (!t1 || !t2) {
        if (t1) dm->delete_element(t1);
        if (t2) dm->delete_element(t2);
        dm->delete_node(C);
        continue;
      }
      last_generated_nodes.Append(C);
    }
    if (!t1 || !t2) {
      if (t1) dm->delete_element(t1);
      if (t2) dm->delete_element(t2);
      continue;
    }
    for (const KMDataMeshElem* t : {t1, t2}) {
      last_generated_elements.Append(t);
      if (shapeIndex) dm->set_elem_to_shape(t, shapeIndex);
      if (!dm->get_groups().empty()) add_elem_to_identical_groups(t, quad, dm);
    }
    dm->delete_element(quad);
  }
  return true;
}

// Splits each quadrangle of 4, 8 or 9 nodes into four triangles around a centre node. An empty set
// stands for all faces of the mesh.
void KMESHMeshEditor::split_quad_to_4tri(TIDSortedElemSet& quads) {
  clear_last_generated();
  KMESHDataMesh* dm = get_data_mesh();
  if (!dm) return;
  KMESHMesherHelper helper(*myMesh);
  helper.set_elements_on_shape(true);
  // The faces are collected first: the split deletes faces of the mesh it would walk.
  std::vector<const KMDataMeshElem*> work;
  if (!quads.empty()) {
    work.assign(quads.begin(), quads.end());
  } else {
    KMDataFaceIteratorPtr it = dm->get_faces_iterator();
    while (it->more()) work.push_back(it->next());
  }
  for (const KMDataMeshElem* quad : work) {
    if (!quad || quad->get_element_type() != KMDataElem_Face || quad->is_polyhedron() ||
        quad->get_corner_nodes_count() != 4)
      continue;
    const TNodes N = nodesOf(quad);
    const int nb = int(N.size());
    if (nb != 4 && nb != 8 && nb != 9) continue;
    const int shapeIndex = quad->get_shape_id();
    TopLoc_Location loc;
    Handle(Geom_Surface) surface;
    KMESHDataSubmesh* sub = nullptr;
    if (shapeIndex < 1) {
      helper.set_subshape(0);
    } else {
      helper.set_subshape(shapeIndex);
      surface = surfaceOf(dm, shapeIndex, loc);
      // A shape without a surface is treated as no shape: the helper puts the new elements on
      // none, and the centre is not projected.
      if (surface.IsNull()) helper.set_subshape(0);
      else sub = dm->MeshElements(shapeIndex);
    }
    const KMDataMeshNode* C = nullptr;
    bool madeC = false;
    if (nb == 9) {
      // A nine-node face already has its centre. madeC stays false, so a failed split does not
      // delete a node that belonged to the mesh before.
      C = N[8];
    } else {
      gp_XYZ P[8];
      for (int i = 0; i < 4; ++i) P[i] = xyz(N[std::size_t(i)]);
      // Without medium nodes the middles of the sides stand in. For k = 7 the corners are 3 and (7
      // - 3) % 4 = 0, the closing side.
      for (int k = 4; k < 8; ++k)
        P[k] = nb == 8 ? xyz(N[std::size_t(k)]) : (P[k - 4] + P[(k - 3) % 4]) * 0.5;
      // Half the sum of the medium points less a quarter of the sum of the corners. With straight
      // sides this is the mean of the corners; curved sides pull it along. For corners (0,0),
      // (2,0), (2,2), (0,2) and the first side's middle lowered from (1,0) to (1,-0.4), the centre
      // goes from (1,1) to (1,0.8).
      gp_XYZ c = (P[4] + P[5] + P[6] + P[7]) * 0.5 - (P[0] + P[1] + P[2] + P[3]) * 0.25;
      // A quadrangle concave at a corner may have that point beyond the corner, where some of
      // the four triangles would turn over: they meet at the middle of the diagonal through
      // the reflex corner instead, the only one inside the quadrangle.
      if (const int inside = insideDiagonal(N))
        c = inside == 1 ? (P[0] + P[2]) * 0.5 : (P[1] + P[3]) * 0.5;
      double u = 0, v = 0;
      if (!surface.IsNull()) c = onSurface(c, surface, loc, &u, &v);
      C = helper.add_node(c.X(), c.Y(), c.Z(), 0, u, v);
      if (!C) continue;
      madeC = true;
    }
    helper.set_is_quadratic(nb > 4);
    helper.set_is_biquadratic(false);
    if (nb > 4) helper.add_elem_links(static_cast<const KMDataFace*>(quad));
    std::vector<const KMDataMeshElem*> made;
    for (int i = 0; i < 4; ++i) {
      // Each triangle takes one side in the quadrangle's direction and closes at C, which keeps
      // the orientation.
      const KMDataMeshElem* t = helper.add_face(N[std::size_t(i)], N[std::size_t((i + 1) % 4)], C);
      if (!t) break;
      made.push_back(t);
    }
    if (made.size() != 4) {
      // Keep the quadrangle rather than leave a hole.
      for (const KMDataMeshElem* t : made) dm->delete_element(t);
      if (madeC && C->get_inverse_elem_count(KMDataElem_All) == 0) dm->delete_node(C);
      continue;
    }
    if (madeC) last_generated_nodes.Append(C);
    // The quadrangle is taken out of its groups before it is removed from the mesh, and the groups
    // that held it are remembered for the triangles. Groups of another class are left alone.
    std::vector<KMESHDataGroup*> holders;
    for (KMESHDataGroupBase* g : dm->get_groups())
      if (auto* sg = dynamic_cast<KMESHDataGroup*>(g))
        if (sg->get_element_group().delete_elem(quad)) holders.push_back(sg);
    dm->RemoveFreeElement(quad, sub, false);
    for (const KMDataMeshElem* t : made) {
      last_generated_elements.Append(t);
      for (KMESHDataGroup* g : holders) g->get_element_group().add_elem(t);
    }
  }
}

// Pairs up triangles whose normals differ by at most maxAngle (radians) and merges them, walking
// from triangle to neighbour so that few are left single. A triangle with no suitable partner
// stays; the result is true even if nothing was merged.
bool KMESHMeshEditor::merge_tri_to_quad(TIDSortedElemSet& triangles, TQualityFunctor functor,
                                        double maxAngle) {
  clear_last_generated();
  KMESHDataMesh* dm = get_data_mesh();
  if (!functor || !dm) return false;
  // Links ordered by their nodes' ids, so that the walk does not depend on addresses.
  struct LinkLess {
    bool operator()(const KMESHPairedNodes& a, const KMESHPairedNodes& b) const {
      if (a.first->get_id() != b.first->get_id()) return a.first->get_id() < b.first->get_id();
      return a.second->get_id() < b.second->get_id();
    }
  };
  typedef std::set<KMESHPairedNodes, LinkLess> TLinks;
  // linkMap gives the one or two triangles on a link, elemMap the links across which a triangle
  // may still merge. A triangle leaves elemMap once it has been dealt with, merged or not.
  std::map<KMESHPairedNodes, std::list<const KMDataMeshElem*>, LinkLess> linkMap;
  std::map<const KMDataMeshElem*, TLinks, TIDCompare> elemMap;

  for (const KMDataMeshElem* T : triangles) {
    if (!T || T->get_element_type() != KMDataElem_Face || T->get_corner_nodes_count() != 3 ||
        T->is_polyhedron())
      continue;
    for (int i = 0; i < 3; ++i) {
      const KMDataMeshNode* a = T->get_mesh_node(i);
      const KMDataMeshNode* b = T->get_mesh_node((i + 1) % 3);
      const KMESHPairedNodes L(a, b);
      auto it = linkMap.find(L);
      if (it == linkMap.end()) {
        linkMap[L] = {T};
        elemMap[T].insert(L);
      } else if (it->second.size() < 2 && getAngle(T, it->second.front(), a, b) <= maxAngle) {
        it->second.push_back(T);
        elemMap[T].insert(L);
      }
    }
  }
  for (const auto& [L, list] : linkMap) {
    // A link with one triangle offers no partner, so it is struck from that triangle; a triangle
    // left without links drops out of the work.
    if (list.size() != 1) continue;
    auto e = elemMap.find(list.front());
    if (e == elemMap.end()) continue;
    e->second.erase(L);
    if (e->second.empty()) elemMap.erase(e);
  }

  // Triangles merged away: the lists of the link map still name them, so they are tested by
  // address before anything reads them.
  std::set<const KMDataMeshElem*> gone;
  // Linear triangles are replaced by a new quadrangle, while of two quadratic ones the smaller id
  // is turned into it. Callers must take both out of elemMap first: the map orders its keys by
  // element id, which cannot be read from a deleted element.
  auto merge = [&](const KMDataMeshElem* C, const KMDataMeshElem* N, const KMDataMeshNode* Q[4]) {
    if (C->get_number_of_nodes() == 3) {
      const KMDataMeshElem* quad = dm->add_face(Q[0], Q[1], Q[2], Q[3]);
      if (!quad) return;
      last_generated_elements.Append(quad);
      // The quadrangle takes the place of both triangles in the standalone groups.
      if (!dm->get_groups().empty()) {
        add_elem_to_identical_groups(quad, C, dm);
        add_elem_to_identical_groups(quad, N, dm);
      }
      if (C->get_shape_id() > 0) dm->set_elem_to_shape(quad, C->get_shape_id());
      // Only deleted elements go into this set. The triangle kept by a quadratic merge is not
      // listed, and its absence from elemMap is what rules it out later.
      gone.insert(C);
      gone.insert(N);
      dm->delete_element(C);
      dm->delete_element(N);
      return;
    }
    const KMDataMeshNode *A[6], *B[6];
    if (!alignQuadraticTriangles(C, N, A, B)) return;
    const KMDataMeshElem* keep = C->get_id() < N->get_id() ? C : N;
    const KMDataMeshElem* drop = keep == C ? N : C;
    // The corners follow C even when N is the element kept, so the quadrangle has the orientation
    // that quadNodes tested.
    const KMDataMeshNode* q[8] = {A[0], A[1], B[0], B[1], A[3], B[5], B[3], A[5]};
    if (!dm->modify_elem_nodes(keep, q, 8)) return;
    last_generated_elements.Append(keep);
    if (!dm->get_groups().empty()) add_elem_to_identical_groups(keep, drop, dm);
    gone.insert(drop);
    dm->delete_element(drop);
    if (A[4]->get_inverse_elem_count(KMDataElem_All) == 0) dm->delete_node(A[4]);
  };
  // Quadrangle corners of two triangles, linear or quadratic (the quadratic merge needs only
  // the test that they pair up).
  auto quadNodes = [&](const KMDataMeshNode* Q[4], const KMESHPairedNodes& L, const KMDataMeshElem* a,
                       const KMDataMeshElem* b) {
    // A pair whose quadrangle would be concave is no quadrangle: it stays two triangles.
    if (a->get_number_of_nodes() == 3)
      return getQuadrangleNodes(Q, L.first, L.second, a, b) && isConvexQuadrangle(Q);
    const KMDataMeshNode *A[6], *B[6];
    if (a->get_number_of_nodes() != b->get_number_of_nodes() || !alignQuadraticTriangles(a, b, A, B))
      return false;
    Q[0] = A[0], Q[1] = A[1], Q[2] = B[0], Q[3] = B[1];
    return isConvexQuadrangle(Q);
  };

  std::deque<KMESHPairedNodes> pending;
  while (!elemMap.empty()) {
    const KMDataMeshElem* C = nullptr;
    std::size_t fewest = std::numeric_limits<std::size_t>::max();
    for (const auto& [T, links] : elemMap) {
      // Triangles with the fewest choices go first. In a strip 1-2-3-4, starting at 1 merges 1
      // with 2 and then 3 with 4; starting at 2 could merge 2 with 3 and leave 1 and 4 single.
      if (links.size() == 1) {
        C = T;
        break;
      }
      if (links.size() < fewest) {
        fewest = links.size();
        C = T;
      }
    }
    // Each pass takes C out of elemMap whether or not it finds a partner, and that is what brings
    // the outer loop to its end.
    while (C) {
      const KMDataMeshElem* next = nullptr;
      auto entry = elemMap.find(C);
      if (entry == elemMap.end() || entry->second.empty()) {
        elemMap.erase(C);
      } else {
        // l1 and l2 will point into this copy, so it must outlive their use and does not depend on
        // the map entry.
        const TLinks S = entry->second;
        const KMDataMeshElem *c1 = nullptr, *c2 = nullptr;
        const KMESHPairedNodes* l1 = nullptr;
        const KMESHPairedNodes* l2 = nullptr;
        for (const KMESHPairedNodes& L : S) {
          auto lm = linkMap.find(L);
          if (lm == linkMap.end()) continue;
          const KMDataMeshElem* Nb = nullptr;
          for (const KMDataMeshElem* t : lm->second)
            if (t != C) Nb = t;
          // A link is used up when it is looked at, so no pair is tried twice. This also means
          // that a triangle reached from a neighbour has at most two links left to try.
          linkMap.erase(lm);
          if (!Nb || gone.count(Nb)) continue;
          auto ne = elemMap.find(Nb);
          if (ne == elemMap.end()) continue;
          if (!c1) c1 = Nb, l1 = &L;
          else c2 = Nb, l2 = &L;
          // The neighbour's other links are queued: if it is merged, the triangles beyond them are
          // the next to need a partner.
          for (const KMESHPairedNodes& o : ne->second)
            if (!(o == L)) pending.push_back(o);
        }
        if (!c1) {
          elemMap.erase(C);
        } else {
          const KMDataMeshNode *Q1[4], *Q2[4];
          const bool q1 = quadNodes(Q1, *l1, C, c1);
          if (!c2) {
            // C had one candidate, so it is finished either way. If the quadrangle is refused, c1
            // stays in elemMap for its other neighbours.
            elemMap.erase(C);
            if (q1) {
              elemMap.erase(c1);
              merge(C, c1, Q1);
            }
          } else {
            const bool q2 = quadNodes(Q2, *l2, C, c2);
            if (!q2) {
              elemMap.erase(C);
              if (q1) {
                elemMap.erase(c1);
                merge(C, c1, Q1);
                // The neighbour not chosen has just lost its link to C and has fewer partners
                // left, so it is handled next, ahead of the queue.
                next = c2;
              } else {
                next = c1;
              }
            } else {
              const KMDataFaceByNodes f1(Q1[0], Q1[1], Q1[2], Q1[3]);
              const KMDataFaceByNodes f2(Q2[0], Q2[1], Q2[2], Q2[3]);
              // The lower rate wins and a tie goes to c1. When the quadrangle with c1 is not
              // convex, c2 is taken without comparing.
              if (q1 && !(getBadRate(&f1, functor) > getBadRate(&f2, functor))) {
                elemMap.erase(C);
                elemMap.erase(c1);
                merge(C, c1, Q1);
                next = c2;
              } else {
                elemMap.erase(C);
                elemMap.erase(c2);
                merge(C, c2, Q2);
                next = c1;
              }
            }
          }
        }
      }
      if (next) {
        C = next;
        continue;
      }
      C = nullptr;
      // With no neighbour to go on to, the walk resumes at the oldest queued link that still has a
      // waiting triangle. When none is left, the outer loop picks a new start.
      while (!pending.empty() && !C) {
        const KMESHPairedNodes L = pending.front();
        pending.pop_front();
        auto lm = linkMap.find(L);
        if (lm == linkMap.end()) continue;
        if (lm->second.empty()) {
          linkMap.erase(lm);
          continue;
        }
        const KMDataMeshElem* last = nullptr;
        // The order of the two tests matters: elemMap.count reads the element's id, so deleted
        // triangles must be ruled out by address first.
        for (const KMDataMeshElem* t : lm->second)
          if (!gone.count(t) && elemMap.count(t)) last = t;
        linkMap.erase(lm);
        C = last;
      }
    }
  }
  return true;
}
