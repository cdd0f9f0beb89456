/*
 * Gives the common behaviour of points, curves and surfaces: turning them into shapes, evaluating
 * them at parameters and projecting points onto them. These methods reach the concrete geometry
 * through handle() and cast it to Geom_Curve or Geom_Surface, so one implementation serves every
 * derived class. Evaluation first calls requireGeometry and raises on an empty object, while the
 * projections answer false instead. The second half is plain 2D geometry for fillets in the XY
 * plane: a line intersection on which the radius suggestion and the search for the centre are
 * built.
 */
#include "GeometryObject.h"

#include <cmath>
#include <iostream>

#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakeVertex.hxx>
#include <GeomAPI_ProjectPointOnCurve.hxx>
#include <GeomLProp_CLProps.hxx>
#include <GeomLProp_SLProps.hxx>
#include <Geom_Curve.hxx>
#include <Geom_Surface.hxx>
#include <Geom_TrimmedCurve.hxx>
#include <Standard_NullObject.hxx>

#include "Console.h"
#include "ExceptionHandler.h"
#include "Geom/GeomLine.h"

KV_TYPESYSTEM_SOURCE_ABSTRACT(Geom::GeometryObject, Viraz::DataPersistence)
KV_TYPESYSTEM_SOURCE(Geom::GeomPoint, Geom::GeometryObject)
KV_TYPESYSTEM_SOURCE_ABSTRACT(Geom::GeomCurve, Geom::GeometryObject)
KV_TYPESYSTEM_SOURCE_ABSTRACT(Geom::GeomSurface, Geom::GeometryObject)

namespace Geom {

using Vector3d = Viraz::Vector3<double>;

namespace {

// Serves as the length tolerance for evaluation and faces, and also as the smallest curvature that
// normal accepts. Curves with a radius above about 1e7 therefore count as straight there.
constexpr double kTolerance = 1e-7;

Vector3d toVector(const gp_Pnt& p) { return Vector3d(p.X(), p.Y(), p.Z()); }
Vector3d toVector(const gp_Vec& v) { return Vector3d(v.X(), v.Y(), v.Z()); }

// The cast gives a null handle both for an empty object and for geometry that is no curve, so
// callers test for null or call requireGeometry first.
Handle(Geom_Curve) curveOf(const GeometryObject& object) { return Handle(Geom_Curve)::DownCast(object.handle()); }
Handle(Geom_Surface) surfaceOf(const GeometryObject& object) {
  return Handle(Geom_Surface)::DownCast(object.handle());
}

Vector3d normalised(Vector3d v) { return v.Normalize(); }

/// The foot of `ref` on the line through `base` along `dir`.
Vector3d footOn(const Vector3d& ref, const Vector3d& base, const Vector3d& dir) {
  // line_projection yields the step from the point to the line. For ref (3, 4, 0), base (0, 0, 0)
  // and dir (1, 0, 0) that is (0, -4, 0), and the foot is (3, 0, 0). The direction need not have
  // unit length, as findFilletCenter passes whole segment vectors.
  Vector3d offset = ref - base;
  return ref + offset.line_projection(offset, dir);
}

}  // namespace

// The name in `what` becomes part of the message: "point" gives "-=*Error: the point is not a
// finite number."
void requireFinite(double value, const char* what) {
  if (!std::isfinite(value))
    throw Viraz::ExceptionHandler(std::string("-=*Error: the ") + what + " is not a finite number.");
}

// ---------------------------------------------------------------------------------------------
// The base

GeometryObject::GeometryObject() = default;
GeometryObject::~GeometryObject() = default;
std::uint32_t GeometryObject::get_memory_usage() const { return 1; }
// The base stores and reads nothing, so a derived class that does not override these four methods
// leaves no data of its own.
void GeometryObject::save(Hdf5FileWriter&, const std::string&) {}
void GeometryObject::resume(Hdf5FileReader&, const std::string&) {}
void GeometryObject::save_jsonDB(Json::Value&) {}
void GeometryObject::load_jsonDB(Json::Value&) {}

// Classes such as the trimmed and offset ones can exist without geometry. This turns their use
// into a Standard_NullObject that callers can catch, in place of a call through a null handle.
void GeometryObject::requireGeometry() const {
  if (handle().IsNull()) throw Standard_NullObject("-=*Error: no geometry");
}

// ---------------------------------------------------------------------------------------------
// Point

GeomPoint::GeomPoint() : GeomHolder(new Geom_CartesianPoint(0.0, 0.0, 0.0), true) {}
GeomPoint::GeomPoint(const Vector3d& p) : GeomHolder(new Geom_CartesianPoint(p.x, p.y, p.z), true) {}
GeomPoint::GeomPoint(const Handle(Geom_CartesianPoint)& point) : GeomHolder(point) {}
GeomPoint::~GeomPoint() = default;

TopoDS_Shape GeomPoint::toShape() const { return BRepBuilderAPI_MakeVertex(geometry->Pnt()).Shape(); }
GeometryObject* GeomPoint::duplicate() const { return duplicateOf(*this); }
Vector3d GeomPoint::getPoint() const { return toVector(geometry->Pnt()); }
void GeomPoint::setPoint(const Vector3d& p) {
  // Open CASCADE takes a coordinate of no number as it comes: the vertex would stand nowhere.
  for (double v : {p.x, p.y, p.z}) requireFinite(v, "point");
  geometry->SetCoord(p.x, p.y, p.z);
}

// ---------------------------------------------------------------------------------------------
// Curves

GeomCurve::GeomCurve() = default;
GeomCurve::~GeomCurve() = default;

// The edge covers the curve's whole parameter range, so a trimmed curve gives a bounded edge and a
// plain line an infinite one. Shape() raises if the edge could not be built.
TopoDS_Shape GeomCurve::toShape() const {
  requireGeometry();
  const Handle(Geom_Curve) c = curveOf(*this);
  return BRepBuilderAPI_MakeEdge(c, c->FirstParameter(), c->LastParameter()).Shape();
}

// On false, `dir` keeps the value the caller gave it.
bool GeomCurve::tangent(double u, gp_Dir& dir) const {
  requireGeometry();
  GeomLProp_CLProps props(curveOf(*this), u, 1, kTolerance);
  if (!props.IsTangentDefined()) return false;
  props.Tangent(dir);
  return true;
}

bool GeomCurve::normal(double u, gp_Dir& dir) const {
  requireGeometry();
  // The principal normal needs the second derivative, and a curvature that does not vanish.
  GeomLProp_CLProps props(curveOf(*this), u, 2, kTolerance);
  // Curvature is only defined where there is a tangent, so this test has to come first.
  if (!props.IsTangentDefined()) return false;
  // A straight line has curvature 0 and no principal normal; a circle of radius 5 has curvature
  // 0.2 and passes.
  if (std::fabs(props.Curvature()) < kTolerance) return false;
  props.Normal(dir);
  return true;
}

// The third argument of CLProps is the highest derivative to be computed: 0 for the point alone, 1
// and 2 in the derivative methods below.
Vector3d GeomCurve::pointAtParameter(double u) const {
  requireGeometry();
  GeomLProp_CLProps props(curveOf(*this), u, 0, kTolerance);
  return toVector(props.Value());
}

Vector3d GeomCurve::firstDerivativeAtParameter(double u) const {
  requireGeometry();
  GeomLProp_CLProps props(curveOf(*this), u, 1, kTolerance);
  return toVector(props.D1());
}

Vector3d GeomCurve::secondDerivativeAtParameter(double u) const {
  requireGeometry();
  GeomLProp_CLProps props(curveOf(*this), u, 2, kTolerance);
  return toVector(props.D2());
}

// Only perpendicular feet within the curve's range count. For the segment from (0, 0, 0) to (0, 0,
// 1), the point (0, 0, 5) has none: LowerDistanceParameter raises, the message is logged, and the
// result is false with `u` untouched.
bool GeomCurve::closestParameter(const Vector3d& point, double& u) const {
  const Handle(Geom_Curve) c = curveOf(*this);
  if (c.IsNull()) return false;
  try {
    GeomAPI_ProjectPointOnCurve projection(gp_Pnt(point.x, point.y, point.z), c);
    u = projection.LowerDistanceParameter();
    return true;
  } catch (const Standard_Failure& failure) {
    Viraz::MsgConsoleSingleton::Instance().Error("Error: %s.\n", failure.GetMessageString());
    return false;
  }
}

// For a trimmed curve the projection goes to the untrimmed basis, so `u` may lie outside the trim.
// The point (0, 0, 5) that closestParameter refuses on the unit segment gives u = 5 here. Other
// curves, and an empty object, are passed on to closestParameter.
bool GeomCurve::closestParameterToBasicCurve(const Vector3d& point, double& u) const {
  const Handle(Geom_Curve) c = curveOf(*this);
  if (c.IsNull() || !c->IsKind(STANDARD_TYPE(Geom_TrimmedCurve))) return closestParameter(point, u);
  const Handle(Geom_Curve) basis = Handle(Geom_TrimmedCurve)::DownCast(c)->BasisCurve();
  if (basis.IsNull()) return false;
  try {
    GeomAPI_ProjectPointOnCurve projection(gp_Pnt(point.x, point.y, point.z), basis);
    u = projection.LowerDistanceParameter();
    return true;
  } catch (const Standard_Failure& failure) {
    std::cout << failure.GetMessageString() << std::endl;
    return false;
  }
}

// ---------------------------------------------------------------------------------------------
// Surfaces

GeomSurface::GeomSurface() = default;
GeomSurface::~GeomSurface() = default;

TopoDS_Shape GeomSurface::toShape() const {
  requireGeometry();
  const Handle(Geom_Surface) s = surfaceOf(*this);
  double u1, u2, v1, v2;
  s->Bounds(u1, u2, v1, v2);
  // The face spans the natural bounds of the surface. The tolerance lets Open CASCADE recognise
  // boundary edges that shrink to a point, as at the poles of a sphere.
  return BRepBuilderAPI_MakeFace(s, u1, u2, v1, v2, kTolerance).Shape();
}

// False marks a point where the u direction vanishes, such as the pole of a sphere, where the
// whole u line is one point. `dir` is then left alone.
bool GeomSurface::tangentU(double u, double v, gp_Dir& dir) const {
  requireGeometry();
  GeomLProp_SLProps props(surfaceOf(*this), u, v, 1, kTolerance);
  if (!props.IsTangentUDefined()) return false;
  props.TangentU(dir);
  return true;
}

bool GeomSurface::tangentV(double u, double v, gp_Dir& dir) const {
  requireGeometry();
  GeomLProp_SLProps props(surfaceOf(*this), u, v, 1, kTolerance);
  if (!props.IsTangentVDefined()) return false;
  props.TangentV(dir);
  return true;
}

// ---------------------------------------------------------------------------------------------
// Line segments in the XY plane

bool find2DLinesIntersection(const Vector3d& p1, const Vector3d& d1, const Vector3d& p2, const Vector3d& d2,
                             Vector3d& result) {
  // Cramer's rule on the two line equations, ignoring z. With p1 (0, 2), d1 (1, 0), p2 (3, 0) and
  // d2 (0, 1), det is 1, h is -2 and g is 3, which gives the point (3, 2). A det near zero means
  // parallel lines, and `result` is then not written.
  const double det = d1.x * d2.y - d1.y * d2.x;
  if (std::fabs(det) < 1e-10) return false;
  const double h = p1.x * d1.y - p1.y * d1.x;
  const double g = p2.x * d2.y - p2.y * d2.x;
  result.Set((d1.x * g - d2.x * h) / det, (d1.y * g - d2.y * h) / det, 0.0);
  return true;
}

// The segments stand for infinite lines, so the point may lie beyond their ends: (0, 0)-(1, 0) and
// (3, 1)-(3, 2) meet at (3, 0).
bool find2DLinesIntersection(const GeomLineSegment* s1, const GeomLineSegment* s2, Vector3d& result) {
  const Vector3d a1 = s1->getStartPoint();
  const Vector3d a2 = s2->getStartPoint();
  return find2DLinesIntersection(a1, s1->getEndPoint() - a1, a2, s2->getEndPoint() - a2, result);
}

double suggestFilletRadius(const GeomLineSegment* s1, const GeomLineSegment* s2, const Vector3d& ref1,
                           const Vector3d& ref2) {
  // A result of -1 means that no radius could be found. Otherwise it is the smaller of the two
  // radii whose circles touch a line at the foot of its reference point.
  Vector3d corner;
  if (!find2DLinesIntersection(s1, s2, corner)) return -1.0;
  Vector3d d1 = s1->getEndPoint() - s1->getStartPoint();
  Vector3d d2 = s2->getEndPoint() - s2->getStartPoint();
  // Two crossing lines form four sectors. Turning each direction towards its reference point makes
  // the bisector run through the sector that the caller picked.
  if ((ref1 - corner) * d1 < 0.0) d1 = -d1;
  if ((ref2 - corner) * d2 < 0.0) d2 = -d2;
  d1.Normalize();
  d2.Normalize();
  const Vector3d bisector = normalised(d1 + d2);
  const Vector3d f1 = footOn(ref1, corner, d1);
  const Vector3d f2 = footOn(ref2, corner, d2);
  const Vector3d q1(d1.y, -d1.x, 0.0);
  const Vector3d q2(d2.y, -d2.x, 0.0);
  Vector3d c1, c2;
  // The normal at a foot meets the bisector at the centre of the circle touching there. With the
  // corner at (0, 0) and references (2, 0) and (0, 3) on the axes, the centres are (2, 2) and (3,
  // 3), the radii 2 and 3, and the result is 2.
  if (!find2DLinesIntersection(f1, q1, corner, bisector, c1)) return -1.0;
  if (!find2DLinesIntersection(f2, q2, corner, bisector, c2)) return -1.0;
  return std::min((f1 - c1).Length(), (f2 - c2).Length());
}

bool findFilletCenter(const GeomLineSegment* s1, const GeomLineSegment* s2, double radius, const Vector3d& ref1,
                      const Vector3d& ref2, Vector3d& center) {
  const Vector3d a1 = s1->getStartPoint(), b1 = s1->getEndPoint();
  const Vector3d a2 = s2->getStartPoint(), b2 = s2->getEndPoint();
  const Vector3d e1 = normalised(a1 - b1);
  const Vector3d e2 = normalised(a2 - b2);
  // The sign of these normals does not matter yet: they only serve as line directions until they
  // are replaced by ones pointing into the corner.
  Vector3d q1 = normalised(Vector3d(e1.y, -e1.x, 0.0));
  Vector3d q2 = normalised(Vector3d(e2.y, -e2.x, 0.0));
  Vector3d corner;
  if (!find2DLinesIntersection(s1, s2, corner)) return false;
  const Vector3d f1 = footOn(ref1, a1, b1 - a1);
  const Vector3d f2 = footOn(ref2, a2, b2 - a2);
  // Each foot must differ from the corner, or the difference has no direction to normalise.
  const Vector3d bisector = normalised(normalised(f1 - corner) + normalised(f2 - corner));
  Vector3d i1, i2;
  if (!find2DLinesIntersection(f1, q1, corner, bisector, i1)) return false;
  if (!find2DLinesIntersection(f2, q2, corner, bisector, i2)) return false;
  // The step from a foot to the bisector points to the inner side of the corner, which fixes the
  // side to which each line is shifted.
  q1 = normalised(i1 - f1);
  q2 = normalised(i2 - f2);
  const Vector3d t1 = a1 + q1 * radius;
  const Vector3d t2 = a2 + q2 * radius;
  // The centre lies at `radius` from both lines, so it is where the two shifted lines cross. For
  // segments from (0, 0) to (4, 0) and to (0, 4) with radius 1, the lines y = 1 and x = 1 meet at
  // (1, 1).
  return find2DLinesIntersection(t1, e1, t2, e2, center);
}

// With the midpoints as references, the fillet falls into the sector that holds the middle of both
// segments.
bool findFilletCenter(const GeomLineSegment* s1, const GeomLineSegment* s2, double radius, Vector3d& center) {
  const Vector3d mid1 = (s1->getStartPoint() + s1->getEndPoint()) * 0.5;
  const Vector3d mid2 = (s2->getStartPoint() + s2->getEndPoint()) * 0.5;
  return findFilletCenter(s1, s2, radius, mid1, mid2, center);
}

// The texts are string literals, so the caller never frees them. Statuses not listed get the
// general message, so the result is never null.
const char* gce_ErrorStatusText(gce_ErrorType status) {
  switch (status) {
    case gce_Done: return "Construction succeeded";
    case gce_ConfusedPoints: return "Two points are coincident";
    case gce_NegativeRadius: return "Radius value is negative";
    case gce_ColinearPoints: return "Three points are collinear";
    case gce_IntersectionError: return "Intersection cannot be computed";
    case gce_NullAxis: return "Axis3D is undefined";
    case gce_NullAngle: return "Angle value is invalid (usually null)";
    case gce_NullRadius: return "Radius is null";
    case gce_InvertAxis: return "Axis3D value is invalid";
    case gce_BadAngle: return "Angle value is invalid";
    case gce_InvertRadius: return "Radius value is incorrect (usually with respect to another radius)";
    case gce_NullFocusLength: return "Focal distance is null";
    case gce_NullVector: return "Vector is null";
    case gce_BadEquation: return "Coefficients are incorrect (applies to the equation of a geometric object)";
    default: return "Creation of geometry failed";
  }
}

}  // namespace Geom
