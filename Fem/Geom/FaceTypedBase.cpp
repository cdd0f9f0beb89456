/*
 * Decides whether two faces share one plane, cylinder or B-spline surface, and rebuilds a group of
 * such faces as a single face. A rebuild runs from boundaryEdges, which cancels shared edges,
 * through splitIntoLoops, which chains the rest into closed loops, to makeWires and sortWires, and
 * ends in a face maker and ShapeFix_Face repair. Sorting has to come before the face is made,
 * because the first wire is taken as the outer bound of a plane or B-spline face. Cylinders also
 * class their wires with wireEncirclesAxis, since a tube has two rims and no outer wire. A null
 * face tells the caller that the group could not be rebuilt.
 */
#include "FaceTypedBase.h"

#include <BRepAdaptor_Curve.hxx>
#include <BRepBndLib.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepLib_MakeFace.hxx>
#include <BRepLib_MakeWire.hxx>
#include <BRep_Tool.hxx>
#include <Bnd_Box.hxx>
#include <GeomAPI_ProjectPointOnSurf.hxx>
#include <GeomAdaptor_Surface.hxx>
#include <Geom_BSplineSurface.hxx>
#include <Geom_Plane.hxx>
#include <NCollection_DataMap.hxx>
#include <ShapeAnalysis_Curve.hxx>
#include <ShapeBuild_ReShape.hxx>
#include <ShapeExtend_Status.hxx>
#include <ShapeFix_Face.hxx>
#include <Standard_Failure.hxx>
#include <TColgp_SequenceOfPnt.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_ShapeMapHasher.hxx>
#include <TopoDS.hxx>
#include <algorithm>
#include <cmath>
#include <list>
#include <set>
#include <utility>

#include "Console.h"

namespace TopoRefinement {

namespace {

// Serves as a distance for points, poles and radii, but also as an angle in radians in the plane
// comparison and in wireEncirclesAxis.
constexpr double kLinearTolerance = 1e-7;
constexpr double kAngularTolerance = 1e-12;

// Edges of a boundary, indexed by their first vertex (with the edge's orientation), so that a
// loop finds its next edge without scanning the whole list. "First in the list" is the
// smallest index still present.
class LoopEdgeIndex {
 public:
  // Keeps a reference to the edge list, so the list must outlive the index and stay unchanged
  // while it is used.
  explicit LoopEdgeIndex(const EdgeVectorType& edges) : edges_(edges), taken_(edges.size(), false) {
    for (int i = 0; i < static_cast<int>(edges.size()); ++i) {
      // Standard_True takes the edge's orientation into account: a reversed edge is filed under
      // the vertex where its curve ends.
      TopoDS_Vertex first = TopExp::FirstVertex(edges[i], Standard_True);
      if (!byFirstVertex_.IsBound(first)) byFirstVertex_.Bind(first, std::set<int>());
      byFirstVertex_.ChangeFind(first).insert(i);
    }
    back_ = static_cast<int>(edges.size()) - 1;
  }

  bool empty() {
    advance();
    return front_ > back_;
  }
  // Must not be called when empty() is true: the index is used without a range check.
  int takeFront() {
    advance();
    int index = front_;
    take(index);
    return index;
  }
  int takeBack() {
    advance();
    int index = back_;
    take(index);
    return index;
  }
  /// The first edge left whose first vertex is `vertex` and that is not the same edge as
  /// `skip` (when given); -1 when there is none.
  int findStartingAt(const TopoDS_Vertex& vertex, const TopoDS_Edge* skip) const {
    // The map compares vertices with IsSame, so the orientation a vertex has within its edge does
    // not matter.
    const std::set<int>* found = byFirstVertex_.Seek(vertex);
    if (found == nullptr) return -1;
    for (int index : *found) {
      if (skip != nullptr && edges_[index].IsSame(*skip)) continue;
      return index;
    }
    return -1;
  }
  // The set of a vertex stays bound when its last edge goes; findStartingAt then walks an empty
  // set and returns -1.
  void take(int index) {
    taken_[index] = true;
    TopoDS_Vertex first = TopExp::FirstVertex(edges_[index], Standard_True);
    byFirstVertex_.ChangeFind(first).erase(index);
  }

 private:
  // Both cursors move only inwards past taken edges, so all the calls together cost one pass over
  // the list.
  void advance() {
    while (front_ <= back_ && taken_[front_]) ++front_;
    while (back_ >= front_ && taken_[back_]) --back_;
  }

  // Positions in this list are the indices used in taken_, in byFirstVertex_ and in the results of
  // the take and find methods.
  const EdgeVectorType& edges_;
  std::vector<bool> taken_;
  NCollection_DataMap<TopoDS_Shape, std::set<int>, TopTools_ShapeMapHasher> byFirstVertex_;
  int front_ = 0;
  // With no edges back_ stays below front_, which is how empty() sees an empty list.
  int back_ = -1;
};

// The loop search shared by the two loop finders. `fromBack` starts every loop from the last
// edge left and passes over an edge the same as the one just appended.
void splitIntoLoops(const FaceVectorType& faces, LoopVectorType& loops, bool fromBack) {
  EdgeVectorType edges;
  boundaryEdges(faces, edges);
  LoopEdgeIndex index(edges);
  while (!index.empty()) {
    const int start = fromBack ? index.takeBack() : index.takeFront();
    // With edges AB, BC and CA, the loop starts with AB, looks for an edge starting at B, then at
    // C, and closes when CA ends at A.
    EdgeVectorType loop{edges[start]};
    TopoDS_Vertex startVertex = TopExp::FirstVertex(edges[start], Standard_True);
    TopoDS_Vertex current = TopExp::LastVertex(edges[start], Standard_True);
    // An edge closed on itself, such as a full circle, is a loop of its own; searching on from its
    // vertex could chain it to a neighbour.
    if (startVertex.IsSame(current)) {
      loops.push_back(std::move(loop));
      continue;
    }
    for (;;) {
      const int next = index.findStartingAt(current, fromBack ? &loop.back() : nullptr);
      // The edges of the dropped chain are already taken and are not put back, so they cannot take
      // part in a later loop.
      if (next < 0) break;  // open chain: dropped
      index.take(next);
      loop.push_back(edges[next]);
      current = TopExp::LastVertex(edges[next], Standard_True);
      if (current.IsSame(startVertex)) {
        loops.push_back(std::move(loop));
        break;
      }
    }
  }
}

// One wire per loop, in loop order. With checkErrors, the first bad loop sets failed and the wires
// made so far are returned, so the caller must test failed before using the result.
std::vector<TopoDS_Wire> makeWires(const LoopVectorType& loops, bool checkErrors, bool& failed) {
  std::vector<TopoDS_Wire> wires;
  failed = false;
  for (const EdgeVectorType& loop : loops) {
    BRepLib_MakeWire maker;
    for (const TopoDS_Edge& edge : loop) maker.Add(edge);
    if (checkErrors && maker.Error() != BRepLib_WireDone) {
      failed = true;
      return wires;
    }
    wires.push_back(maker.Wire());
  }
  return wires;
}

// The squared diagonal of the bounding box, about 25 for a flat 3 by 4 wire. A wire with a void
// box counts as 0 and sorts last.
double squareExtent(const TopoDS_Wire& wire) {
  Bnd_Box box;
  BRepBndLib::Add(wire, box, Standard_True);
  return box.IsVoid() ? 0.0 : box.SquareExtent();
}

// Sorted as WireSort orders them, each wire's box computed once.
void sortWires(std::vector<TopoDS_Wire>& wires) {
  std::vector<std::pair<double, TopoDS_Wire>> keyed;
  keyed.reserve(wires.size());
  for (const TopoDS_Wire& wire : wires) keyed.emplace_back(squareExtent(wire), wire);
  // Largest first. std::sort is not stable, so wires of equal extent come out in no fixed order.
  std::sort(keyed.begin(), keyed.end(),
            [](const auto& a, const auto& b) { return a.first > b.first; });
  for (std::size_t i = 0; i < keyed.size(); ++i) wires[i] = keyed[i].second;
}

bool failed(const ShapeFix_Face& fixer) { return fixer.Status(ShapeExtend_FAIL); }

// The fixer's face after the given holes were added and the orientation fixed; null on failure.
TopoDS_Face addHolesAndOrient(const TopoDS_Face& face, const std::vector<TopoDS_Wire>& holes) {
  // The holes must be added before the first Perform, so that the repair and the later orientation
  // pass see all the wires together. An empty hole list leaves just the repair and the orientation
  // pass.
  ShapeFix_Face fixer(face);
  fixer.SetContext(new ShapeBuild_ReShape());
  for (const TopoDS_Wire& hole : holes) fixer.Add(hole);
  fixer.Perform();
  if (failed(fixer)) return TopoDS_Face();
  fixer.FixOrientation();
  fixer.Perform();
  if (failed(fixer)) return TopoDS_Face();
  return fixer.Face();
}

// Builds on the surface from the wires in order, the first one with `inside`; null when a
// step is not done.
TopoDS_Face makeFaceOnSurface(const opencascade::handle<Geom_Surface>& surface,
                              const std::vector<TopoDS_Wire>& wires, bool inside) {
  // Needs at least one wire. `inside` applies to this first wire alone: when true, the maker turns
  // the wire if it would otherwise bound the unlimited side of the surface.
  BRepBuilderAPI_MakeFace maker(surface, wires.front(), inside);
  if (!maker.IsDone()) return TopoDS_Face();
  for (std::size_t i = 1; i < wires.size(); ++i) {
    maker.Add(wires[i]);
    if (!maker.IsDone()) return TopoDS_Face();
  }
  return maker.Face();
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Base

void FaceTypedBase::boundarySplit(const FaceVectorType& faces, LoopVectorType& loops) const {
  splitIntoLoops(faces, loops, false);
}

GeomAbs_SurfaceType FaceTypedBase::getFaceType(const TopoDS_Face& face) {
  GeomAdaptor_Surface adaptor(BRep_Tool::Surface(face));
  return adaptor.GetType();
}

// ---------------------------------------------------------------------------------------------
// Planes

FaceTypedPlane::FaceTypedPlane() : FaceTypedBase(GeomAbs_Plane) {}

GeomAbs_SurfaceType FaceTypedPlane::get_type() const { return GeomAbs_Plane; }

bool FaceTypedPlane::isEqual(const TopoDS_Face& faceOne, const TopoDS_Face& faceTwo) const {
  // BRep_Tool::Surface applies the face's location, so both planes are compared in the same
  // coordinates. A surface that is not itself a Geom_Plane, such as a trimmed one, gives a null
  // handle and counts as not equal.
  opencascade::handle<Geom_Plane> planeOne =
      opencascade::handle<Geom_Plane>::DownCast(BRep_Tool::Surface(faceOne));
  opencascade::handle<Geom_Plane> planeTwo =
      opencascade::handle<Geom_Plane>::DownCast(BRep_Tool::Surface(faceTwo));
  if (planeOne.IsNull() || planeTwo.IsNull()) return false;
  const gp_Pln one = planeOne->Pln();
  const gp_Pln two = planeTwo->Pln();
  const gp_Dir normal = one.Axis().Direction();
  const double angle = normal.Angle(two.Axis().Direction());
  // Opposite normals are accepted too: an angle of pi gives M_PI - angle = 0 and passes.
  if (angle > kLinearTolerance && M_PI - angle > kLinearTolerance) return false;
  // Parallel planes coincide when the step between their origins has no part along the normal. For
  // normal (0,0,1), a step of (5,3,0) gives 0 and matches, while (5,3,2) gives 2 and does not.
  const gp_Vec offset(one.Location(), two.Location());
  return std::fabs(offset.Dot(gp_Vec(normal))) < kLinearTolerance;
}

TopoDS_Face FaceTypedPlane::buildFace(const FaceVectorType& faces) const {
  LoopVectorType loops;
  boundarySplit(faces, loops);
  if (loops.empty()) return TopoDS_Face();
  bool wireFailed = false;
  std::vector<TopoDS_Wire> wires = makeWires(loops, false, wireFailed);
  sortWires(wires);
  // No surface is passed in: the maker finds the plane from the largest wire, and Standard_True
  // makes it accept a plane only.
  BRepLib_MakeFace maker(wires.front(), Standard_True);
  if (maker.Error() != BRepLib_FaceDone) return TopoDS_Face();
  if (wires.size() == 1) return maker.Face();
  // The smaller wires go in as holes through the fixer, which also settles their orientation
  // against the outer wire.
  return addHolesAndOrient(maker.Face(), std::vector<TopoDS_Wire>(wires.begin() + 1, wires.end()));
}

// ---------------------------------------------------------------------------------------------
// Cylinders

FaceTypedCylinder::FaceTypedCylinder() : FaceTypedBase(GeomAbs_Cylinder) {}

GeomAbs_SurfaceType FaceTypedCylinder::get_type() const { return GeomAbs_Cylinder; }

bool FaceTypedCylinder::isEqual(const TopoDS_Face& faceOne, const TopoDS_Face& faceTwo) const {
  opencascade::handle<Geom_CylindricalSurface> one =
      opencascade::handle<Geom_CylindricalSurface>::DownCast(BRep_Tool::Surface(faceOne));
  opencascade::handle<Geom_CylindricalSurface> two =
      opencascade::handle<Geom_CylindricalSurface>::DownCast(BRep_Tool::Surface(faceTwo));
  if (one.IsNull() || two.IsNull()) return false;
  if (std::fabs(one->Radius() - two->Radius()) > kLinearTolerance) return false;
  const gp_Ax1 axisOne = one->Axis();
  const gp_Ax1 axisTwo = two->Axis();
  // IsCoaxial also wants the two directions to agree, hence the second test with the axis
  // reversed: the same cylinder may be described from either end.
  if (axisOne.IsCoaxial(axisTwo, kAngularTolerance, kLinearTolerance)) return true;
  return axisOne.IsCoaxial(axisTwo.Reversed(), kAngularTolerance, kLinearTolerance);
}

void FaceTypedCylinder::boundarySplit(const FaceVectorType& faces, LoopVectorType& loops) const {
  splitIntoLoops(faces, loops, true);
}

TopoDS_Face FaceTypedCylinder::buildFace(const FaceVectorType& faces) const {
  LoopVectorType loops;
  boundarySplit(faces, loops);
  if (loops.empty()) return TopoDS_Face();
  bool wireFailed = false;
  std::vector<TopoDS_Wire> wires = makeWires(loops, true, wireFailed);
  // Has to come before the sort and the classing, as the wire list is incomplete after a failure.
  if (wireFailed) return TopoDS_Face();
  sortWires(wires);

  // Any face of the group would do, since isEqual has matched their radii and axes; the first one
  // supplies the surface.
  opencascade::handle<Geom_CylindricalSurface> surface =
      opencascade::handle<Geom_CylindricalSurface>::DownCast(BRep_Tool::Surface(faces.front()));
  if (surface.IsNull()) return TopoDS_Face();

  std::vector<TopoDS_Wire> encircling;
  std::vector<TopoDS_Wire> others;
  for (const TopoDS_Wire& wire : wires)
    (wireEncirclesAxis(wire, surface) ? encircling : others).push_back(wire);

  TopoDS_Face made;
  // No wire goes round the axis: the face is a patch, with the largest wire as its outer bound and
  // the others as holes.
  if (encircling.empty()) {
    made = makeFaceOnSurface(surface, wires, true);
  } else if (encircling.size() == 2 && others.empty()) {
    made = makeFaceOnSurface(surface, encircling, true);
  } else if (encircling.size() == 2) {
    // A tube with holes. The holes go first and the two rims last, with `inside` false so that the
    // maker leaves the first wire's direction as it is.
    std::vector<TopoDS_Wire> ordered = others;
    ordered.push_back(encircling[0]);
    ordered.push_back(encircling[1]);
    made = makeFaceOnSurface(surface, ordered, false);
  } else {
    // One rim, or more than two, does not bound a single tube. The uniter skips a null face and
    // keeps the group's original faces.
    return TopoDS_Face();
  }
  if (made.IsNull()) return made;
  // Seam edges cancel out in boundaryEdges, so a full tube arrives here without one; fixFace puts
  // it back.
  return fixFace(made);
}

// ---------------------------------------------------------------------------------------------
// B-spline surfaces

FaceTypedBSpline::FaceTypedBSpline() : FaceTypedBase(GeomAbs_BSplineSurface) {}

GeomAbs_SurfaceType FaceTypedBSpline::get_type() const { return GeomAbs_BSplineSurface; }

namespace {

// Compares exactly, by offset from each array's own lower bound, so arrays numbered from different
// starts can still match.
bool sameArrays(const TColStd_Array1OfReal& one, const TColStd_Array1OfReal& two) {
  if (one.Length() != two.Length()) return false;
  for (int i = 0; i < one.Length(); ++i)
    if (one.Value(one.Lower() + i) != two.Value(two.Lower() + i)) return false;
  return true;
}

// The pole counts are compared before the poles, so that the index loops stay in range for both
// surfaces. The same shape with another parametrisation counts as different.
bool sameBSplineSurfaces(const opencascade::handle<Geom_BSplineSurface>& one,
                         const opencascade::handle<Geom_BSplineSurface>& two) {
  if (one->IsURational() != two->IsURational() || one->IsVRational() != two->IsVRational())
    return false;
  if (one->IsUPeriodic() != two->IsUPeriodic() || one->IsVPeriodic() != two->IsVPeriodic() ||
      one->IsUClosed() != two->IsUClosed() || one->IsVClosed() != two->IsVClosed())
    return false;
  if (one->UDegree() != two->UDegree() || one->VDegree() != two->VDegree()) return false;
  if (one->NbUPoles() != two->NbUPoles() || one->NbVPoles() != two->NbVPoles()) return false;
  for (int i = 1; i <= one->NbUPoles(); ++i)
    for (int j = 1; j <= one->NbVPoles(); ++j)
      if (one->Pole(i, j).Distance(two->Pole(i, j)) > kLinearTolerance) return false;
  // Equal poles with other weights make another surface.
  if (one->IsURational() || one->IsVRational()) {
    for (int i = 1; i <= one->NbUPoles(); ++i)
      for (int j = 1; j <= one->NbVPoles(); ++j)
        if (std::fabs(one->Weight(i, j) - two->Weight(i, j)) > kLinearTolerance) return false;
  }
  if (one->NbUKnots() != two->NbUKnots() || one->NbVKnots() != two->NbVKnots()) return false;
  // These arrays hold each distinct knot once. Knots 0 and 1 with multiplicity 3 give the sequence
  // 0,0,0,1,1,1, so a difference in multiplicity shows up in the sequences compared next.
  if (!sameArrays(one->UKnots(), two->UKnots()) || !sameArrays(one->VKnots(), two->VKnots()))
    return false;
  // The flat knot sequences (periodic surfaces have longer ones than degree + poles + 1).
  return sameArrays(one->UKnotSequence(), two->UKnotSequence()) &&
         sameArrays(one->VKnotSequence(), two->VKnotSequence());
}

}  // namespace

bool FaceTypedBSpline::isEqual(const TopoDS_Face& faceOne, const TopoDS_Face& faceTwo) const {
  // An exception from the geometry calls ends as "not equal", which leaves the face out of this
  // group instead of stopping the whole union.
  try {
    opencascade::handle<Geom_BSplineSurface> one =
        opencascade::handle<Geom_BSplineSurface>::DownCast(BRep_Tool::Surface(faceOne));
    opencascade::handle<Geom_BSplineSurface> two =
        opencascade::handle<Geom_BSplineSurface>::DownCast(BRep_Tool::Surface(faceTwo));
    if (one.IsNull() || two.IsNull()) return false;
    return sameBSplineSurfaces(one, two);
  } catch (const Standard_Failure& failure) {
    const char* text = failure.GetMessageString();
    Viraz::MsgConsoleSingleton::Instance().Message("%s\n", text != nullptr ? text : "");
    return false;
  } catch (...) {
    Viraz::MsgConsoleSingleton::Instance().Message("\n");
    return false;
  }
}

TopoDS_Face FaceTypedBSpline::buildFace(const FaceVectorType& faces) const {
  LoopVectorType loops;
  boundarySplit(faces, loops);
  if (loops.empty()) return TopoDS_Face();
  bool wireFailed = false;
  std::vector<TopoDS_Wire> wires = makeWires(loops, false, wireFailed);
  sortWires(wires);
  opencascade::handle<Geom_BSplineSurface> surface =
      opencascade::handle<Geom_BSplineSurface>::DownCast(BRep_Tool::Surface(faces.front()));
  if (surface.IsNull()) return TopoDS_Face();
  TopoDS_Face made = makeFaceOnSurface(surface, wires, true);
  if (made.IsNull()) return made;
  // No holes are passed because makeFaceOnSurface has already added every wire; this call is for
  // the repair and the orientation.
  return addHolesAndOrient(made, {});
}

// ---------------------------------------------------------------------------------------------
// The process-wide kinds

FaceTypedPlane& getPlaneObject() {
  // A local static is initialised once, even when first calls run at the same time. The
  // constructor is private and this function its friend, so callers can keep the object's address
  // as the identity of the kind.
  static FaceTypedPlane object;
  return object;
}

FaceTypedCylinder& getCylinderObject() {
  static FaceTypedCylinder object;
  return object;
}

FaceTypedBSpline& getBSplineObject() {
  static FaceTypedBSpline object;
  return object;
}

// ---------------------------------------------------------------------------------------------
// Edges, wires and faces

bool WireSort::operator()(const TopoDS_Wire& wireOne, const TopoDS_Wire& wireTwo) const {
  // Strictly greater, as a sort needs: a wire must not come before itself. Both boxes are computed
  // on each call, which sortWires avoids by storing the extents.
  return squareExtent(wireOne) > squareExtent(wireTwo);
}

void getFaceEdges(const TopoDS_Face& face, EdgeVectorType& edges) {
  // The explorer gives a seam edge twice, once per orientation, and boundaryEdges relies on this
  // to cancel it.
  for (TopExp_Explorer it(face, TopAbs_EDGE); it.More(); it.Next())
    edges.push_back(TopoDS::Edge(it.Current()));
}

void boundaryEdges(const FaceVectorType& faces, EdgeVectorType& edgesOut) {
  // Each edge is in the working list at most once, so one position per edge suffices.
  std::list<TopoDS_Edge> working;
  // Iterators of a std::list stay valid while other elements are erased, so they can be stored
  // here. Keys compare with IsSame, which lets the two opposite uses of a shared edge meet.
  NCollection_DataMap<TopoDS_Shape, std::list<TopoDS_Edge>::iterator, TopTools_ShapeMapHasher>
      positions;
  EdgeVectorType faceEdges;
  for (const TopoDS_Face& face : faces) {
    faceEdges.clear();
    getFaceEdges(face, faceEdges);
    for (const TopoDS_Edge& edge : faceEdges) {
      // Two squares sharing one edge give eight visits; the second visit to the shared edge
      // removes it and six edges remain.
      if (std::list<TopoDS_Edge>::iterator* position = positions.ChangeSeek(edge)) {
        working.erase(*position);
        // Without this, a third visit would find an iterator to an erased element; with it, the
        // edge is simply added again at the end.
        positions.UnBind(edge);
      } else {
        positions.Bind(edge, working.insert(working.end(), edge));
      }
    }
  }
  edgesOut.insert(edgesOut.end(), working.begin(), working.end());
}

// The order matters: the seam is inserted into an already repaired face, and orientation comes
// last so that it covers the wires with the seam in them. Each pass is checked before the next
// builds on it.
TopoDS_Face fixFace(const TopoDS_Face& face) {
  ShapeFix_Face fixer(face);
  fixer.SetContext(new ShapeBuild_ReShape());
  fixer.Perform();
  if (failed(fixer)) return TopoDS_Face();
  fixer.FixMissingSeam();
  fixer.Perform();
  if (failed(fixer)) return TopoDS_Face();
  fixer.FixOrientation();
  fixer.Perform();
  if (failed(fixer)) return TopoDS_Face();
  return fixer.Face();
}

// Adds up the signed arc length of the wire around the axis. With radius 2, a full rim gives 4 pi,
// above the limit of 2 pi; a patch bounded by two quarter arcs gives pi - pi = 0.
bool wireEncirclesAxis(const TopoDS_Wire& wire,
                       const opencascade::handle<Geom_CylindricalSurface>& cylinder) {
  const double radius = cylinder->Radius();
  const gp_Ax3 position = cylinder->Position();
  const gp_Pnt centre = position.Location();
  const gp_Dir axis = position.Direction();
  // Projecting onto this plane across the axis removes movement along the axis, so a slanted curve
  // counts only for its turn.
  opencascade::handle<Geom_Plane> plane = new Geom_Plane(centre, axis);
  const gp_Vec axisVector(axis);

  // Whether the turn from `from` by `step`, seen on the plane across the axis, runs against
  // the axis direction.
  auto clockwise = [&](const gp_Vec& from, const gp_Vec& step) {
    // Both vectors lie in the plane, so their cross product points along the axis or against it;
    // an angle of pi means against.
    const gp_Vec turn = from.Crossed(step);
    return M_PI - turn.Angle(axisVector) <= kLinearTolerance;
  };
  auto project = [&](const gp_Pnt& point, gp_Pnt& onPlane) {
    GeomAPI_ProjectPointOnSurf projection(point, plane);
    if (!projection.IsDone() || projection.NbPoints() < 1) return false;
    onPlane = projection.Point(1);
    return true;
  };

  double total = 0.0;
  gp_Pnt wireStart;
  gp_Pnt chainEnd;
  int edgeCount = 0;
  for (TopExp_Explorer it(wire, TopAbs_EDGE); it.More(); it.Next(), ++edgeCount) {
    const TopoDS_Edge& edge = TopoDS::Edge(it.Current());
    // The adaptor follows the curve's own direction and ignores the edge's orientation. The
    // direction along the wire is worked out below by matching end points.
    BRepAdaptor_Curve curve(edge);
    const double first = curve.FirstParameter();
    const double last = curve.LastParameter();
    gp_Pnt p0;
    gp_Vec tangent;
    curve.D1(first, p0, tangent);
    const gp_Pnt p1 = curve.Value(last);

    double length = 0.0;
    if (curve.GetType() == GeomAbs_Line) {
      // A straight line on a cylinder runs parallel to the axis and makes no turn.
      length = 0.0;
    } else if (curve.GetType() == GeomAbs_Circle) {
      // The parameter of a circle is its angle in radians, so a half circle of radius 2 gives 2
      // pi. The tangent at the start decides the sign for the whole arc.
      length = (last - first) * radius;
      gp_Pnt onPlane;
      if (!project(p0, onPlane)) return false;
      if (clockwise(gp_Vec(centre, onPlane), tangent)) length = -length;
    } else {
      double curveFirst = 0.0;
      double curveLast = 0.0;
      opencascade::handle<Geom_Curve> curve3d = BRep_Tool::Curve(edge, curveFirst, curveLast);
      TColgp_SequenceOfPnt samples;
      // An edge without a 3D curve yields no samples and adds nothing to the total.
      if (!curve3d.IsNull()) ShapeAnalysis_Curve::GetSamplePoints(curve3d, first, last, samples);
      gp_Pnt previous;
      for (int i = 1; i <= samples.Length(); ++i) {
        gp_Pnt onPlane;
        if (!project(samples.Value(i), onPlane)) return false;
        if (i > 1) {
          const gp_Vec step(previous, onPlane);
          // Each chord gets its own sign, so a curve that swings back cancels part of its length.
          // Zero steps are passed over because they have no direction to measure.
          const double distance = step.Magnitude();
          if (distance > 0.0)
            length += clockwise(gp_Vec(centre, previous), step) ? -distance : distance;
        }
        previous = onPlane;
      }
    }

    auto at = [](const gp_Pnt& a, const gp_Pnt& b) { return a.Distance(b) <= kLinearTolerance; };
    if (edgeCount == 0) {
      // The first edge is taken to run forwards until the second one shows otherwise.
      wireStart = p0;
      chainEnd = p1;
    } else if (edgeCount == 1) {
      if (at(chainEnd, p0)) {
        chainEnd = p1;
      } else if (at(chainEnd, p1)) {
        length = -length;
        chainEnd = p0;
      } else {
        // The first edge runs backwards along the wire.
        total = -total;
        // The second edge joins at the start of the first. With curves A to B and C to A, the wire
        // runs B, A, C: both lengths are negated and the chain ends at C.
        if (!at(wireStart, p1)) {
          chainEnd = p1;
        } else {
          length = -length;
          chainEnd = p0;
        }
      }
    } else if (at(chainEnd, p0)) {
      chainEnd = p1;
    } else {
      // From the third edge on, an edge that does not start at the chain's end is taken as
      // reversed, which relies on the explorer giving the edges in connected order.
      length = -length;
      chainEnd = p0;
    }
    total += length;
  }
  // A closed wire sums to about 0 or about a full turn, 2 pi times the radius, so half a turn
  // separates the two. The sign only tells the direction of travel.
  return std::fabs(total) > M_PI * radius;
}

}  // namespace TopoRefinement
