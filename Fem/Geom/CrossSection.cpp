#include "CrossSection.h"

#include <cmath>
#include <memory>

#include <BRepAdaptor_Surface.hxx>
#include <BRepAlgoAPI_Cut.hxx>
#include <BRepAlgoAPI_Section.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakeWire.hxx>
#include <BRepPrimAPI_MakeHalfSpace.hxx>
#include <BRepTools.hxx>
#include <BRep_Tool.hxx>
#include <GeomLib_IsPlanarSurface.hxx>
#include <Geom_Surface.hxx>
#include <ShapeAnalysis_FreeBounds.hxx>
#include <ShapeExtend_WireData.hxx>
#include <ShapeFix_Wire.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_HSequenceOfShape.hxx>
#include <TopoDS.hxx>
#include <gp_Pln.hxx>

#include "Geom/GeometryShape.h"

namespace Geom {

namespace {

constexpr double kTolerance = 1e-7;

/// Reorders, connects and closes a chained wire.
TopoDS_Wire repairWire(const TopoDS_Wire& wire) {
  ShapeFix_Wire fix;
  fix.SetPrecision(kTolerance);
  fix.Load(wire);
  fix.FixReorder();
  fix.FixConnected();
  fix.FixClosed();
  return fix.WireData()->Wire();
}

}  // namespace

CrossSection::CrossSection(double a, double b, double c, const TopoDS_Shape& shape)
    : a(a), b(b), c(c), shape(shape) {}

std::list<TopoDS_Wire> CrossSection::slice(double d) const {
  std::list<TopoDS_Wire> wires;
  for (TopExp_Explorer it(shape, TopAbs_SOLID); it.More(); it.Next()) slice_3d_object(d, it.Current(), wires);
  for (TopExp_Explorer it(shape, TopAbs_SHELL, TopAbs_SOLID); it.More(); it.Next())
    slice_2d_object(d, it.Current(), wires);
  for (TopExp_Explorer it(shape, TopAbs_FACE, TopAbs_SHELL); it.More(); it.Next())
    slice_2d_object(d, it.Current(), wires);
  return wires;
}

void CrossSection::slice_3d_object(double d, const TopoDS_Shape& solid, std::list<TopoDS_Wire>& out) const {
  // gp_Pln refuses a zero normal with its construction error, which reaches the caller.
  const gp_Pln plane(a, b, c, -d);
  const TopoDS_Face planeFace = BRepBuilderAPI_MakeFace(plane);
  // The reference point lies one unit beyond the plane on the side the normal points to; the
  // normal is taken as a unit vector so that this holds for any length of (a, b, c).
  const double length = std::sqrt(a * a + b * b + c * c);
  // A face in the plane: on a plane (also a flat B-spline or other surface, as files from many
  // modellers hold a box's faces) parallel to it and through it.
  auto inPlane = [&](const TopoDS_Face& face) {
    const Handle(Geom_Surface) surface = BRep_Tool::Surface(face);
    if (surface.IsNull()) return false;
    const GeomLib_IsPlanarSurface planar(surface, kTolerance);
    if (!planar.IsPlanar()) return false;
    const gp_Pln other = planar.Plan();
    const double angle = other.Axis().Direction().Angle(plane.Axis().Direction());
    if (angle > kTolerance && M_PI - angle > kTolerance) return false;
    const gp_Vec offset(other.Location(), plane.Location());
    return std::fabs(offset.Dot(gp_Vec(other.Axis().Direction()))) < kTolerance;
  };
  // What remains of the solid when the half-space on the side the normal points to is cut
  // away; no wires when the cut fails.
  const double beyond = d / length + 1.0;
  const gp_Pnt reference(a / length * beyond, b / length * beyond, c / length * beyond);
  const TopoDS_Solid halfSpace = BRepPrimAPI_MakeHalfSpace(planeFace, reference).Solid();
  // The solid is only read: tolerances the cut widens are the result's.
  const std::unique_ptr<BRepAlgoAPI_BooleanOperation> cut(runKeepingOperands(new BRepAlgoAPI_Cut(), solid, halfSpace));
  if (!cut->IsDone()) return;
  TopTools_IndexedMapOfShape faces;
  TopExp::MapShapes(cut->Shape(), TopAbs_FACE, faces);
  // A face of the solid in the plane belongs to the section. The cut keeps those the solid
  // lies behind (their outward normal along the plane's); one that the solid lies in front of,
  // on the side cut away, goes with it: the bottom of a box above the plane as much as the
  // step face of a stepped block that crosses it. Those are taken from the solid itself.
  const gp_Vec normal(plane.Axis().Direction());
  for (TopExp_Explorer it(solid, TopAbs_FACE); it.More(); it.Next()) {
    const TopoDS_Face& face = TopoDS::Face(it.Current());
    if (!inPlane(face)) continue;
    double u0 = 0.0, u1 = 0.0, v0 = 0.0, v1 = 0.0;
    BRepTools::UVBounds(face, u0, u1, v0, v1);
    gp_Pnt point;
    gp_Vec du, dv;
    BRepAdaptor_Surface(face, false).D1((u0 + u1) / 2, (v0 + v1) / 2, point, du, dv);
    gp_Vec outward = du.Crossed(dv);
    if (face.Orientation() == TopAbs_REVERSED) outward.Reverse();
    if (outward.Dot(normal) < 0.0) faces.Add(face);
  }
  for (int i = 1; i <= faces.Extent(); ++i) {
    const TopoDS_Face& face = TopoDS::Face(faces(i));
    if (!inPlane(face)) continue;
    TopTools_IndexedMapOfShape wires;
    TopExp::MapShapes(face, TopAbs_WIRE, wires);
    attach_wires(wires, out);
  }
}

void CrossSection::slice_2d_object(double d, const TopoDS_Shape& part, std::list<TopoDS_Wire>& out) const {
  const gp_Pln plane(a, b, c, -d);
  BRepAlgoAPI_Section section(part, plane, false);
  section.SetNonDestructive(Standard_True);
  section.Build(Message_ProgressRange());
  if (!section.IsDone()) return;
  std::list<TopoDS_Edge> edges;
  for (TopExp_Explorer it(section.Shape(), TopAbs_EDGE); it.More(); it.Next()) edges.push_back(TopoDS::Edge(it.Current()));
  attach_edges(edges, out);
}

void CrossSection::attach_edges(const std::list<TopoDS_Edge>& edges, std::list<TopoDS_Wire>& out) const {
  std::list<TopoDS_Edge> remaining = edges;
  while (!remaining.empty()) {
    BRepBuilderAPI_MakeWire builder;
    builder.Add(remaining.front());
    remaining.pop_front();
    TopoDS_Wire wire = builder.Wire();

    bool added = true;
    while (added) {
      added = false;
      for (auto it = remaining.begin(); it != remaining.end(); ++it) {
        builder.Add(*it);
        if (builder.Error() == BRepBuilderAPI_DisconnectedWire) continue;
        remaining.erase(it);
        wire = builder.Wire();
        added = true;
        break;
      }
    }
    out.push_back(repairWire(wire));
  }
}

void CrossSection::attach_wires(const TopTools_IndexedMapOfShape& wires, std::list<TopoDS_Wire>& out) const {
  Handle(TopTools_HSequenceOfShape) sequence = new TopTools_HSequenceOfShape;
  for (int i = 1; i <= wires.Extent(); ++i) sequence->Append(wires(i));
  Handle(TopTools_HSequenceOfShape) connected = new TopTools_HSequenceOfShape;
  ShapeAnalysis_FreeBounds::ConnectWiresToWires(sequence, kTolerance, false, connected);
  for (int i = 1; i <= connected->Length(); ++i) out.push_back(repairWire(TopoDS::Wire(connected->Value(i))));
}

}  // namespace Geom
