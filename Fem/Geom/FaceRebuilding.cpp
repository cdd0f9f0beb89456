// The one face that replaces a group of faces on one surface: boundary loops, wires in order
// (outer first), the face on the group's surface, and its repair. Every failure gives a null
// face, and the group then stays as it was.

#include <algorithm>
#include <cmath>
#include <set>
#include <unordered_map>

#include <BRepAdaptor_Curve.hxx>
#include <BRepBndLib.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepLib_MakeFace.hxx>
#include <BRepLib_MakeWire.hxx>
#include <BRep_Tool.hxx>
#include <Bnd_Box.hxx>
#include <GeomAPI_ProjectPointOnSurf.hxx>
#include <Geom_BSplineSurface.hxx>
#include <Geom_Plane.hxx>
#include <ShapeAnalysis_Curve.hxx>
#include <ShapeBuild_ReShape.hxx>
#include <ShapeFix_Face.hxx>
#include <TColgp_SequenceOfPnt.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>

#include "Geom/FaceUniter.h"

namespace TopoRefinement {

namespace {

// Serves both as a distance, when near() compares edge ends, and as an angle in radians, when
// wireEncirclesAxis tests whether two vectors are opposed.
constexpr double kTolerance = 1e-7;

/// The loops of a list of boundary edges, chaining each edge's last vertex to the first vertex
/// of the earliest remaining edge that starts there. The cylinder variant starts each loop
/// from the last remaining edge and passes over the edge it just added.
void chainLoops(const EdgeVectorType& edges, bool fromBack, bool skipSame, std::vector<EdgeVectorType>& loops) {
  std::vector<bool> remaining(edges.size(), true);
  // Edges are filed under the vertex where they start once their orientation is taken into
  // account, so a reversed edge is found from the right end. The ordered set yields the lowest
  // index first, which gives the "earliest remaining" choice.
  std::unordered_map<TopoDS_Shape, std::set<std::size_t>, ShapeHash, ShapeSame> byFirstVertex;
  for (std::size_t i = 0; i < edges.size(); ++i) byFirstVertex[TopExp::FirstVertex(edges[i], true)].insert(i);
  // Both records must change together: an edge left in either one could start a second loop or be
  // chained twice.
  const auto take = [&](std::size_t i) {
    remaining[i] = false;
    byFirstVertex[TopExp::FirstVertex(edges[i], true)].erase(i);
  };

  // Each cursor moves one way only, as a taken edge never becomes available again.
  std::size_t front = 0;
  std::size_t back = edges.size();
  for (;;) {
    std::size_t start;
    if (fromBack) {
      while (back > 0 && !remaining[back - 1]) --back;
      if (back == 0) break;
      start = back - 1;
    } else {
      while (front < edges.size() && !remaining[front]) ++front;
      if (front == edges.size()) break;
      start = front;
    }
    take(start);
    EdgeVectorType loop{edges[start]};
    const TopoDS_Vertex first = TopExp::FirstVertex(edges[start], true);
    TopoDS_Vertex current = TopExp::LastVertex(edges[start], true);
    // A single edge that ends where it starts, such as a full circle, is already a loop and skips
    // the chaining. Otherwise, edges v1-v2, v3-v1, v2-v3 taken from the front chain as first,
    // third, second, and close at v1.
    bool closed = first.IsSame(current);
    while (!closed) {
      const auto found = byFirstVertex.find(current);
      if (found == byFirstVertex.end()) break;
      // The size of the list stands for "no edge found"; it also covers a vertex whose set has
      // been emptied by take.
      std::size_t next = edges.size();
      for (std::size_t candidate : found->second) {
        // IsSame ignores orientation, so the edge just added is passed over in its reversed form
        // too.
        if (skipSame && edges[candidate].IsSame(loop.back())) continue;
        next = candidate;
        break;
      }
      if (next == edges.size()) break;
      take(next);
      loop.push_back(edges[next]);
      current = TopExp::LastVertex(edges[next], true);
      closed = current.IsSame(first);
    }
    // An open chain is dropped; its edges have left the list.
    if (closed) loops.push_back(std::move(loop));
  }
}

// When ok comes back false the returned wires are incomplete and unsorted, so callers must test it
// before using them.
std::vector<TopoDS_Wire> loopWires(const std::vector<EdgeVectorType>& loops, bool& ok) {
  std::vector<TopoDS_Wire> wires;
  ok = true;
  for (const EdgeVectorType& loop : loops) {
    BRepLib_MakeWire maker;
    for (const TopoDS_Edge& edge : loop) maker.Add(edge);
    if (maker.Error() != BRepLib_WireDone || !maker.IsDone()) {
      ok = false;
      return wires;
    }
    wires.push_back(maker.Wire());
  }
  // The order is a contract with the buildFace methods: they treat wires.front() as the outer
  // boundary.
  std::sort(wires.begin(), wires.end(), WireSort());
  return wires;
}

bool failed(const ShapeFix_Face& fix) { return fix.Status(ShapeExtend_FAIL); }

/// The face with the further wires added as holes and its orientation repaired.
TopoDS_Face fixWithWires(const TopoDS_Face& face, const std::vector<TopoDS_Wire>& wires, std::size_t firstHole) {
  // Passing wires.size() as firstHole adds nothing and only repairs the face, which is how the
  // B-spline variant uses it. The second Perform applies after the orientation fix, and a failure
  // in either pass gives a null face.
  ShapeFix_Face fix(face);
  fix.SetContext(new ShapeBuild_ReShape());
  for (std::size_t i = firstHole; i < wires.size(); ++i) fix.Add(wires[i]);
  fix.Perform();
  if (failed(fix)) return TopoDS_Face();
  fix.FixOrientation();
  fix.Perform();
  if (failed(fix)) return TopoDS_Face();
  return fix.Face();
}

/// The face on `surface` from the first wire and the further ones, each step checked.
TopoDS_Face faceOnSurface(const Handle(Geom_Surface)& surface, const std::vector<TopoDS_Wire>& wires, bool inside) {
  // The list must not be empty; the buildFace methods ensure this by returning early when there
  // are no loops. With inside true, the maker turns the first wire if necessary so that it bounds
  // a finite region.
  BRepBuilderAPI_MakeFace maker(surface, wires.front(), inside);
  if (!maker.IsDone()) return TopoDS_Face();
  for (std::size_t i = 1; i < wires.size(); ++i) {
    maker.Add(wires[i]);
    if (!maker.IsDone()) return TopoDS_Face();
  }
  return maker.Face();
}

bool near(const gp_Pnt& a, const gp_Pnt& b) { return a.Distance(b) <= kTolerance; }

}  // namespace

// Compares the squared diagonals of the bounding boxes, so size stands in for containment: a 3 by
// 4 outline (about 25) precedes a 1 by 1 hole (about 2). The strict comparison is what std::sort
// requires; wires of equal extent may come in either order.
bool WireSort::operator()(const TopoDS_Wire& wireOne, const TopoDS_Wire& wireTwo) const {
  Bnd_Box boxOne, boxTwo;
  BRepBndLib::Add(wireOne, boxOne, true);
  BRepBndLib::Add(wireTwo, boxTwo, true);
  return boxOne.SquareExtent() > boxTwo.SquareExtent();
}

// The explorer reports an edge once per occurrence, so a seam is listed twice for its face.
// boundaryEdges relies on that to cancel it.
void getFaceEdges(const TopoDS_Face& face, EdgeVectorType& edges) {
  for (TopExp_Explorer it(face, TopAbs_EDGE); it.More(); it.Next()) edges.push_back(TopoDS::Edge(it.Current()));
}

void boundaryEdges(const FaceVectorType& faces, EdgeVectorType& edgesOut) {
  // An edge met an even number of times (shared by two faces, or a seam inside one) cancels;
  // the survivors keep the order of their last appearance.
  EdgeVectorType entries;
  // Runs parallel to entries. Cancelled edges are marked rather than erased, so the indices held
  // in aliveAt stay valid.
  std::vector<bool> alive;
  std::unordered_map<TopoDS_Shape, std::size_t, ShapeHash, ShapeSame> aliveAt;
  for (const TopoDS_Face& face : faces) {
    EdgeVectorType edges;
    getFaceEdges(face, edges);
    for (const TopoDS_Edge& edge : edges) {
      const auto found = aliveAt.find(edge);
      if (found != aliveAt.end()) {
        // Faces with edges a, b, e and e, c, d leave a, b, c, d. A third occurrence of e would
        // find no live entry and be recorded afresh at the end.
        alive[found->second] = false;
        aliveAt.erase(found);
      } else {
        aliveAt.emplace(edge, entries.size());
        entries.push_back(edge);
        alive.push_back(true);
      }
    }
  }
  for (std::size_t i = 0; i < entries.size(); ++i)
    if (alive[i]) edgesOut.push_back(entries[i]);
}

void FaceTypedBase::boundarySplit(const FaceVectorType& facesIn, std::vector<EdgeVectorType>& boundariesOut) const {
  EdgeVectorType edges;
  boundaryEdges(facesIn, edges);
  chainLoops(edges, false, false, boundariesOut);
}

// Two closed circles c0 and c1 give the loops c1, c0 here, but c0, c1 in the base variant.
void FaceTypedCylinder::boundarySplit(const FaceVectorType& facesIn, std::vector<EdgeVectorType>& boundariesOut) const {
  EdgeVectorType edges;
  boundaryEdges(facesIn, edges);
  chainLoops(edges, true, true, boundariesOut);
}

// Used for cylinder faces, which may close on themselves and then need a seam edge. The seam is
// added before the orientation is settled, and each fix is followed by a Perform whose failure
// gives a null face.
TopoDS_Face fixFace(const TopoDS_Face& face) {
  ShapeFix_Face fix(face);
  fix.SetContext(new ShapeBuild_ReShape());
  fix.Perform();
  if (failed(fix)) return TopoDS_Face();
  fix.FixMissingSeam();
  fix.Perform();
  if (failed(fix)) return TopoDS_Face();
  fix.FixOrientation();
  fix.Perform();
  if (failed(fix)) return TopoDS_Face();
  return fix.Face();
}

TopoDS_Face FaceTypedPlane::buildFace(const FaceVectorType& faces) const {
  std::vector<EdgeVectorType> loops;
  boundarySplit(faces, loops);
  if (loops.empty()) return TopoDS_Face();
  bool ok;
  const std::vector<TopoDS_Wire> wires = loopWires(loops, ok);
  if (!ok) return TopoDS_Face();
  // The plane is found from the outer wire itself, not taken from the group's faces; the flag
  // makes a wire that is not planar fail.
  BRepLib_MakeFace maker(wires.front(), true);
  if (maker.Error() != BRepLib_FaceDone) return TopoDS_Face();
  if (wires.size() == 1) return maker.Face();
  return fixWithWires(maker.Face(), wires, 1);
}

TopoDS_Face FaceTypedCylinder::buildFace(const FaceVectorType& faces) const {
  std::vector<EdgeVectorType> loops;
  boundarySplit(faces, loops);
  if (loops.empty()) return TopoDS_Face();
  bool ok;
  const std::vector<TopoDS_Wire> wires = loopWires(loops, ok);
  if (!ok) return TopoDS_Face();
  // The first face's surface stands for the whole group. An empty group has already left through
  // the empty loops above, so front() is valid here.
  const Handle(Geom_CylindricalSurface) surface =
      Handle(Geom_CylindricalSurface)::DownCast(BRep_Tool::Surface(faces.front()));
  if (surface.IsNull()) return TopoDS_Face();
  // Wires that run round the axis are rims; the others bound patches or holes. No rims means an
  // ordinary patch, two rims a tube section, and any other number gives a null face.
  std::vector<TopoDS_Wire> encircling, others;
  for (const TopoDS_Wire& wire : wires) (wireEncirclesAxis(wire, surface) ? encircling : others).push_back(wire);

  TopoDS_Face made;
  if (encircling.empty()) {
    made = faceOnSurface(surface, wires, true);
  } else if (encircling.size() == 2 && others.empty()) {
    made = faceOnSurface(surface, encircling, true);
  } else if (encircling.size() == 2) {
    // For a tube with a window, the order becomes window, rim, rim. The face is then started from
    // a wire that is not a rim, so inside is false and that wire keeps its given direction.
    std::vector<TopoDS_Wire> ordered = others;
    ordered.insert(ordered.end(), encircling.begin(), encircling.end());
    made = faceOnSurface(surface, ordered, false);
  } else {
    return TopoDS_Face();
  }
  return made.IsNull() ? made : fixFace(made);
}

TopoDS_Face FaceTypedBSpline::buildFace(const FaceVectorType& faces) const {
  std::vector<EdgeVectorType> loops;
  boundarySplit(faces, loops);
  if (loops.empty()) return TopoDS_Face();
  bool ok;
  const std::vector<TopoDS_Wire> wires = loopWires(loops, ok);
  if (!ok) return TopoDS_Face();
  const Handle(Geom_BSplineSurface) surface = Handle(Geom_BSplineSurface)::DownCast(BRep_Tool::Surface(faces.front()));
  if (surface.IsNull()) return TopoDS_Face();
  const TopoDS_Face made = faceOnSurface(surface, wires, true);
  if (made.IsNull()) return made;
  // All wires are already in the face, so this call only repairs it.
  return fixWithWires(made, wires, wires.size());
}

bool wireEncirclesAxis(const TopoDS_Wire& wire, const Handle(Geom_CylindricalSurface)& cylinder) {
  const double radius = cylinder->Radius();
  const gp_Ax3 position = cylinder->Position();
  const gp_Pnt center = position.Location();
  const gp_Vec axis(position.Direction());
  // Projecting onto this plane removes movement along the axis, so only the turn about it is
  // measured.
  const Handle(Geom_Plane) across = new Geom_Plane(center, position.Direction());
  const auto turnsBack = [&](const gp_Vec& w) { return M_PI - w.Angle(axis) <= kTolerance; };

  double total = 0.0;
  gp_Pnt start, end;
  int index = 0;
  for (TopExp_Explorer it(wire, TopAbs_EDGE); it.More(); it.Next(), ++index) {
    const TopoDS_Edge& edge = TopoDS::Edge(it.Current());
    const BRepAdaptor_Curve curve(edge);
    const double f = curve.FirstParameter();
    const double l = curve.LastParameter();
    gp_Pnt p0;
    gp_Vec tangent;
    curve.D1(f, p0, tangent);
    const gp_Pnt p1 = curve.Value(l);

    double length = 0.0;
    if (curve.GetType() == GeomAbs_Line) {
      length = 0.0;
    } else if (curve.GetType() == GeomAbs_Circle) {
      // A circle's parameter is its angle in radians: a quarter turn at radius 10 counts as about
      // 15.7.
      length = (l - f) * radius;
      GeomAPI_ProjectPointOnSurf projection(p0, across);
      const gp_Pnt q = projection.Point(1);
      if (turnsBack(gp_Vec(center, q).Crossed(tangent))) length = -length;
    } else {
      double first, last;
      const Handle(Geom_Curve) geometry = BRep_Tool::Curve(edge, first, last);
      TColgp_SequenceOfPnt samples;
      if (!geometry.IsNull()) ShapeAnalysis_Curve::GetSamplePoints(geometry, f, l, samples);
      std::vector<gp_Pnt> projected;
      for (int s = 1; s <= samples.Length(); ++s) {
        GeomAPI_ProjectPointOnSurf projection(samples(s), across);
        if (!projection.IsDone() || projection.NbPoints() == 0) return false;
        projected.push_back(projection.Point(1));
      }
      for (std::size_t s = 1; s < projected.size(); ++s) {
        const gp_Vec step(projected[s - 1], projected[s]);
        const double d = step.Magnitude();
        // A zero step has no direction, and measuring its angle would raise an exception.
        if (d <= 0.0) continue;
        length += turnsBack(gp_Vec(center, projected[s - 1]).Crossed(step)) ? -d : d;
      }
    }

    // The curve runs in its own direction, whatever the edge's orientation in the wire. The joints
    // between successive edges therefore decide the sign of each length.
    if (index == 0) {
      start = p0;
      end = p1;
    } else if (index == 1) {
      if (near(end, p0)) {
        end = p1;
      } else if (near(end, p1)) {
        length = -length;
        end = p0;
      } else {
        // The second edge does not meet the first one's end, so the first was run backwards and
        // its length changes sign. For A-B followed by A-C, the path is B, A, C and continues from
        // C.
        total = -total;
        if (!near(start, p1)) {
          end = p1;
        } else {
          length = -length;
          end = p0;
        }
      }
    } else if (near(end, p0)) {
      end = p1;
    } else {
      // An edge that does not begin at the current end is taken as reversed without a further
      // test, so the edges must arrive in connected order.
      length = -length;
      end = p0;
    }
    total += length;
  }
  // The absolute value accepts either direction of travel. The half-turn limit leaves room for
  // sampled curves, whose chords add up to slightly less than the arc.
  return std::fabs(total) > M_PI * radius;
}

}  // namespace TopoRefinement
