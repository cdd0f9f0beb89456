/*
 * Covers quadrangles with pyramids and keeps, for each such quadrangle, the four side triangles
 * that can stand in for it. Both meshing runs clear the old results, classify an element with
 * setup_data, estimate an apex, pull it in where another face is near, then create the node and
 * the volume and record the triangles. A quadrangle with two corners at one place gives a single
 * triangle and no pyramid. With a shape, the face's orientation tells the side to build on;
 * without one, rays sent both ways decide. Both runs end in Compute2ndPart.
 */
#include "kvUniMesherMapQuadToTri.h"

#include <IntAna_IntConicQuad.hxx>
#include <gp_Cone.hxx>
#include <gp_Cylinder.hxx>
#include <gp_Pln.hxx>
#include <gp_Sphere.hxx>
#include <IntAna_Quadric.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <cfloat>
#include <cmath>
#include <limits>
#include <sstream>

#include "KMDataFaceByNodes.h"
#include "KMESHDataMesh.h"
#include "KMESHElementSeeker.h"
#include "KMESHMesh.h"
#include "KMESHMesherHelper.h"
#include "KMESHNumerics.h"
#include "LocalTraceCollection.h"

namespace {

// Vectors no longer than this count as having no direction; gp_Dir and gp_Vec::Angle raise an
// exception on them.
const double smallestNormal = 2.2250738585072014e-308;

gp_XYZ xyz(const KMDataMeshNode* n) { return gp_XYZ(n->X(), n->Y(), n->Z()); }

// Gives the point above C, along V, that would make the side triangle on edge E1-E2 about
// equilateral. On a unit square a = 1 and b = c = 0.7071, so q = 1 - 0.5 = 0.5 and the height is
// 0.7071, which puts the apex at distance 1 from both corners. An edge shorter than the mean
// distance of its ends from C asks for no height, and C itself comes back.
gp_Pnt best_apex_point(const gp_Pnt& E1, const gp_Pnt& E2, const gp_Pnt& C, const gp_Vec& V) {
  const double a = E1.Distance(E2), b = E1.Distance(C), c = E2.Distance(C);
  if ((b + c) / 2 > a || !(V.Magnitude() > smallestNormal)) return C;
  const double q = a * a + (b * b - c * c) * (b * b - c * c) / (16 * a * a) - (b * b + c * c) / 2;
  const double len = std::sqrt(std::max(0.0, q));
  return C.Translated(V * (len / V.Magnitude()));
}

bool opposite(const gp_Vec& a, const gp_Vec& b) {
  return a.Magnitude() > smallestNormal && b.Magnitude() > smallestNormal &&
         std::fabs(a.Angle(b) - M_PI) <= 1e-6;
}

// Finds where the segment from A to E crosses the triangle. X is written only on success, so
// callers may keep an earlier value in it.
bool segment_meets_triangle(const gp_Pnt& E, const gp_Pnt& A, gp_Pnt& X, const gp_Pnt& T1,
                            const gp_Pnt& T2, const gp_Pnt& T3) {
  const gp_Vec n = gp_Vec(T1, T2) ^ gp_Vec(T1, T3);
  if (!(n.Magnitude() > 0) || A.Distance(E) <= 0) return false;
  const gp_Lin line(A, gp_Dir(gp_Vec(A, E)));
  IntAna_IntConicQuad inter(line, IntAna_Quadric(gp_Pln(T1, gp_Dir(n))));
  if (!inter.IsDone() || inter.IsInQuadric() || inter.IsParallel() || inter.NbPoints() != 1)
    return false;
  const gp_Pnt Y = inter.Point(1);
  // The line is infinite, so the crossing must also lie between A and E in each coordinate. With A
  // at 0 and E at 2, a crossing at 3 gives (0-3)*(2-3) = 3 and is refused, while one at 1 gives -1
  // and passes.
  const double t = 1e-10 * A.Distance(E);
  for (int k = 1; k <= 3; ++k)
    if ((A.Coord(k) - Y.Coord(k)) * (E.Coord(k) - Y.Coord(k)) > t) return false;
  const gp_Vec W1(Y, T1), W2(Y, T2), W3(Y, T3);
  // A crossing on a corner is a hit; its near-zero vector would make the angle tests below
  // meaningless.
  if (W1.Magnitude() < t || W2.Magnitude() < t || W3.Magnitude() < t) {
    X = Y;
    return true;
  }
  // Seen from a point inside the triangle, the three cross products point the same way; from
  // outside, at least two are opposed. A zero product means the point is on the line of that edge,
  // and the other two then tell whether it lies between the edge's ends.
  const gp_Vec U1 = W1 ^ W2, U2 = W2 ^ W3, U3 = W3 ^ W1;
  bool miss;
  if (U1.Magnitude() < smallestNormal)
    miss = opposite(U2, U3);
  else if (U2.Magnitude() < smallestNormal)
    miss = opposite(U1, U3);
  else if (U3.Magnitude() < smallestNormal)
    miss = opposite(U1, U2);
  else
    miss = opposite(U1, U2) || opposite(U1, U3) || opposite(U2, U3);
  if (miss) return false;
  X = Y;
  return true;
}

// A quadrangle is tested as triangles 1-2-3 and 1-3-4, and the first one hit supplies X. A
// triangle with coinciding corners is left out, and corners after the fourth are ignored.
bool segment_meets_contour(const gp_Pnt& E, const gp_Pnt& A, gp_Pnt& X,
                           const opencascade::handle<TColgp_HSequenceOfPnt>& c) {
  if (c->Length() < 3) return false;
  if (c->Length() == 3) return segment_meets_triangle(E, A, X, c->Value(1), c->Value(2), c->Value(3));
  // Corners count as distinct beyond a millionth of the contour's size.
  double size = 0;
  for (int i = 1; i <= 4; ++i)
    for (int j = i + 1; j <= 4; ++j) size = std::max(size, c->Value(i).Distance(c->Value(j)));
  auto far = [&](int i, int j) { return c->Value(i).Distance(c->Value(j)) > 1e-6 * size; };
  if (far(1, 2) && far(1, 3) && far(2, 3) &&
      segment_meets_triangle(E, A, X, c->Value(1), c->Value(2), c->Value(3)))
    return true;
  if (far(1, 4) && far(1, 3) && far(3, 4))
    return segment_meets_triangle(E, A, X, c->Value(1), c->Value(3), c->Value(4));
  return false;
}

opencascade::handle<TColgp_HSequenceOfPnt> contourOf(const KMDataMeshElem* e) {
  opencascade::handle<TColgp_HSequenceOfPnt> c = new TColgp_HSequenceOfPnt;
  int n = e->get_number_of_nodes();
  // Corner nodes come before the medium ones, so halving the count keeps just the corners: 8 nodes
  // give 4, 6 give 3.
  if (e->is_quadratic_element()) n /= 2;
  for (int i = 0; i < n; ++i) c->Append(gp_Pnt(xyz(e->get_mesh_node(i))));
  return c;
}

void warn(const std::string& text) {
  LocalTraceCollection::singleton_instance()->add_trace(0, ("- Trace " + text + "\n").c_str());
}

}  // namespace

kvUniMesherMapQuadToTri::~kvUniMesherMapQuadToTri() { clearResults(); }

// Deletes the triangles, which this object owns, so pointers obtained from GetTriangles before
// this call must not be used after it.
void kvUniMesherMapQuadToTri::clearResults() {
  for (auto& [quad, triangles] : myResult)
    for (const KMDataFaceByNodes* t : triangles) delete t;
  myResult.clear();
  myPyramids.clear();
}

// Takes ownership of the triangles in either case. The first list stored for a quadrangle stays,
// and a later one for the same quadrangle is deleted.
void kvUniMesherMapQuadToTri::record(const KMDataMeshElem* quad,
                                     std::list<const KMDataFaceByNodes*> triangles) {
  if (myResult.count(quad)) {
    for (const KMDataFaceByNodes* t : triangles) delete t;
    return;
  }
  myResult[quad] = std::move(triangles);
}

// Null means that nothing was recorded for the face, for example because it is no quadrangle or
// its apex node could not be made.
const std::list<const KMDataFaceByNodes*>* kvUniMesherMapQuadToTri::GetTriangles(
    const KMDataMeshElem* face) const {
  auto it = myResult.find(face);
  return it == myResult.end() ? nullptr : &it->second;
}

// Returns 0 for an element that is not a quadrangle of 4 or 8 nodes, 1 for a proper one and 2 for
// one reduced to a triangle. P counts from 1 and K from 0, and both repeat the first corner after
// the last so that loops can take i + 1 without wrapping. C is the mean of the four original
// corners, even when one is dropped.
int kvUniMesherMapQuadToTri::setup_data(const KMDataMeshElem* face,
                                        opencascade::handle<TColgp_HArray1OfPnt>& P,
                                        opencascade::handle<TColgp_HArray1OfVec>& N,
                                        std::vector<const KMDataMeshNode*>& K, gp_Pnt& C, gp_Vec& S) {
  if (!face) return 0;
  const int nb = face->get_number_of_nodes();
  if (face->is_quadratic_element() ? nb != 8 : nb != 4) return 0;
  P = new TColgp_HArray1OfPnt(1, 5);
  N = new TColgp_HArray1OfVec(1, 4);
  K.assign(5, nullptr);
  KMDataElemIteratorPtr it = face->get_nodes_iterator();
  gp_XYZ c(0, 0, 0);
  for (int i = 0; i < 4; ++i) {
    K[std::size_t(i)] = static_cast<const KMDataMeshNode*>(it->next());
    P->SetValue(i + 1, gp_Pnt(xyz(K[std::size_t(i)])));
    c += xyz(K[std::size_t(i)]);
  }
  C = gp_Pnt(c / 4);
  // Coincident corners: closer than a millionth of the quadrangle's size, or at one place (a
  // quadrangle collapsed to a point has no size to be a millionth of).
  double size = 0;
  for (int i = 1; i <= 4; ++i)
    for (int j = i + 1; j <= 4; ++j) size = std::max(size, P->Value(i).Distance(P->Value(j)));
  // For a quadrangle whose longest corner distance is 10, corners closer than 0.00001 coincide.
  const double eps = 1e-6 * size;
  int result = 1, n = 4;
  static const int pairs[6][2] = {{1, 2}, {1, 3}, {1, 4}, {2, 3}, {2, 4}, {3, 4}};
  for (const auto& pr : pairs) {
    const int i = pr[0], j = pr[1];
    auto coincide = [eps](const gp_Pnt& a, const gp_Pnt& b) {
      const double gap = a.Distance(b);
      return gap < eps || gap == 0;
    };
    if (!coincide(P->Value(i), P->Value(j))) continue;
    const KMDataMeshNode* rep = nullptr;
    // Collapsed corners at the same place, met on different faces, all take the node stored first,
    // so that the triangles around that place share one node.
    for (const KMDataMeshNode* d : myDegenerateNodes)
      if (coincide(gp_Pnt(xyz(d)), P->Value(i))) {
        rep = d;
        break;
      }
    if (rep)
      K[std::size_t(i - 1)] = rep;
    else
      myDegenerateNodes.push_back(K[std::size_t(i - 1)]);
    // Drops corner j by moving the later ones down: for the pair 2 and 3, corner 4 moves into slot
    // 3. For j = 4 nothing moves, and n = 3 alone leaves the last corner out. Only the first
    // coinciding pair is handled.
    for (int k = j; k <= 3; ++k) {
      P->SetValue(k, P->Value(k + 1));
      K[std::size_t(k - 1)] = K[std::size_t(k)];
    }
    n = 3;
    result = 2;
    break;
  }
  P->SetValue(n + 1, P->Value(1));
  K[std::size_t(n)] = K[0];
  // Each N is a cross product as long as twice the area of the triangle between C and one edge. On
  // a unit square each has length 0.5, and S, their sum, has length 2.
  S = gp_Vec(0, 0, 0);
  for (int i = 1; i <= n; ++i) {
    const gp_Vec v = gp_Vec(C, P->Value(i)) ^ gp_Vec(C, P->Value(i + 1));
    N->SetValue(i, v);
    S += v;
  }
  return result;
}

// Finds the meeting nearest to A on the segment from A to E, leaving out the elements of the
// excluded face. X stays as it was when nothing is met. While run_meshing holds a box tree the
// candidates come from it; otherwise the submesh of each face is walked.
bool kvUniMesherMapQuadToTri::evaluate_intersection(const gp_Pnt& E, const gp_Pnt& A, gp_Pnt& X,
                                                    KMESHMesh& mesh, const TopoDS_Shape& shape,
                                                    const TopoDS_Shape& excluded) {
  KMESHDataMesh* dm = mesh.get_data_mesh();
  double best = std::numeric_limits<double>::max();
  bool met = false;
  auto test = [&](const KMDataMeshElem* e) {
    gp_Pnt R;
    if (!segment_meets_contour(E, A, R, contourOf(e))) return;
    met = true;
    if (A.Distance(R) < best) {
      best = A.Distance(R);
      X = R;
    }
  };
  // A zero length gives no direction for the axis, hence the second condition.
  if (mySearcher && A.Distance(E) > 0) {
    // The faces whose boxes the line meets, in identifier order.
    const int skip = excluded.IsNull() ? 0 : dm->get_index_by_shape(excluded);
    std::vector<const KMDataMeshElem*> candidates;
    mySearcher->get_elems_close_to_line(gp_Ax1(A, gp_Dir(gp_Vec(A, E))), KMDataElem_Face, candidates);
    for (const KMDataMeshElem* e : candidates) {
      auto f = myFaceOf.find(e);
      if (f != myFaceOf.end() && f->second != skip) test(e);
    }
    return met;
  }
  for (TopExp_Explorer exp(shape, TopAbs_FACE); exp.More(); exp.Next()) {
    if (exp.Current().IsEqual(excluded)) continue;
    const KMESHDataSubmesh* sm = dm->MeshElements(exp.Current());
    if (!sm) continue;
    for (KMDataElemIteratorPtr it = sm->get_elements(); it->more();) test(it->next());
  }
  return met;
}

// Meshes against the faces of one shape, whose orientation fixes the side on which the pyramids
// stand.
bool kvUniMesherMapQuadToTri::run_meshing(KMESHMesh& mesh, const TopoDS_Shape& shape) {
  clearResults();
  KMESHDataMesh* dm = mesh.get_data_mesh();
  KMESHMesherHelper helper(mesh);
  helper.is_quad_submesh(shape);
  helper.set_elements_on_shape(true);

  // The face elements of the solid in a box tree, for the segment tests.
  std::vector<const KMDataMeshElem*> elems;
  myFaceOf.clear();
  for (TopExp_Explorer exp(shape, TopAbs_FACE); exp.More(); exp.Next()) {
    const KMESHDataSubmesh* sm = dm->MeshElements(exp.Current());
    if (!sm) continue;
    const int index = dm->get_index_by_shape(exp.Current());
    for (KMDataElemIteratorPtr it = sm->get_elements(); it->more();) {
      const KMDataMeshElem* e = it->next();
      // A face can occur twice in a shape, as a wall between two regions does; insert then fails
      // the second time and the element enters the tree once.
      if (myFaceOf.insert({e, index}).second) elems.push_back(e);
    }
  }
  mySearcher.reset(new KMESH_ElementSearcherImpl(
      *dm, KMDataElemIteratorPtr(new KMDataVectorIterator<const KMDataMeshElem*>(std::move(elems)))));

  for (TopExp_Explorer exp(shape, TopAbs_FACE); exp.More(); exp.Next()) {
    const TopoDS_Face& face = TopoDS::Face(exp.Current());
    const KMESHDataSubmesh* sm = dm->MeshElements(face);
    if (!sm) continue;
    const bool reversed = KMESHNumerics::is_reversed_submesh(face, dm);
    std::vector<const KMDataMeshElem*> quads;
    // The elements are copied first, so the walk does not run over the mesh while nodes and
    // volumes are being added to it.
    for (KMDataElemIteratorPtr it = sm->get_elements(); it->more();) quads.push_back(it->next());
    for (const KMDataMeshElem* e : quads) {
      opencascade::handle<TColgp_HArray1OfPnt> P;
      opencascade::handle<TColgp_HArray1OfVec> N;
      std::vector<const KMDataMeshNode*> K;
      gp_Pnt C;
      gp_Vec S;
      const int kind = setup_data(e, P, N, K, C, S);
      if (kind == 0) continue;
      // The triangles run as the face's mesh does, as the pyramids' sides below do: the volume
      // mesher turns those of a face meshed against its solid all alike.
      if (kind == 2) {
        record(e, {new KMDataFaceByNodes(K[0], K[1], K[2])});
        continue;
      }
      // From here S and N must point to the side where the apex goes. On a reversed face they
      // already do.
      if (!reversed) {
        S.Reverse();
        for (int i = 1; i <= 4; ++i) N->ChangeValue(i).Reverse();
      }
      gp_XYZ b(0, 0, 0);
      // The apex estimate is the mean of the four per-edge proposals. For a 3 by 1 rectangle the
      // long edges ask for about 2.55 and the short ones for 0, so the height becomes about 1.27.
      for (int i = 1; i <= 4; ++i) b += best_apex_point(P->Value(i), P->Value(i + 1), C, N->Value(i)).XYZ();
      const gp_Pnt B(b / 4);
      const double h = B.Distance(C);
      double size = 0;
      for (int i = 1; i <= 4; ++i) size = std::max(size, P->Value(i).Distance(P->Value(i + 1)));
      gp_Pnt apex;
      if (h < 1e-6 * size) {
        apex = C.Translated(0.001 * S);
      } else {
        gp_Pnt X;
        const gp_Vec u = gp_Vec(C, B) / h;
        // When a face lies between C and the estimate, the apex goes to a third of the way to it,
        // so two facing pyramids leave the middle third free.
        if (evaluate_intersection(B, C, X, mesh, shape, face)) {
          apex = C.Translated(u * (C.Distance(X) / 3));
        } else {
          // A face a little beyond the estimate counts too, up to three times the height. With h =
          // 0.6 and a face at 0.9, the apex drops to 0.3.
          const gp_Pnt far = C.Translated(3 * gp_Vec(C, B));
          if (evaluate_intersection(far, C, X, mesh, shape, face) && C.Distance(X) / 3 < h)
            apex = C.Translated(u * (C.Distance(X) / 3));
          else
            apex = B;
        }
      }
      const KMDataMeshNode* top = helper.add_node(apex.X(), apex.Y(), apex.Z(), 0, 0., 0.);
      if (!top) continue;
      std::list<const KMDataFaceByNodes*> triangles;
      for (int i = 0; i < 4; ++i)
        triangles.push_back(new KMDataFaceByNodes(top, K[std::size_t(i)], K[std::size_t(i + 1)]));
      record(e, std::move(triangles));
      // The base order is turned over on a reversed face because the apex is then on the other
      // side of the element; the volume keeps the same orientation either way.
      const KMDataMeshElem* pyramid =
          reversed ? helper.add_volume(K[0], K[3], K[2], K[1], top, 0, true)
                   : helper.add_volume(K[0], K[1], K[2], K[3], top, 0, true);
      if (pyramid) myPyramids.insert({e, pyramid});
    }
  }
  // The tree and the face index serve this run only; without them evaluate_intersection goes back
  // to walking the submeshes.
  mySearcher.reset();
  myFaceOf.clear();
  return Compute2ndPart(mesh);
}

// Works without a shape to tell inside from outside: for each quadrangle it looks both ways along
// the normal and builds towards the nearer face.
bool kvUniMesherMapQuadToTri::run_meshing(KMESHMesh& mesh) {
  clearResults();
  KMESHDataMesh* dm = mesh.get_data_mesh();
  KMESHMesherHelper helper(mesh);
  helper.is_quad_submesh(mesh.get_shape_of_mesh());
  helper.set_elements_on_shape(true);
  std::set<const KMDataMeshElem*, TIDCompare> faces;
  for (KMDataFaceIteratorPtr it = dm->get_faces_iterator(false); it->more();) faces.insert(it->next());
  // Rays go through the box tree of the faces: the same meetings as testing every face.
  KMESH_ElementSearcherImpl searcher(*dm, KMDataElemIteratorPtr());

  for (const KMDataMeshElem* Q : faces) {
    opencascade::handle<TColgp_HArray1OfPnt> P;
    opencascade::handle<TColgp_HArray1OfVec> N;
    std::vector<const KMDataMeshNode*> K;
    gp_Pnt C;
    gp_Vec S;
    const int kind = setup_data(Q, P, N, K, C, S);
    if (kind == 0) continue;

    // Sends one segment each way from C, a million times L long, and keeps the nearest meeting on
    // each side. One query serves both, as the tree is asked about the whole line. R1 and R2 mean
    // something only when their hit flag is set.
    auto shoot = [&](const gp_Vec& dir, double L, gp_Pnt& R1, gp_Pnt& R2, bool& hit1, bool& hit2) {
      const gp_Pnt D1 = C.Translated(1e6 * L * dir), D2 = C.Translated(-1e6 * L * dir);
      R1 = R2 = gp_Pnt(0, 0, 0);
      hit1 = hit2 = false;
      double best1 = std::numeric_limits<double>::max(), best2 = best1;
      std::vector<const KMDataMeshElem*> candidates;
      searcher.get_elems_close_to_line(gp_Ax1(C, gp_Dir(dir)), KMDataElem_Face, candidates);
      for (const KMDataMeshElem* G : candidates) {
        if (G == Q) continue;
        const opencascade::handle<TColgp_HSequenceOfPnt> contour = contourOf(G);
        gp_Pnt R;
        if (segment_meets_contour(D1, C, R, contour)) {
          hit1 = true;
          if (C.Distance(R) < best1) best1 = C.Distance(R), R1 = R;
        }
        if (segment_meets_contour(D2, C, R, contour)) {
          hit2 = true;
          if (C.Distance(R) < best2) best2 = C.Distance(R), R2 = R;
        }
      }
    };

    if (kind == 2) {
      if (!(S.Magnitude() > smallestNormal)) {
        std::ostringstream t;
        t << "a degenerate quadrangle " << Q->get_id() << " has no normal: no triangle";
        warn(t.str());
        continue;
      }
      const double L = P->Value(1).Distance(P->Value(2)) + P->Value(2).Distance(P->Value(3));
      gp_Pnt R1, R2;
      bool hit1, hit2;
      shoot(S / S.Magnitude(), L, R1, R2, hit1, hit2);
      // Turned as a pyramid's side triangles on a quadrangle with the solid on the same side
      // (below): facing out of the solid. Kept in the quadrangle's own order, the triangle faced
      // into it, against every pyramid's triangles around it.
      const bool forward =
          (hit1 && !hit2) || (hit1 && hit2 && C.Distance(R1) < C.Distance(R2)) || (!hit1 && !hit2);
      record(Q, {forward ? new KMDataFaceByNodes(K[0], K[2], K[1]) : new KMDataFaceByNodes(K[0], K[1], K[2])});
      continue;
    }

    gp_XYZ b(0, 0, 0);
    for (int i = 1; i <= 4; ++i) b += best_apex_point(P->Value(i), P->Value(i + 1), C, N->Value(i)).XYZ();
    gp_Pnt B(b / 4);
    double h = B.Distance(C);
    double size = 0;
    for (int i = 1; i <= 4; ++i) size = std::max(size, P->Value(i).Distance(P->Value(i + 1)));
    // When the estimate falls back onto C, the height is taken from S instead. If S is zero too, h
    // stays 0 and the test below leaves the quadrangle out before u is divided by it.
    if (h < 1e-6 * size) {
      B = C.Translated(0.001 * S);
      h = B.Distance(C);
    }
    if (!(h > 0)) {
      std::ostringstream t;
      t << "the quadrangle " << Q->get_id() << " has no normal: no pyramid";
      warn(t.str());
      continue;
    }
    const gp_Vec u = gp_Vec(C, B) / h;
    const double L = P->Value(2).Distance(P->Value(4)) + P->Value(1).Distance(P->Value(3));
    gp_Pnt R1, R2;
    bool hit1, hit2;
    shoot(u, L, R1, R2, hit1, hit2);
    // With meetings at 6 ahead and 9 behind, d1 = 2 and d2 = 3, so the pyramid goes ahead and its
    // height is the smaller of h and 2. Equal distances fall to the second branch and go behind.
    const double d1 = C.Distance(R1) / 3, d2 = C.Distance(R2) / 3;
    bool forward;
    gp_Pnt apex;
    if ((hit1 && !hit2) || (hit1 && hit2 && d2 > d1)) {
      forward = true;
      apex = h > d1 ? C.Translated(d1 * u) : B;
    } else if (hit2) {
      forward = false;
      apex = C.Translated(-std::min(h, d2) * u);
    } else {
      forward = true;  // an open mesh: nothing met either way
      apex = B;
    }
    const KMDataMeshNode* top = helper.add_node(apex.X(), apex.Y(), apex.Z(), 0, 0., 0.);
    if (!top) continue;
    std::list<const KMDataFaceByNodes*> triangles;
    // The triangles' node order follows the side chosen, so they face the same way relative to
    // their pyramid on either side.
    for (int i = 0; i < 4; ++i)
      triangles.push_back(forward ? new KMDataFaceByNodes(top, K[std::size_t(i + 1)], K[std::size_t(i)])
                                  : new KMDataFaceByNodes(top, K[std::size_t(i)], K[std::size_t(i + 1)]));
    record(Q, std::move(triangles));
    const KMDataMeshElem* pyramid = forward ? helper.add_volume(K[0], K[3], K[2], K[1], top, 0, true)
                                            : helper.add_volume(K[0], K[1], K[2], K[3], top, 0, true);
    if (pyramid) myPyramids.insert({Q, pyramid});
  }
  return Compute2ndPart(mesh);
}
