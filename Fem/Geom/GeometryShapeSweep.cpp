// Prisms, revolutions, pipes, lofts, sweeps, helices and threads. Each builds a new shape and
// leaves the held one as it is.

#include "GeometryShape.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include <BRepAdaptor_Curve.hxx>
#include <BRepBndLib.hxx>
#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakeWire.hxx>
#include <BRepCheck_Analyzer.hxx>
#include <BRepExtrema_DistShapeShape.hxx>
#include <BRepGProp.hxx>
#include <BRepLib.hxx>
#include <BRepOffsetAPI_MakePipe.hxx>
#include <BRepOffsetAPI_MakePipeShell.hxx>
#include <BRepOffsetAPI_ThruSections.hxx>
#include <BRepPrimAPI_MakePrism.hxx>
#include <BRepPrimAPI_MakeRevol.hxx>
#include <BRep_Tool.hxx>
#include <Bnd_Box.hxx>
#include <GCE2d_MakeSegment.hxx>
#include <GProp_GProps.hxx>
#include <GeomFill_Pipe.hxx>
#include <Geom2d_Ellipse.hxx>
#include <Geom2d_Line.hxx>
#include <Geom2d_TrimmedCurve.hxx>
#include <Geom_ConicalSurface.hxx>
#include <Geom_CylindricalSurface.hxx>
#include <Geom_TrimmedCurve.hxx>
#include <Precision.hxx>
#include <Standard_Failure.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <gp_Ax2d.hxx>
#include <gp_Ax3.hxx>
#include <gp_Lin.hxx>

#include "Console.h"

namespace Geom {

namespace {

constexpr double kTolerance = 1e-7;

void refuse(bool condition, const char* text) {
  if (condition) throw Standard_Failure(text);
}

/// As refuse, with the values written into the text by the printf format.
template <class... Values>
void refuse(bool condition, const char* format, Values... values) {
  if (!condition) return;
  char text[240];
  std::snprintf(text, sizeof text, format, values...);
  throw Standard_Failure(text);
}

/// The loft section made of one list entry; false when the entry is of no kind a loft takes.
bool addSection(BRepOffsetAPI_ThruSections& loft, const TopoDS_Shape& entry) {
  switch (entry.ShapeType()) {
    case TopAbs_VERTEX: loft.AddVertex(TopoDS::Vertex(entry)); return true;
    case TopAbs_EDGE: loft.AddWire(BRepBuilderAPI_MakeWire(TopoDS::Edge(entry)).Wire()); return true;
    case TopAbs_WIRE: loft.AddWire(TopoDS::Wire(entry)); return true;
    default: return false;
  }
}

/// The transformed 3-D curve of an edge, trimmed to the edge (the sweep cannot take the
/// infinite line under a straight edge).
Handle(Geom_Curve) edgeCurve(const TopoDS_Edge& edge) {
  const BRepAdaptor_Curve adaptor(edge);
  const double first = adaptor.FirstParameter();
  const double last = adaptor.LastParameter();
  const Handle(Geom_Geometry) placed = adaptor.Curve().Curve()->Transformed(edge.Location().Transformation());
  const Handle(Geom_Curve) curve = Handle(Geom_Curve)::DownCast(placed);
  refuse(curve.IsNull(), "-=*Error: invalid curve");
  return new Geom_TrimmedCurve(curve, first, last);
}

/// The surface of a helix: a cylinder when the cone angle is below 1e-7 (degrees), a cone
/// otherwise; `angle` returns the semi-angle in radians.
Handle(Geom_Surface) helixSurface(double radius, double& angle) {
  const gp_Ax2 axis(gp::Origin(), gp::DZ());
  if (angle < kTolerance) {
    refuse(radius < kTolerance, "-=*Error: too small helix radius");
    angle = 0.0;
    return new Geom_CylindricalSurface(gp_Ax3(axis), radius);
  }
  angle = angle * M_PI / 180.0;
  refuse(angle < kTolerance, "-=*Error: too small helix angle");
  // The kernel makes no cone of a right angle or more, nor one of a negative radius, and says
  // so with an empty message. A radius of 0 starts the helix at the tip.
  refuse(angle >= M_PI / 2.0, "-=*Error: too large helix angle");
  refuse(radius < 0.0, "-=*Error: too small helix radius");
  return new Geom_ConicalSurface(gp_Ax3(axis), angle, radius);
}

/// Refuses a value of no number or an infinite one, naming it: the checks of too small values
/// let NaN through, and the kernel fails on it later with texts that name none of the values
/// (or builds NaN points).
void refuseNonFinite(double value, const char* what, const char* name) {
  refuse(!std::isfinite(value), "-=*Error: %s %s is not a finite number", what, name);
}

void checkHelix(double pitch, double height, double radius, double angle) {
  refuseNonFinite(pitch, "helix", "pitch");
  refuseNonFinite(height, "helix", "height");
  refuseNonFinite(radius, "helix", "radius");
  refuseNonFinite(angle, "helix", "angle");
  refuse(pitch < kTolerance, "-=*Error: too small helix pitch");
  refuse(height < kTolerance, "-=*Error: too small helix height");
}

/// The tolerance the 3-D curves of a helix are built to: the kernel's default of 1e-5 for a
/// helix whose pitch and radius are 1 or more, a hundred-thousandth of the smaller of them
/// below that, but not below the kernel's own tolerance. At a fixed 1e-5 a spring of radius
/// 0.01 and pitch 0.001 (in metres) strayed 4.7e-6 off its cylinder, and one of radius 0.001
/// and pitch 1e-4 came out 5e-4 too long, where the same springs in millimetres were exact.
double helixTolerance(double pitch, double radius) {
  const double size = radius > 0.0 ? std::min(pitch, radius) : pitch;
  return std::clamp(1.0e-5 * size, Precision::Confusion(), 1.0e-5);
}

/// Refuses a sweep whose solids are thinner than the tolerance (volume over half the area): a
/// profile of no area, or one swept within its own plane, makes a solid of volume 0 that the
/// kernel calls done. A sweep of edges or wires makes no solid and passes. The text `noArea`
/// is for a profile of faces of no area; without a profile every flat solid gets `flat`.
void refuseFlat(const TopoDS_Shape& swept, const TopoDS_Shape& profile, const char* noArea, const char* flat) {
  for (TopExp_Explorer it(swept, TopAbs_SOLID); it.More(); it.Next()) {
    GProp_GProps volume, area;
    BRepGProp::VolumeProperties(it.Current(), volume);
    BRepGProp::SurfaceProperties(it.Current(), area);
    if (volume.Mass() > kTolerance * area.Mass() / 2.0) continue;
    if (!profile.IsNull()) {
      GProp_GProps faces;
      BRepGProp::SurfaceProperties(profile, faces);
      refuse(faces.Mass() <= kTolerance * kTolerance, noArea);
    }
    refuse(true, flat);
  }
}

/// How far apart per radian the two ends of a revolution of the profile come closest: the
/// profile's distance from the axis where it keeps off it, else the distance of its farthest
/// point (a profile on the axis shares that edge between its ends). A curved edge may reach
/// farthest between its vertices, which may all lie on the axis (a half disc on its diameter):
/// its points are sampled along it.
double revolutionReach(const TopoDS_Shape& profile, const gp_Ax1& axis) {
  const gp_Lin line(axis);
  double farthest = 0.0;
  for (TopExp_Explorer it(profile, TopAbs_VERTEX); it.More(); it.Next())
    farthest = std::max(farthest, line.Distance(BRep_Tool::Pnt(TopoDS::Vertex(it.Current()))));
  for (TopExp_Explorer it(profile, TopAbs_EDGE); it.More(); it.Next()) {
    const TopoDS_Edge& edge = TopoDS::Edge(it.Current());
    if (BRep_Tool::Degenerated(edge)) continue;
    const BRepAdaptor_Curve curve(edge);
    const double first = curve.FirstParameter(), last = curve.LastParameter();
    if (!std::isfinite(first) || !std::isfinite(last)) continue;
    constexpr int kSamples = 64;
    for (int i = 1; i < kSamples; ++i)
      farthest = std::max(farthest, line.Distance(curve.Value(first + (last - first) * i / kSamples)));
  }
  Bnd_Box box;
  BRepBndLib::Add(profile, box);
  if (box.IsVoid()) return farthest;
  double x0, y0, z0, x1, y1, z1;
  box.Get(x0, y0, z0, x1, y1, z1);
  // The axis as an edge along the whole profile, a little beyond it at both ends.
  double from = 0.0, to = 0.0;
  for (const double x : {x0, x1})
    for (const double y : {y0, y1})
      for (const double z : {z0, z1}) {
        const double along = gp_Vec(axis.Location(), gp_Pnt(x, y, z)).Dot(gp_Vec(axis.Direction()));
        from = std::min(from, along);
        to = std::max(to, along);
      }
  const double margin = 1.0 + (to - from);
  BRepExtrema_DistShapeShape distance(profile, BRepBuilderAPI_MakeEdge(line, from - margin, to + margin).Edge());
  if (distance.IsDone() && distance.Value() > Precision::Confusion()) return distance.Value();
  return farthest;
}

/// An edge on the surface along the straight 2-D segment between two (u, v) points.
TopoDS_Edge edgeOnSurface(const gp_Pnt2d& from, const gp_Pnt2d& to, const Handle(Geom_Surface)& surface) {
  const Handle(Geom2d_TrimmedCurve) segment = GCE2d_MakeSegment(from, to).Value();
  return BRepBuilderAPI_MakeEdge(segment, surface).Edge();
}

}  // namespace

const char* BRepBuilderAPI_FaceErrorText(BRepBuilderAPI_FaceError error) {
  switch (error) {
    case BRepBuilderAPI_FaceDone: return "Construction succeeded";
    case BRepBuilderAPI_NoFace: return "No face found";
    case BRepBuilderAPI_NotPlanar: return "Not planar face";
    case BRepBuilderAPI_CurveProjectionFailed: return "Failed curve projection";
    case BRepBuilderAPI_ParametersOutOfRange: return "Out of range parameter";
    default: return "Unknown error";
  }
}

TopoDS_Shape GeometryShape::create_prism(const gp_Vec& direction) const {
  refuse(_Shape.IsNull(), "-=*Error: empty shape");
  // The kernel fails on a shorter one with "BRepSweep_Translation::Constructor".
  refuse(direction.Magnitude() < kTolerance, "-=*Error: too small prism length");
  const TopoDS_Shape prism = BRepPrimAPI_MakePrism(_Shape, direction, false, true).Shape();
  refuseFlat(prism, _Shape, "-=*Error: prism profile of no area",
             "-=*Error: prism direction in the plane of the profile");
  return prism;
}

TopoDS_Shape GeometryShape::revolve(const gp_Ax1& axis, double angle, bool solid) const {
  refuse(_Shape.IsNull(), "-=*Error: empty shape");
  // The kernel sweeps what an angle has over a whole turn (3 pi gave the half ring, a turn and
  // a billionth a solid of no volume) and builds a flat solid of no angle: the sweep is up to
  // one turn either way, and within the tolerance of a turn it is that turn.
  const double turn = 2.0 * M_PI;
  refuse(std::fabs(angle) > turn + kTolerance, "-=*Error: revolution angle above one turn");
  refuse(std::fabs(angle) < kTolerance, "-=*Error: too small revolution angle");
  if (std::fabs(angle) > turn - kTolerance) angle = std::copysign(turn, angle);
  TopoDS_Shape profile = _Shape;
  if (solid && BRep_Tool::IsClosed(profile) &&
      (profile.ShapeType() == TopAbs_EDGE || profile.ShapeType() == TopAbs_WIRE)) {
    TopoDS_Wire wire;
    bool made = true;
    if (profile.ShapeType() == TopAbs_EDGE) {
      BRepBuilderAPI_MakeWire maker(TopoDS::Edge(profile));
      made = maker.IsDone();
      if (made) wire = maker.Wire();
    } else {
      wire = TopoDS::Wire(profile);
    }
    if (made) {
      BRepBuilderAPI_MakeFace face(wire, false);
      made = face.IsDone();
      if (made) profile = face.Face();
    }
    if (!made) Viraz::MsgConsoleSingleton::Instance().Message("-=*Error: cannot generate solid from wire or edge.\n");
  }
  // Nor may its ends come closer than twice the kernel's tolerance, where their edges lie on
  // one another: a profile 1 from the axis turned by a turn less 1.5e-7 is the whole ring.
  const double missing = turn - std::fabs(angle);
  if (missing > 0.0 && missing * revolutionReach(profile, axis) <= 2.0 * Precision::Confusion())
    angle = std::copysign(turn, angle);
  // The kernel builds nothing of a profile whose sweep would cut through itself, one that
  // crosses the axis, and says only "BRep_API: command not done".
  BRepPrimAPI_MakeRevol revolution(profile, axis, angle, false);
  refuse(!revolution.IsDone(), "-=*Error: the revolution profile crosses the axis: its sweep would cut through itself");
  const TopoDS_Shape revolved = revolution.Shape();
  refuseFlat(revolved, profile, "-=*Error: revolution profile of no area",
             "-=*Error: revolution about the normal of the profile's plane");
  return revolved;
}

TopoDS_Shape GeometryShape::create_pipe(const TopoDS_Shape& profile) const {
  refuse(_Shape.IsNull(), "-=*Error: empty spine");
  refuse(_Shape.ShapeType() != TopAbs_WIRE, "-=*Error: not a wire shape");
  refuse(profile.IsNull(), "-=*Error: empty profile");
  const TopoDS_Shape pipe = BRepOffsetAPI_MakePipe(TopoDS::Wire(_Shape), profile).Shape();
  refuseFlat(pipe, profile, "-=*Error: pipe profile of no area", "-=*Error: pipe spine in the plane of the profile");
  // At a corner of the spine the kernel's pipe cuts through itself and calls that done: a
  // unit square along an L of legs 4 and 3 made a solid of volume 4 for 7 that its own checker
  // refuses.
  refuse(!BRepCheck_Analyzer(pipe, true).IsValid(),
         "-=*Error: the pipe is not a valid shape (along a spine with corners a pipe shell with the transition 1, "
         "right corner, or 2, round corner, builds one)");
  return pipe;
}

TopoDS_Shape GeometryShape::create_pipe_shell(const NCollection_List<TopoDS_Shape>& profiles, bool makeSolid,
                                              bool isFrenet, int transition) const {
  refuse(_Shape.IsNull(), "-=*Error: empty spine");
  refuse(_Shape.ShapeType() != TopAbs_WIRE, "-=*Error: not a wire shape");
  BRepOffsetAPI_MakePipeShell pipe(TopoDS::Wire(_Shape));
  pipe.SetMode(isFrenet);
  pipe.SetTransitionMode(transition == 1   ? BRepBuilderAPI_RightCorner
                         : transition == 2 ? BRepBuilderAPI_RoundCorner
                                           : BRepBuilderAPI_Transformed);
  for (NCollection_List<TopoDS_Shape>::Iterator it(profiles); it.More(); it.Next()) pipe.Add(it.Value(), false, false);
  refuse(!pipe.IsReady(), "-=*Error: not ready to build shape");
  pipe.Build(Message_ProgressRange());
  // The maker answers false, and keeps its shell, when the profiles close no volume.
  if (makeSolid) refuse(!pipe.MakeSolid(), "-=*Error: cannot make a solid of the pipe shell");
  refuseFlat(pipe.Shape(), TopoDS_Shape(), nullptr, "-=*Error: pipe shell of no volume");
  // Transformed along a spine with a corner, the profile's pieces on the two sides of it cut
  // through one another, and the kernel calls that done: a unit square along an L of legs 4
  // and 3 made a solid of volume 3.2 for 7 that its own checker refuses.
  const bool corners = transition == 1 || transition == 2;
  refuse(!BRepCheck_Analyzer(pipe.Shape(), true).IsValid(),
         corners ? "-=*Error: the pipe shell is not a valid shape"
                 : "-=*Error: the pipe shell is not a valid shape (at a corner of the spine take the transition 1, "
                   "right corner, or 2, round corner)");
  return pipe.Shape();
}

TopoDS_Shape GeometryShape::create_loft(const NCollection_List<TopoDS_Shape>& sections, bool solid, bool ruled,
                                        bool closed) const {
  BRepOffsetAPI_ThruSections loft(solid, ruled, 1e-6);
  int added = 0;
  for (NCollection_List<TopoDS_Shape>::Iterator it(sections); it.More(); it.Next()) {
    if (it.Value().IsNull()) continue;
    if (addSection(loft, it.Value())) ++added;
  }
  refuse(added < 2, "-=*Error: no enough vertices, edges or wires to create loft face");
  if (closed) {
    // A closed loft repeats its first section; the ends are read as they are (a null end
    // cannot close anything).
    const TopoDS_Shape& firstEntry = sections.First();
    const TopoDS_Shape& lastEntry = sections.Last();
    refuse(firstEntry.IsNull() || lastEntry.IsNull(), "-=*Error: cannot close loft with an empty section");
    if (lastEntry.ShapeType() == TopAbs_VERTEX)
      Viraz::MsgConsoleSingleton::Instance().Message("-=*Error: cannot close loft with Vertex. command ignored.\n");
    else
      addSection(loft, firstEntry);
  }
  loft.CheckCompatibility(true);
  loft.Build(Message_ProgressRange());
  refuse(!loft.IsDone(), "-=*Error: cannot create loft face");
  refuseFlat(loft.Shape(), TopoDS_Shape(), nullptr, "-=*Error: loft of no volume");
  return loft.Shape();
}

TopoDS_Shape GeometryShape::create_sweep(const TopoDS_Shape& profile, double tolerance, int fillMode) const {
  refuse(_Shape.IsNull(), "-=*Error: empty spine");
  refuse(_Shape.ShapeType() != TopAbs_EDGE, "-=*Error: note an edge shape");
  refuse(profile.IsNull(), "-=*Error: empty profile sweep");
  refuse(profile.ShapeType() != TopAbs_EDGE, "-=*Error: not an edge shape");
  const Handle(Geom_Curve) path = edgeCurve(TopoDS::Edge(_Shape));
  const Handle(Geom_Curve) section = edgeCurve(TopoDS::Edge(profile));
  GeomFill_Pipe pipe(path, section, static_cast<GeomFill_Trihedron>(fillMode));
  pipe.GenerateParticularCase(true);
  pipe.Perform(tolerance, false, GeomAbs_C1, 25, 1000);
  // The face is the pipe's surface over its own bounds, which span the path and the profile:
  // its parameters are not theirs. Along a line or a circle it runs round the profile in U and
  // along the path in V, its V shifted on a circle; taken over the curves' parameters, a
  // circle swept 4 along a line was a tube 2 pi long round 4 radians of it.
  const TopoDS_Face face = BRepBuilderAPI_MakeFace(pipe.Surface(), kTolerance).Face();
  // A profile along the path sweeps a face of area 0 that the kernel calls valid: the face is
  // to be wider than the tolerance (area over half its boundary's length).
  GProp_GProps area, boundary;
  BRepGProp::SurfaceProperties(face, area);
  BRepGProp::LinearProperties(face, boundary);
  refuse(area.Mass() <= kTolerance * boundary.Mass() / 2.0,
         "-=*Error: sweep of no area: the profile runs along the path");
  return face;
}

TopoDS_Shape GeometryShape::create_helix(double pitch, double height, double radius, double angle, bool leftHanded,
                                         bool newStyle) const {
  checkHelix(pitch, height, radius, angle);
  const Handle(Geom_Surface) surface = helixSurface(radius, angle);
  const double sign = leftHanded ? -1.0 : 1.0;
  const double turns = height / pitch;
  gp_Pnt2d end(sign * 2.0 * M_PI * turns, height);
  if (angle > 0.0 && newStyle) end.SetY(height / std::cos(angle));
  TopoDS_Wire wire = BRepBuilderAPI_MakeWire(edgeOnSurface(gp_Pnt2d(0.0, 0.0), end, surface)).Wire();
  // The 3-D curve of the one edge takes a few pieces a turn: with the kernel's default number
  // of pieces the curve of 50 turns strayed up to the radius off the surface, at a tolerance
  // of 1e-5.
  const int pieces = std::max(30, 8 * static_cast<int>(std::ceil(turns)));
  BRepLib::BuildCurves3d(wire, helixTolerance(pitch, radius), GeomAbs_C1, 14, pieces);
  return wire;
}

TopoDS_Shape GeometryShape::create_long_helix(double pitch, double height, double radius, double angle,
                                              bool leftHanded) const {
  checkHelix(pitch, height, radius, angle);
  const Handle(Geom_Surface) surface = helixSurface(radius, angle);
  const bool cone = angle > 0.0;
  const double sign = leftHanded ? -1.0 : 1.0;
  const double turns = height / pitch;
  const int whole = static_cast<int>(std::floor(turns));
  const double rest = turns - whole;
  const auto pointAt = [&](double t) {
    return gp_Pnt2d(sign * 2.0 * M_PI * t, cone ? t * pitch / std::cos(angle) : t * pitch);
  };
  BRepBuilderAPI_MakeWire maker;
  gp_Pnt2d previous(0.0, 0.0);
  for (int i = 1; i <= whole; ++i) {
    const gp_Pnt2d next = pointAt(i);
    maker.Add(edgeOnSurface(previous, next, surface));
    previous = next;
  }
  if (rest > kTolerance) maker.Add(edgeOnSurface(previous, pointAt(turns), surface));
  TopoDS_Wire wire = maker.Wire();
  BRepLib::BuildCurves3d(wire, helixTolerance(pitch, radius), GeomAbs_C1, 14, 30);
  return wire;
}

TopoDS_Shape GeometryShape::create_thread(double pitch, double depth, double height, double radius) const {
  refuseNonFinite(pitch, "thread", "pitch");
  refuseNonFinite(depth, "thread", "depth");
  refuseNonFinite(height, "thread", "height");
  refuseNonFinite(radius, "thread", "radius");
  refuse(pitch < kTolerance, "-=*Error: too small thread pitch");
  refuse(depth < kTolerance, "-=*Error: too small thread depth");
  refuse(height < kTolerance, "-=*Error: too small thread height");
  refuse(radius < kTolerance, "-=*Error: too small thread radius");
  // The profile is half an ellipse in the (angle, height) plane of the cylinders, 2 pi long
  // along a slope that rises height / 4 a turn, `pitch` wide across it on the inner cylinder
  // and a quarter of that on the outer one. One turn on, the slope lies pi height / (2 slope)
  // further across (slope = |(2 pi, height / 4)|): a wider profile overlaps its next turn.
  // Across the slope the profile also runs round the axis, so the outer profile's point lies
  // by up to `twist` round from the inner one's, and the straight side between them dips
  // under the inner cylinder, through the thread's own inner face, where (radius + depth)
  // cos(twist) is below the radius. The kernel builds both as a solid that cuts through
  // itself (of negative volume where the thread stands steep) and calls it done.
  const double slope = std::hypot(2.0 * M_PI, height / 4.0);
  const double turnApart = M_PI * height / (2.0 * slope);
  refuse(pitch >= turnApart,
         "-=*Error: too large thread pitch %g for height %g: the turns overlap (the pitch must stay below %g)",
         pitch, height, turnApart);
  const double twist = 0.75 * pitch * (height / 4.0) / slope;
  refuse(twist >= M_PI / 2.0,
         "-=*Error: too large thread pitch %g for height %g: the sides cut through the thread at any depth", pitch,
         height);
  refuse((radius + depth) * std::cos(twist) <= radius,
         "-=*Error: too small thread depth %g for pitch %g, height %g and radius %g: the sides cut through the "
         "thread (the depth must exceed %g)",
         depth, pitch, height, radius, radius / std::cos(twist) - radius);
  const gp_Ax3 axis(gp::Origin(), gp::DZ());
  const Handle(Geom_CylindricalSurface) inner = new Geom_CylindricalSurface(axis, radius);
  const Handle(Geom_CylindricalSurface) outer = new Geom_CylindricalSurface(axis, radius + depth);

  const gp_Ax2d frame(gp_Pnt2d(2.0 * M_PI, height / 2.0), gp_Dir2d(2.0 * M_PI, height / 4.0));
  const Handle(Geom2d_Ellipse) innerEllipse = new Geom2d_Ellipse(frame, 2.0 * M_PI, pitch, true);
  const Handle(Geom2d_Ellipse) outerEllipse = new Geom2d_Ellipse(frame, 2.0 * M_PI, pitch / 4.0, true);
  const Handle(Geom2d_TrimmedCurve) innerArc = new Geom2d_TrimmedCurve(innerEllipse, 0.0, M_PI, true, true);
  const Handle(Geom2d_TrimmedCurve) outerArc = new Geom2d_TrimmedCurve(outerEllipse, 0.0, M_PI, true, true);
  const Handle(Geom2d_TrimmedCurve) segment =
      GCE2d_MakeSegment(innerEllipse->Value(0.0), innerEllipse->Value(M_PI)).Value();

  TopoDS_Wire innerWire = BRepBuilderAPI_MakeWire(BRepBuilderAPI_MakeEdge(innerArc, inner).Edge(),
                                                  BRepBuilderAPI_MakeEdge(segment, inner).Edge())
                              .Wire();
  TopoDS_Wire outerWire = BRepBuilderAPI_MakeWire(BRepBuilderAPI_MakeEdge(outerArc, outer).Edge(),
                                                  BRepBuilderAPI_MakeEdge(segment, outer).Edge())
                              .Wire();
  BRepLib::BuildCurves3d(innerWire);
  BRepLib::BuildCurves3d(outerWire);

  BRepOffsetAPI_ThruSections loft(true, false, 1e-6);
  loft.AddWire(innerWire);
  loft.AddWire(outerWire);
  loft.CheckCompatibility(false);
  return loft.Shape();
}

}  // namespace Geom
