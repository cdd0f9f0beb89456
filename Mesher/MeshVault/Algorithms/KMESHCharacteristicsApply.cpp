// Applying a mesh pattern: to a geometric face or block, and to mesh faces and volumes.

#include <BRepAdaptor_Curve.hxx>
#include <BRepAdaptor_Surface.hxx>
#include <BRep_Tool.hxx>
#include <GeomAPI_ProjectPointOnSurf.hxx>
#include <Geom2d_Curve.hxx>
#include <Geom_Surface.hxx>
#include <TopExp.hxx>
#include <TopoDS.hxx>
#include <gp_Ax3.hxx>

#include <algorithm>
#include <cfloat>

#include "KMDataFace.h"
#include "KMDataPlacement.h"
#include "KMDataVolume.h"
#include "KMESHBlock.h"
#include "KMESHDataMesh.h"
#include "KMESHMesh.h"
#include "KMESHMeshEditor.h"
#include "KMESHMesherHelper.h"
#include "KMESHCharacteristics.h"
#include "KMESHCharacteristicsFace.h"

namespace {

typedef std::list<KMESHCharacteristics::TPointData*> TPointList;

gp_XYZ nodeXYZ(const KMDataMeshNode* n) {
  // A null node gives the origin rather than a failure.
  return n ? gp_XYZ(n->X(), n->Y(), n->Z()) : gp_XYZ(0, 0, 0);
}

/// The points of every block shape id up to lastId, at their places in the block; the
/// parameters go with the edge and face points, for the nodes bound to the block's shapes.
void placeBlockPoints(KMESHCharacteristics& pattern, const KMESHBlock& block, int lastId) {
  // Ids are classified by the block's own numbering, and whatever is no vertex, edge or face is
  // taken as the inside of the shell.
  for (int i = 1; i <= lastId; ++i)
    for (KMESHCharacteristics::TPointData* p : pattern.get_shape_points(i)) {
      if (KMESHBlock::is_vertex_id(i)) {
        p->xyz = block.vertex_point(i);
      } else if (KMESHBlock::is_edge_id(i)) {
        p->xyz = block.edge_ds(i).point(p->init_xyz);
        p->u = block.edge_ds(i).get_u1(p->init_xyz);
      } else if (KMESHBlock::is_face_id(i)) {
        p->xyz = block.face_ds(i).point(p->init_xyz);
        // A block face may come without a surface; its points then get a place but no parameters.
        if (block.face_ds(i).surface) p->uv = block.face_ds(i).get_u12(p->init_xyz);
      } else {
        block.get_shell_point(p->init_xyz, p->xyz);
      }
    }
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Locating points

void KMESHCharacteristics::calculate_point_coord_on_edge(const TopoDS_Edge& edge,
                                                          const TPointList& pts) {
  // Reads the member shape as the face, so the target face must be set before this is called.
  const TopoDS_Face& face = TopoDS::Face(shape);
  double f, l;
  Handle(Geom2d_Curve) c2 = BRep_Tool::CurveOnSurface(edge, face, f, l);
  if (pts.empty()) return;
  // The last point is also the start of the following edge and may carry that edge's fraction, 0.
  // It has to count as 1 here, or the end of this edge would land on its beginning.
  pts.back()->init_u = 1.0;
  const bool forward = edge.Orientation() == TopAbs_FORWARD;
  // The first point is skipped because the edge before it places it, as its last point.
  for (auto it = std::next(pts.begin()); it != pts.end(); ++it) {
    TPointData* p = *it;
    const double t = p->init_u;
    // A reversed edge is run from l to f. With f = 2, l = 6 and t = 0.25, a forward edge gives u =
    // 3 and a reversed one u = 5.
    p->u = forward ? (1 - t) * f + t * l : t * f + (1 - t) * l;
    // Without a curve on the face only u is set, and uv keeps its former value.
    if (!c2.IsNull()) p->uv = c2->Value(p->u).XY();
  }
}

bool KMESHCharacteristics::calculate_point_by_intersection(
    const std::list<std::list<TPointData*>>& boundaries, const gp_XY& patternUV, gp_XY& uv,
    bool& distorted) {
  // For each of the two directions, the line through the pattern point at a constant coordinate is
  // cut with the boundaries. The place of the point between two cuts in the pattern is carried
  // over to the same two cuts on the face, which gives one estimate per direction.
  gp_XY estimate[2];
  double segment[2];
  for (int dir = 1; dir <= 2; ++dir) {
    const double c = patternUV.Coord(dir);
    gp_XY kept[2][2];  // [crossing][pattern, face]
    int nbKept = 0;
    for (const TPointList& boundary : boundaries) {
      if (boundary.empty()) continue;
      // Starting from the last point makes the first segment the one that closes the loop.
      const TPointData* p = boundary.back();
      bool skipNext = false;
      for (const TPointData* q : boundary) {
        const TPointData* from = p;
        p = q;
        if (skipNext) {
          skipNext = false;
          continue;
        }
        const double a = c - from->init_uv.Coord(dir);
        const double b = c - q->init_uv.Coord(dir);
        // A segment counts when its ends lie on opposite sides of the line or one of them touches
        // it. One that lies along the line has a = b = 0 and is passed over, which also keeps the
        // division below away from zero. The negated comparisons skip NaN coordinates as well.
        if (!(std::fabs(a) + std::fabs(b) > DBL_MIN) || !(a * b <= DBL_MIN)) continue;
        // With c = 0.5 and a segment from 0.25 to 1, a = 0.25 and b = -0.5, so w = 1/3 and the cut
        // is at 0.25 + 0.75/3 = 0.5. The same weight is used on the face, where the segment is
        // taken as straight in uv.
        const double w = std::fabs(a) / (std::fabs(a) + std::fabs(b));
        const gp_XY pc = from->init_uv + w * (q->init_uv - from->init_uv);
        const gp_XY fc = from->uv + w * (q->uv - from->uv);
        // This segment ends on the line, so the next one starts there and would report the same
        // cut again.
        if (std::fabs(b) <= DBL_MIN) skipNext = true;
        if (nbKept < 2) {
          kept[nbKept][0] = pc;
          kept[nbKept][1] = fc;
          ++nbKept;
          continue;
        }
        const double d0 = (kept[0][0] - patternUV).SquareModulus();
        const double d1 = (kept[1][0] - patternUV).SquareModulus();
        // From the third cut on, the farther of the two kept ones is the candidate for
        // replacement.
        const int far = d1 > d0 ? 1 : 0;
        const double dn = (pc - patternUV).SquareModulus();
        const gp_XY o0 = kept[0][0] - patternUV, o1 = kept[1][0] - patternUV;
        bool replace = true;
        // A negative product means the kept cuts lie on either side of the point, and that must
        // not be lost: a new cut then replaces the far one only from the far one's side and when
        // it is closer. With cuts at -0.2 and 0.5, one at 0.3 replaces 0.5. If the kept cuts do
        // not enclose the point, the new one is taken at once.
        if (o0 * o1 < 0) {
          const bool nearer = dn < d0 || dn < d1;
          const bool sameSide = (pc - patternUV) * (kept[far][0] - patternUV) > 0;
          replace = nearer && sameSide;
        }
        if (replace) {
          kept[far][0] = pc;
          kept[far][1] = fc;
        }
      }
    }
    // Two cuts that coincide on the face give no direction to interpolate along, so they fail like
    // a missing cut.
    if (nbKept < 2 || (kept[1][1] - kept[0][1]).SquareModulus() == 0)
      return set_error_type(ET_APPLY_INTERSECTION);
    const double span = (kept[0][0] - kept[1][0]).Modulus();
    // With cuts at 0 and 1 and the point at 0.25, r = 0.25, and the estimate lies a quarter of the
    // way between the cuts on the face.
    const double r = span > 0 ? (kept[0][0] - patternUV).Modulus() / span : 0;
    estimate[dir - 1] = kept[0][1] + r * (kept[1][1] - kept[0][1]);
    segment[dir - 1] = (kept[1][1] - kept[0][1]).Modulus();
  }
  uv = 0.5 * (estimate[0] + estimate[1]);
  // The two directions may differ by a tenth of the shorter segment: for lengths 10 and 4 the
  // limit is 0.4. Beyond it the mean is still returned and the call still succeeds.
  distorted = (estimate[0] - estimate[1]).Modulus() > 0.1 * std::min(segment[0], segment[1]);
  return true;
}

double KMESHCharacteristics::set_first_edge_of_wire(std::list<TopoDS_Edge>& wire, int e0) {
  const int n = int(wire.size());
  // A wire of one edge has no other start to choose.
  if (n <= 1) return 0;
  const TopoDS_Face& face = TopoDS::Face(shape);
  std::size_t m = 0;
  for (int id = e0; id < e0 + n; ++id) m = std::max(m, get_shape_points(id).size());
  // At least two samples per edge, as the sampling step below divides by m - 1.
  m = std::max<std::size_t>(m, 2);
  // Boxes hold min x, min y, max x, max y and start inside out, so the first point sets both ends.
  // Box a takes the pattern's estimates, box b the wire's curves on the face.
  double a[4] = {1e300, 1e300, -1e300, -1e300}, b[4] = {1e300, 1e300, -1e300, -1e300};
  auto grow = [](double* box, double x, double y) {
    box[0] = std::min(box[0], x);
    box[1] = std::min(box[1], y);
    box[2] = std::max(box[2], x);
    box[3] = std::max(box[3], y);
  };
  for (int id = e0; id < e0 + n; ++id)
    for (TPointData* p : get_shape_points(id)) grow(a, p->xyz.X(), p->xyz.Y());
  for (const TopoDS_Edge& e : wire) {
    double f, l;
    Handle(Geom2d_Curve) c2 = BRep_Tool::CurveOnSurface(e, face, f, l);
    if (c2.IsNull()) continue;
    for (std::size_t i = 0; i < m; ++i) {
      const gp_Pnt2d q = c2->Value(f + (l - f) * double(i) / double(m - 1));
      grow(b, q.X(), q.Y());
    }
  }
  for (int id = e0; id < e0 + n; ++id)
    for (TPointData* p : get_shape_points(id)) {
      double xy[2] = {p->xyz.X(), p->xyz.Y()};
      for (int k = 0; k < 2; ++k) {
        const double ext = a[k + 2] - a[k];
        // A box with no extent in this direction leaves the coordinate as it is, since the ratio
        // would divide by zero.
        if (std::fabs(ext) > DBL_MIN) xy[k] = b[k] + (xy[k] - a[k]) / ext * (b[k + 2] - b[k]);
      }
      p->xyz.SetX(xy[0]);
      p->xyz.SetY(xy[1]);
    }
  double best = 1e300;
  int bestRotation = 0;
  // Tries every edge as the first and sums the squared distances between the points placed on the
  // wire and their estimates; the smallest sum wins, and on a tie the earlier rotation stays.
  for (int r = 0; r < n; ++r) {
    // Every edge of the rotation is computed before the deviations are summed: the start
    // point of an edge gets its place from the edge before it.
    int id = e0;
    for (const TopoDS_Edge& e : wire) calculate_point_coord_on_edge(e, get_shape_points(id++));
    double sum = 0;
    for (id = e0; id < e0 + n; ++id)
      for (const TPointData* p : get_shape_points(id))
        sum += (p->uv - gp_XY(p->xyz.X(), p->xyz.Y())).SquareModulus();
    if (sum < best) {
      best = sum;
      bestRotation = r;
    }
    // Moves the last edge to the front: e1 e2 e3 becomes e3 e1 e2. After n turns the wire is back
    // in its first order, so the best rotation can be counted from there.
    wire.splice(wire.begin(), wire, std::prev(wire.end()));
  }
  // Only the edge order is settled here. The points still hold u and uv from the last rotation
  // tried, so the caller has to run calculate_point_coord_on_edge again.
  for (int r = 0; r < bestRotation; ++r) wire.splice(wire.begin(), wire, std::prev(wire.end()));
  return best;
}

bool KMESHCharacteristics::sort_wires_by_boundary(std::list<std::list<TopoDS_Edge>>& wires,
                                                  std::list<std::list<TopoDS_Edge>>::iterator first,
                                                  std::list<std::list<TopoDS_Edge>>::iterator last,
                                                  int e0, std::list<std::list<TPointData*>>& boundaries) {
  // Pairs several wires having the same number of edges with as many pattern boundaries by
  // comparing their centres, then puts the wires back in pattern order and places their points.
  const TopoDS_Face& face = TopoDS::Face(shape);
  std::vector<std::list<TopoDS_Edge>> taken;
  for (auto it = first; it != last;) {
    taken.push_back(*it);
    // Erasing from a std::list leaves last valid, so it still marks where the sorted wires go
    // back. If a later step fails, the run stays out of wires and the list is no longer complete.
    it = wires.erase(it);
  }
  const std::size_t k = taken.size();
  if (k == 0) return true;
  // The first wire's edge count stands for the whole run, so the caller must pass only wires of
  // equal size.
  const int m = int(taken.front().size());
  std::vector<gp_XY> patternCentre(k, gp_XY(0, 0)), faceCentre(k, gp_XY(0, 0));
  double a[4] = {1e300, 1e300, -1e300, -1e300}, b[4] = {1e300, 1e300, -1e300, -1e300};
  auto grow = [](double* box, const gp_XY& q) {
    box[0] = std::min(box[0], q.X());
    box[1] = std::min(box[1], q.Y());
    box[2] = std::max(box[2], q.X());
    box[3] = std::max(box[3], q.Y());
  };
  for (std::size_t i = 0; i < k; ++i) {
    // Edge ids of the boundaries follow one another: with e0 = 9 and m = 3, the second boundary
    // starts at id 12.
    int id = e0 + int(i) * m;
    for (const TopoDS_Edge& e : taken[i]) {
      TPointList& pts = get_shape_points(id++);
      if (!pts.empty()) {
        // The first point of an edge is its key point, so the pattern centre is the mean of the
        // estimated corners, comparable with the mean of the wire's vertices below.
        TPointData* p = pts.front();
        gp_XY uv;
        bool distorted;
        if (!calculate_point_by_intersection(boundaries, p->init_uv, uv, distorted)) return false;
        patternCentre[i] += uv;
        grow(a, uv);
        p->xyz.SetCoord(uv.X(), uv.Y(), 0);
      }
      // The flag makes OCCT respect the edge's orientation, so a reversed edge yields the vertex
      // where the wire enters it.
      const gp_XY vuv = BRep_Tool::Parameters(TopExp::FirstVertex(e, Standard_True), face).XY();
      faceCentre[i] += vuv;
      grow(b, vuv);
    }
    patternCentre[i] /= m;
    faceCentre[i] /= m;
  }
  // Pattern centres are stretched from the box of the estimated corners to the box of the real
  // vertices, so that a general shift or scale of the estimates does not spoil the pairing.
  for (gp_XY& c : patternCentre)
    for (int q = 0; q < 2; ++q) {
      const double ext = a[q + 2] - a[q];
      if (std::fabs(ext) > DBL_MIN)
        c.SetCoord(q + 1, b[q] + (c.Coord(q + 1) - a[q]) / ext * (b[q + 2] - b[q]));
    }
  std::vector<int> wireOfBoundary(k, -1);
  std::vector<bool> used(k, false);
  for (std::size_t w = 0; w < k; ++w) {
    // Each wire takes the nearest centre still free. There are as many centres as wires, so one is
    // left for every wire, best ends up valid and no entry of wireOfBoundary stays at -1.
    int best = -1;
    for (std::size_t c = 0; c < k; ++c)
      if (!used[c] && (best < 0 || (faceCentre[w] - patternCentre[c]).SquareModulus() <
                                       (faceCentre[w] - patternCentre[std::size_t(best)]).SquareModulus()))
        best = int(c);
    used[std::size_t(best)] = true;
    wireOfBoundary[std::size_t(best)] = int(w);
  }
  // Goes by pattern boundary, not by wire, because the edge ids and the order of the returned
  // wires have to follow the pattern.
  for (std::size_t i = 0; i < k; ++i) {
    std::list<TopoDS_Edge>& wire = taken[std::size_t(wireOfBoundary[i])];
    const int firstId = e0 + int(i) * m;
    set_first_edge_of_wire(wire, firstId);
    // A finished hole joins the boundaries, so later intersections also cut against it.
    boundaries.emplace_back();
    int id = firstId;
    for (const TopoDS_Edge& e : wire) {
      const TPointList& pts = get_shape_points(id++);
      calculate_point_coord_on_edge(e, pts);
      boundaries.back().insert(boundaries.back().end(), pts.begin(), pts.end());
    }
    wires.insert(last, wire);
  }
  return true;
}

// ---------------------------------------------------------------------------------------------
// Geometric targets

bool KMESHCharacteristics::apply_nodes_computation(const TopoDS_Face& theFace,
                                                   const TopoDS_Vertex& vertex, bool reverse) {
  // Reversing the face turns the direction in which its wires are run, and so mirrors the pattern
  // on it.
  const TopoDS_Face face = reverse ? TopoDS::Face(theFace.Reversed()) : theFace;
  if (!set_shape_to_mesh(face)) return false;
  if (!find_border_points()) return false;

  std::list<TopoDS_Edge> edges;
  std::list<int> counts;
  KMESHBlock::get_oriented_edges(face, edges, counts, vertex);
  // Key point 1 has to fall on the given vertex; a vertex that is not on the outer wire can't
  // start it and is refused here.
  if (edges.empty() || !TopExp::FirstVertex(edges.front(), Standard_True).IsSame(vertex))
    return set_error_type(ET_APPLY_START_VERTEX);
  // The outer boundary goes onto the outer wire, the holes onto the inner wires.
  std::list<int> a = key_points_per_boundary, b = counts;
  // Sorted copies compare the edge counts regardless of the order of the holes, while the outer
  // counts must match in place. A pattern with 4, 3, 5 fits a face with 4, 5, 3, but not one with
  // 3, 4, 5.
  a.sort();
  b.sort();
  if (a != b || key_points_per_boundary.front() != counts.front())
    return set_error_type(ET_APPLY_KEY_POINTS);

  // Ids are given to the vertices first, then the edges, then the face, as the pattern numbers its
  // own points.
  sub_shape_ids.Clear();
  const int nbVertices = KMESHCharacteristicsFace::map_face_sub_shapes(edges, sub_shape_ids);
  sub_shape_ids.Add(face);
  // One id per group of pattern points is required, or points would be looked up under the wrong
  // sub-shape.
  if (sub_shape_ids.Extent() != int(shape_points.size())) return set_error_type(ET_APPLY_SUB_SHAPES);

  std::list<std::list<TPointData*>> boundaries(1);
  auto edge = edges.begin();
  int id = nbVertices + 1;
  // The outer boundary is placed first because the estimates for the holes are interpolated from
  // it. Afterwards id is the first edge id of the holes.
  for (int k = 0; k < counts.front(); ++k, ++edge, ++id) {
    const TPointList& pts = get_shape_points(id);
    calculate_point_coord_on_edge(*edge, pts);
    boundaries.front().insert(boundaries.front().end(), pts.begin(), pts.end());
  }
  std::list<TopoDS_Edge> ordered(edges.begin(), edge);

  if (counts.size() > 1) {
    // Inner wires and the pattern's inner boundaries (in pattern order), matched by counts.
    std::list<std::list<TopoDS_Edge>> wires;
    for (auto c = std::next(counts.begin()); c != counts.end(); ++c) {
      wires.emplace_back();
      for (int k = 0; k < *c; ++k) wires.back().push_back(*edge++);
    }
    // First estimates of the inner boundary points, from the outer boundary.
    const int nbEdges = int(edges.size());
    // Until the wires are matched, xyz serves as scratch space for parameters on the face.
    // set_first_edge_of_wire reads them from there, and the real 3-D places replace them further
    // down.
    for (int e = id; e < nbVertices + 1 + nbEdges; ++e)
      for (TPointData* p : get_shape_points(e)) {
        gp_XY uv;
        bool distorted;
        if (!calculate_point_by_intersection(boundaries, p->init_uv, uv, distorted)) return false;
        p->xyz.SetCoord(uv.X(), uv.Y(), 0);
      }
    std::vector<int> patternCounts(std::next(key_points_per_boundary.begin()),
                                   key_points_per_boundary.end());
    // Order the wires as the pattern's boundaries, each taking the first free wire of its count.
    std::list<std::list<TopoDS_Edge>> matched;
    for (int c : patternCounts) {
      // The search can't come back empty: the counts were compared above and the outer ones are
      // equal, so the holes hold the same counts on both sides.
      auto w = std::find_if(wires.begin(), wires.end(),
                            [c](const std::list<TopoDS_Edge>& x) { return int(x.size()) == c; });
      matched.splice(matched.end(), wires, w);
    }
    std::size_t i = 0;
    int firstId = id;
    for (auto w = matched.begin(); w != matched.end();) {
      std::size_t j = i;
      auto runEnd = w;
      // Collects neighbouring boundaries with the same count, which the count alone can't tell
      // apart. Inner counts 3, 3, 5 give a run of two, sorted by position, and then a lone wire
      // that only needs its first edge found.
      while (runEnd != matched.end() && patternCounts[j] == patternCounts[i]) {
        ++runEnd;
        ++j;
      }
      const int run = int(j - i);
      if (run == 1) {
        set_first_edge_of_wire(*w, firstId);
        boundaries.emplace_back();
        int eid = firstId;
        for (const TopoDS_Edge& e : *w) {
          const TPointList& pts = get_shape_points(eid++);
          calculate_point_coord_on_edge(e, pts);
          boundaries.back().insert(boundaries.back().end(), pts.begin(), pts.end());
        }
        ++w;
      } else {
        // The run leaves the list and comes back, sorted, before what follows it.
        if (!sort_wires_by_boundary(matched, w, runEnd, firstId, boundaries)) return false;
        // The element w pointed to has been erased, so the walk goes on from runEnd, which stays
        // valid.
        w = runEnd;
      }
      // Skips the edge ids of the whole run: two wires of three edges move firstId by 6.
      firstId += run * patternCounts[i];
      i = j;
    }
    for (const std::list<TopoDS_Edge>& w : matched) ordered.insert(ordered.end(), w.begin(), w.end());
    // The wires may have changed order and first edge, so the ids are given out again to keep each
    // sub-shape under the id of its pattern points.
    sub_shape_ids.Clear();
    KMESHCharacteristicsFace::map_face_sub_shapes(ordered, sub_shape_ids);
    sub_shape_ids.Add(face);
  }

  // Now that u is final, the boundary points get their 3-D places from the edge curves.
  id = nbVertices + 1;
  // The first point of an edge is its start vertex, whose parameter belongs to the edge
  // before it (it is that edge's last point): it is placed there.
  for (const TopoDS_Edge& e : ordered) {
    BRepAdaptor_Curve curve(e);
    const TPointList& pts = get_shape_points(id++);
    for (auto p = pts.begin(); p != pts.end(); ++p)
      if (p != pts.begin()) (*p)->xyz = curve.Value((*p)->u).XYZ();
  }
  BRepAdaptor_Surface surface(face);
  // After the loop id is one past the last edge, which is the id of the face. Its points are cut
  // against the outer boundary and the holes alike.
  for (TPointData* p : get_shape_points(id)) {
    bool distorted;
    if (!calculate_point_by_intersection(boundaries, p->init_uv, p->uv, distorted)) return false;
    p->xyz = surface.Value(p->uv.X(), p->uv.Y()).XYZ();
  }
  is_computed = true;
  return set_error_type(ET_NONE);
}

bool KMESHCharacteristics::restoreOutwardBlock(KMESHBlock& block, const TopoDS_Shell& shell,
                                               const TopoDS_Vertex& vertex000,
                                               const TopoDS_Vertex& vertex001) {
  if (!block.restore_block_shapes(shell, vertex000, vertex001, sub_shape_ids)) return false;
  // Faces that point into the block mirror its frame, and every hexahedron of a pattern would
  // come out inverted: the block is then taken from the shell turned outwards.
  gp_XYZ ends[3][2];
  // Samples the block at 0.25 and 0.75 along each axis, through its centre, to get three vectors
  // in the directions of growing parameters.
  for (int j = 1; j <= 3; ++j)
    for (int k = 0; k < 2; ++k) {
      gp_XYZ params(0.5, 0.5, 0.5);
      params.SetCoord(j, k == 0 ? 0.25 : 0.75);
      block.get_shell_point(params, ends[j - 1][k]);
    }
  const gp_XYZ dx = ends[0][1] - ends[0][0], dy = ends[1][1] - ends[1][0], dz = ends[2][1] - ends[2][0];
  // The sign of the triple product gives the handedness: for a unit cube the vectors are 0.5 long
  // and the product is 0.125, or -0.125 when mirrored. Zero is accepted as it stands.
  if ((dx ^ dy) * dz >= 0) return true;
  const TopoDS_Shell turned = TopoDS::Shell(shell.Reversed());
  // If the turned shell gives no block, the shell as given is restored again, so a block with a
  // mirrored frame is preferred to none.
  return block.restore_block_shapes(turned, vertex000, vertex001, sub_shape_ids) ||
         block.restore_block_shapes(shell, vertex000, vertex001, sub_shape_ids);
}

bool KMESHCharacteristics::apply_nodes_computation(const TopoDS_Shell& shell,
                                                   const TopoDS_Vertex& vertex000,
                                                   const TopoDS_Vertex& vertex001) {
  if (!find_border_points()) return false;
  if (!set_shape_to_mesh(shell)) return false;
  KMESHBlock block;
  if (!restoreOutwardBlock(block, shell, vertex000, vertex001))
    return set_error_type(ET_APPLY_NOT_BLOCK);
  // Going up to the last id includes the shell itself, whose points are the ones inside the block.
  placeBlockPoints(*this, block, sub_shape_ids.Extent());
  is_computed = true;
  return set_error_type(ET_NONE);
}

// ---------------------------------------------------------------------------------------------
// Mesh faces

bool KMESHCharacteristics::mapMeshFace(const KMDataFace* face, int nodeIndex, bool reverse,
                                       bool allNodes) {
  if (points.empty() || element_point_ids.empty()) return set_error_type(ET_APPLY_EMPTY);
  const int c = allNodes ? face->get_number_of_nodes() : face->get_corner_nodes_count();
  // The face is dereferenced before this, so it must not be null.
  if (key_points_per_boundary.empty() || c != key_points_per_boundary.front())
    return set_error_type(ET_APPLY_KEY_POINTS);
  if (!find_border_points()) return false;
  // A mesh element has no holes, so a pattern with inner boundaries can't be put on it.
  if (key_points_per_boundary.size() > 1) return set_error_type(ET_APPLY_KEY_POINTS);
  // The key points run round the boundary: the nodes go in the order they lie on it. A
  // quadratic face stores its corners first and its medium nodes after them, and key point 2
  // went to the second corner instead of the medium node between the first two (the pattern was
  // spread over a folded boundary). The node index still counts in the face's node order.
  std::vector<int> ring(static_cast<std::size_t>(c));
  for (int i = 0; i < c; ++i) ring[std::size_t(i)] = i;
  const int corners = face->get_corner_nodes_count();
  // For a six-node triangle with corners 0, 1, 2 and medium nodes 3, 4, 5 the ring becomes 0, 3,
  // 1, 4, 2, 5.
  if (allNodes && face->is_quadratic_element() && c == 2 * corners)
    for (int k = 0; k < corners; ++k) {
      ring[std::size_t(2 * k)] = k;
      ring[std::size_t(2 * k + 1)] = corners + k;
    }
  std::vector<const KMDataMeshNode*> nodes;
  for (int i : ring) nodes.push_back(face->get_mesh_node(i));
  // An index out of range, such as -1, keeps the face's own order, and reverse has no effect then.
  if (nodeIndex >= 0 && nodeIndex < c) {
    const int at = int(std::find(ring.begin(), ring.end(), nodeIndex) - ring.begin());
    if (!reverse) {
      std::rotate(nodes.begin(), nodes.begin() + at, nodes.end());
    } else {
      // The chosen node is first brought to the end, so that reversing puts it in front. From A B
      // C D with B chosen, rotating gives C D A B and reversing gives B A D C.
      std::rotate(nodes.begin(), nodes.begin() + at + 1, nodes.end());
      std::reverse(nodes.begin(), nodes.end());
    }
  }
  ordered_nodes = nodes;
  return true;
}

void KMESHCharacteristics::dropEarlierTarget() {
  // Only what belongs to the target goes; the pattern's points, definitions and shape_points stay
  // for the next application.
  shape.Nullify();
  sub_shape_ids.Clear();
  mesh_xyz.clear();
  mesh_element_xyz_ids.clear();
  xyz_id_to_node.clear();
  mesh_elements.clear();
  boundary_xyz_ids.clear();
  xyz_id_users.clear();
  poly_elements.clear();
  poly_element_xyz_ids.clear();
  polyhedron_quantities.clear();
}

bool KMESHCharacteristics::apply_nodes_computation(const KMDataFace* face, int nodeIndex,
                                                   bool reverse) {
  // Clearing is kept out of mapOntoMeshFace because the application to a set calls that for one
  // face after another and would lose what it has gathered.
  dropEarlierTarget();
  return mapOntoMeshFace(face, nodeIndex, reverse);
}

bool KMESHCharacteristics::mapOntoMeshFace(const KMDataFace* face, int nodeIndex, bool reverse) {
  if (!mapMeshFace(face, nodeIndex, reverse, false)) return false;
  const int c = int(ordered_nodes.size());
  std::vector<gp_XYZ> P(static_cast<std::size_t>(c));
  for (int k = 0; k < c; ++k) P[std::size_t(k)] = nodeXYZ(ordered_nodes[std::size_t(k)]);
  const gp_XYZ d = P[1] - P[0];
  gp_XYZ N(0, 0, 0);
  bool found = false;
  // Looks for the first node off the line through the first two. If there is none, or the first
  // two nodes coincide, the element spans no plane and is refused.
  for (int k = 2; k < c && !found; ++k) {
    N = d ^ (P[std::size_t(k)] - P[0]);
    found = N.SquareModulus() > DBL_MIN;
  }
  if (!found) return set_error_type(ET_APPLY_FLAT_ELEMENT);
  // N is normal to d, so this product points along d: the plane's X axis follows the first side.
  // For nodes (0,0,0), (2,0,0), (2,1,0) the axes are (1,0,0) and (0,1,0), and the third node gets
  // uv = (2, 1).
  gp_XYZ X = N ^ (d ^ N);
  X.Normalize();
  N.Normalize();
  const gp_XYZ Y = N ^ X;
  auto planeUV = [&](const gp_XYZ& p) { return gp_XY((p - P[0]) * X, (p - P[0]) * Y); };

  for (int k = 1; k <= c; ++k) {
    TPointList& pts = get_shape_points(k);
    if (pts.empty()) continue;
    pts.front()->xyz = P[std::size_t(k - 1)];
    pts.front()->uv = planeUV(P[std::size_t(k - 1)]);
  }
  std::list<std::list<TPointData*>> loop(1);
  for (int i = 1; i <= c; ++i) {
    TPointList& pts = get_shape_points(c + i);
    if (pts.empty()) continue;
    pts.back()->init_u = 1.0;
    const gp_XYZ& a = P[std::size_t(i - 1)];
    // The modulo closes the ring: the last side runs back to the first node.
    const gp_XYZ& b = P[std::size_t(i % c)];
    for (auto it = pts.begin(); it != pts.end(); ++it) {
      // Both ends are corners and already have their exact places, so only the points between them
      // are interpolated.
      if (it != pts.begin() && it != std::prev(pts.end())) {
        const double t = (*it)->init_u;
        (*it)->xyz = (1 - t) * a + t * b;
        (*it)->uv = planeUV((*it)->xyz);
      }
      // The last point is left out, as the next side brings it in as its first.
      if (it != std::prev(pts.end())) loop.front().push_back(*it);
    }
  }
  TPointList& inner = get_shape_points(2 * c + 1);
  for (TPointData* p : inner) {
    bool distorted;
    if (!calculate_point_by_intersection(loop, p->init_uv, p->uv, distorted)) return false;
  }
  // Inner points lie in the plane found above even if a quadrangle is warped, whereas its side
  // points follow the straight sides.
  for (TPointData* p : inner) p->xyz = P[0] + p->uv.X() * X + p->uv.Y() * Y;
  is_computed = true;
  return set_error_type(ET_NONE);
}

bool KMESHCharacteristics::apply_nodes_computation(KMESHMesh* mesh, const KMDataFace* face,
                                                   const TopoDS_Shape& s, int nodeIndex,
                                                   bool reverse) {
  dropEarlierTarget();
  // Without a geometric face there is no surface to follow, and the pattern is laid on the
  // element's plane.
  if (s.IsNull() || s.ShapeType() != TopAbs_FACE) return mapOntoMeshFace(face, nodeIndex, reverse);
  const TopoDS_Face& geomFace = TopoDS::Face(s);
  BRepAdaptor_Surface surface(geomFace);
  if (!mapMeshFace(face, nodeIndex, reverse, true)) return false;
  const int c = int(ordered_nodes.size());

  KMESHMesherHelper helper(*mesh);
  helper.set_subshape(geomFace);
  // On a face with seams the parameters of a node depend on the side it is seen from: a node
  // inside the face tells which.
  const KMDataMeshNode* inFaceNode = nullptr;
  if (helper.get_node_u12_in_face_node()) {
    KMESHMeshEditor editor(mesh);
    for (const KMDataMeshNode* n : ordered_nodes) {
      const int index = editor.find_shape_index(n);
      // A node without a shape can't tell the side of a seam, so the element is treated as flat
      // instead.
      if (index == 0) return mapOntoMeshFace(face, nodeIndex, reverse);
      // A node on a seam has two sets of parameters itself and is no use as a reference. If no
      // other node is found, inFaceNode stays null.
      if (helper.get_seam_shape_ids().count(index)) continue;
      inFaceNode = n;
      break;
    }
  }
  std::vector<gp_XY> UV(static_cast<std::size_t>(c));
  for (int k = 1; k <= c; ++k) {
    const KMDataMeshNode* n = ordered_nodes[std::size_t(k - 1)];
    UV[std::size_t(k - 1)] = helper.get_u12_of_node(geomFace, n, inFaceNode, nullptr);
    TPointList& pts = get_shape_points(k);
    if (pts.empty()) continue;
    pts.front()->uv = UV[std::size_t(k - 1)];
    pts.front()->xyz = nodeXYZ(n);
  }
  std::list<std::list<TPointData*>> loop(1);
  for (int i = 1; i <= c; ++i) {
    TPointList& pts = get_shape_points(c + i);
    if (pts.empty()) continue;
    pts.back()->init_u = 1.0;
    for (auto it = pts.begin(); it != pts.end(); ++it) {
      if (it != pts.begin() && it != std::prev(pts.end())) {
        const double t = (*it)->init_u;
        (*it)->uv = (1 - t) * UV[std::size_t(i - 1)] + t * UV[std::size_t(i % c)];
        (*it)->xyz = surface.Value((*it)->uv.X(), (*it)->uv.Y()).XYZ();
      }
      if (it != std::prev(pts.end())) loop.front().push_back(*it);
    }
  }
  TPointList& inner = get_shape_points(2 * c + 1);
  for (TPointData* p : inner) {
    bool distorted;
    if (!calculate_point_by_intersection(loop, p->init_uv, p->uv, distorted)) return false;
  }
  for (TPointData* p : inner) p->xyz = surface.Value(p->uv.X(), p->uv.Y()).XYZ();
  is_computed = true;
  return set_error_type(ET_NONE);
}

bool KMESHCharacteristics::resetMeshApplication(std::size_t elementCount) {
  if (points.empty() || element_point_ids.empty()) return set_error_type(ET_APPLY_EMPTY);
  if (!find_border_points()) return false;
  if (key_points_per_boundary.size() > 1) return set_error_type(ET_APPLY_KEY_POINTS);
  dropEarlierTarget();
  // Reserves a block of slots per element: 9 points on 4 faces take 36. The large X marks slots
  // not yet filled; those of elements skipped later keep it.
  mesh_xyz.assign(points.size() * elementCount, gp_XYZ(1e100, 0, 0));
  mesh_elements.reserve(elementCount);
  return true;
}

void KMESHCharacteristics::copyDefinitions(std::size_t base) {
  for (const std::list<int>& def : element_point_ids) {
    mesh_element_xyz_ids.emplace_back();
    std::list<int>& ids = mesh_element_xyz_ids.back();
    for (int p : def) {
      // Shifts pattern indexes into the element's block: with base 18, point 4 becomes id 22.
      const int id = int(base) + p;
      ids.push_back(id);
      // The places must be copied before the next element is mapped, because that overwrites xyz
      // in points. Points that no definition uses are not copied.
      mesh_xyz[std::size_t(id)] = points[std::size_t(p)].xyz;
    }
    for (int id : ids) {
      std::list<std::list<int>*>& users = xyz_id_users[id];
      // A definition that names a point twice is entered once among its users.
      if (users.empty() || users.back() != &ids) users.push_back(&ids);
    }
  }
}

bool KMESHCharacteristics::apply_nodes_computation(KMESHMesh*, TFaceSet& faces, int nodeIndex,
                                                   bool reverse) {
  if (!resetMeshApplication(faces.size())) return false;
  std::size_t base = 0;
  const TPointData* first = points.data();
  for (const KMDataFace* face : faces) {
    // A face that can't take the pattern is left out and the rest go on. base does not move for
    // it, so its block is used by the next face.
    if (!mapOntoMeshFace(face, nodeIndex, reverse)) continue;
    mesh_elements.push_back(face);
    copyDefinitions(base);
    const int c = int(ordered_nodes.size());
    for (int i = 1; i <= c; ++i) {
      const KMDataMeshNode* a = ordered_nodes[std::size_t(i - 1)];
      const KMDataMeshNode* b = ordered_nodes[std::size_t(i % c)];
      const TPointList& E = get_shape_points(c + i);
      if (E.empty()) continue;
      // Subtracting the start of points turns the address into a pattern index, which the base
      // shifts into this face's block.
      const int v = int(base) + int(E.front() - first);
      xyz_id_to_node[v] = a;
      boundary_xyz_ids[TNodeSet{a}].push_back(std::list<int>{v});
      std::list<int> between;
      // Leaves out both ends, which are recorded under their own nodes. The ids run from a to b,
      // while a neighbour may list the same side in the opposite direction.
      for (auto it = std::next(E.begin()); it != E.end() && it != std::prev(E.end()); ++it)
        between.push_back(int(base) + int(*it - first));
      boundary_xyz_ids[TNodeSet{a, b}].push_back(std::move(between));
    }
    base += points.size();
  }
  // Success means that at least one face was mapped, not the whole set; an empty set gives false.
  return !mesh_element_xyz_ids.empty();
}

// ---------------------------------------------------------------------------------------------
// Mesh volumes

bool KMESHCharacteristics::apply_nodes_computation(const KMDataVolume* volume, int node000,
                                                   int node001) {
  dropEarlierTarget();
  return mapOntoMeshVolume(volume, node000, node001);
}

bool KMESHCharacteristics::mapOntoMeshVolume(const KMDataVolume* volume, int node000, int node001) {
  // A face pattern's sub-shapes are no block's: its points would land anywhere.
  if (is_2d) return set_error_type(ET_APPLY_SHAPE_TYPE);
  if (!find_border_points()) return false;
  KMESHBlock block;
  // restore_mesh_block also fills ordered_nodes, which the application to a set reads by vertex
  // id.
  if (!volume || !block.restore_mesh_block(volume, node000, node001, ordered_nodes))
    return set_error_type(ET_APPLY_NOT_BLOCK);
  placeBlockPoints(*this, block, KMESHBlock::ID_Shell);
  is_computed = true;
  return set_error_type(ET_NONE);
}

bool KMESHCharacteristics::apply_nodes_computation(TVolumeSet& volumes, int node000, int node001) {
  if (!resetMeshApplication(volumes.size())) return false;
  std::size_t base = 0;
  const TPointData* first = points.data();
  for (const KMDataVolume* volume : volumes) {
    if (!mapOntoMeshVolume(volume, node000, node001)) continue;
    mesh_elements.push_back(volume);
    copyDefinitions(base);
    // Stops before the shell id, since points inside the block are shared with no neighbour.
    for (int id = 1; id < KMESHBlock::ID_Shell; ++id) {
      TNodeSet key;
      std::vector<int> ids;
      if (KMESHBlock::is_vertex_id(id)) {
        key.insert(ordered_nodes[std::size_t(id - 1)]);
      } else if (KMESHBlock::is_edge_id(id)) {
        KMESHBlock::get_vertexIds_of_edge(id, ids);
        key.insert(ordered_nodes[std::size_t(ids.front() - 1)]);
        key.insert(ordered_nodes[std::size_t(ids.back() - 1)]);
      } else {
        KMESHBlock::get_edgeIds_of_face(id, ids);
        // The key of a block face is made of the end nodes of two of its edges; these must be
        // opposite ones for its four corners to be in it.
        for (int e : {ids[0], ids[1]}) {
          std::vector<int> ends;
          KMESHBlock::get_vertexIds_of_edge(e, ends);
          key.insert(ordered_nodes[std::size_t(ends.front() - 1)]);
          key.insert(ordered_nodes[std::size_t(ends.back() - 1)]);
        }
      }
      std::list<int> list;
      for (const TPointData* p : get_shape_points(id)) list.push_back(int(base) + int(p - first));
      // Has to come before the list is moved away below. A key of one node stands for a corner,
      // whose point coincides with that node.
      if (key.size() == 1 && !list.empty()) xyz_id_to_node[list.back()] = *key.begin();
      boundary_xyz_ids[key].push_back(std::move(list));
    }
    base += points.size();
  }
  return !mesh_element_xyz_ids.empty();
}
