/*
 * Builds lines, line segments, offset curves and fillet arcs over Open CASCADE geometry. A segment
 * is a trimmed curve whose basis has to be a Geom_Line: setHandle enforces this, and setPoints
 * relies on it when it rewrites that line in place. The fillet function takes two segments and a
 * centre found beforehand, and works out the angles between which the arc runs. It shares the 2D
 * intersection helper with the code that computes such a centre.
 */
#include "GeomLine.h"

#include <cfloat>
#include <cmath>
#include <memory>

#include <GC_MakeSegment.hxx>

#include "ExceptionHandler.h"
#include "Geom/GeomConic.h"

KV_TYPESYSTEM_SOURCE(Geom::GeomLine, Geom::GeomCurve)
KV_TYPESYSTEM_SOURCE(Geom::GeomLineSegment, Geom::GeomCurve)
KV_TYPESYSTEM_SOURCE(Geom::GeomOffsetCurve, Geom::GeomCurve)

namespace Geom {

using Vector3d = Viraz::Vector3<double>;

namespace {
Vector3d toVector(const gp_Pnt& p) { return Vector3d(p.X(), p.Y(), p.Z()); }
gp_Pnt toPoint(const Vector3d& v) { return gp_Pnt(v.x, v.y, v.z); }
}  // namespace

// ---------------------------------------------------------------------------------------------
// Line

GeomLine::GeomLine() : GeomHolder(new Geom_Line(gp::Origin(), gp::DZ()), true) {}
GeomLine::GeomLine(const Handle(Geom_Line)& line) : GeomHolder(line) {}
GeomLine::GeomLine(const Vector3d& p, const Vector3d& d)
    : GeomHolder(new Geom_Line(toPoint(p), gp_Dir(d.x, d.y, d.z)), true) {}
GeomLine::~GeomLine() = default;
GeometryObject* GeomLine::duplicate() const { return duplicateOf(*this); }

// All six numbers are checked before the first setter runs, so a value that is not finite leaves
// the line as it was.
void GeomLine::setLine(const Vector3d& p, const Vector3d& d) {
  // Open CASCADE takes a position or direction of no number as it comes: the line would be one
  // of NaN points.
  for (double v : {p.x, p.y, p.z, d.x, d.y, d.z})
    if (!std::isfinite(v))
      throw Viraz::ExceptionHandler("-=*Error: the line's position or direction is not a finite number.");
  geometry->SetLocation(toPoint(p));
  // gp_Dir normalises, so a direction of (0, 0, 5) is read back by getDir as (0, 0, 1).
  geometry->SetDirection(gp_Dir(d.x, d.y, d.z));
}

Vector3d GeomLine::getPos() const { return toVector(geometry->Position().Location()); }
Vector3d GeomLine::getDir() const {
  const gp_Dir d = geometry->Position().Direction();
  return Vector3d(d.X(), d.Y(), d.Z());
}

// ---------------------------------------------------------------------------------------------
// Line segment

GeomLineSegment::GeomLineSegment()
    : GeomHolder(new Geom_TrimmedCurve(new Geom_Line(gp::Origin(), gp::DZ()), 0.0, 1.0, true, true), true) {}
GeomLineSegment::~GeomLineSegment() = default;

// The new segment first gets its default line, which is then replaced by a copy of this one. The
// two must not share a basis line, because setPoints edits it in place.
GeometryObject* GeomLineSegment::duplicate() const {
  auto* copy = new GeomLineSegment();
  copy->geometry = copyOf(geometry);
  copy->setGeometryFlag(getGeometryFlag());
  return copy;
}

void GeomLineSegment::setHandle(const Handle(Geom_TrimmedCurve)& curve) {
  // DownCast yields a null handle for any basis that is not a Geom_Line. Without this test the
  // same cast in setPoints would give null and the SetLin call would have no object.
  if (Handle(Geom_Line)::DownCast(curve->BasisCurve()).IsNull())
    throw Standard_Failure("-=*Error: Basis curve is not linable.");
  geometry = copyOf(curve);
}

Vector3d GeomLineSegment::getStartPoint() const { return toVector(geometry->StartPoint()); }
Vector3d GeomLineSegment::getEndPoint() const { return toVector(geometry->EndPoint()); }

void GeomLineSegment::setPoints(const Vector3d& start, const Vector3d& end) {
  // Only a distance of practically zero is caught here. The test comes before any change, so the
  // old segment survives a refusal.
  if ((end - start).Length() < DBL_MIN) throw Viraz::ExceptionHandler("-=*Error: equal points.");
  try {
    GC_MakeSegment made(toPoint(start), toPoint(end));
    if (!made.IsDone()) throw Viraz::ExceptionHandler(gce_ErrorStatusText(made.Status()));
    const Handle(Geom_TrimmedCurve)& segment = made.Value();
    const Handle(Geom_Line) line = Handle(Geom_Line)::DownCast(geometry->BasisCurve());
    // The held objects are kept and only their values change, so a handle to this trimmed curve
    // follows the move. The line's parameter measures length from the start point: (0, 0, 0) to
    // (3, 4, 0) gives the direction (0.6, 0.8, 0) and the trim 0 to 5.
    line->SetLin(Handle(Geom_Line)::DownCast(segment->BasisCurve())->Lin());
    geometry->SetTrim(segment->FirstParameter(), segment->LastParameter(), true, true);
  } catch (const Standard_Failure& failure) {
    throw Viraz::ExceptionHandler(failure.GetMessageString());
  }
}

// ---------------------------------------------------------------------------------------------
// Offset curve

GeomOffsetCurve::GeomOffsetCurve() = default;
// Open CASCADE offsets along the cross product of tangent and direction. With a tangent of (1, 0,
// 0) and a direction of (0, 0, 1), a positive offset moves the curve towards negative y.
GeomOffsetCurve::GeomOffsetCurve(const Handle(Geom_Curve)& basis, double offset, const gp_Dir& direction)
    : GeomHolder(new Geom_OffsetCurve(basis, offset, direction, false), true) {}
GeomOffsetCurve::GeomOffsetCurve(const Handle(Geom_OffsetCurve)& curve) : GeomHolder(curve) {}
GeomOffsetCurve::~GeomOffsetCurve() = default;
GeometryObject* GeomOffsetCurve::duplicate() const { return duplicateOf(*this); }

// ---------------------------------------------------------------------------------------------
// Fillet

GeomArcOfCircle* createFilletGeometry(const GeomLineSegment* segment1, const GeomLineSegment* segment2,
                                      const Vector3d& center, double radius) {
  Vector3d corner;
  if (!find2DLinesIntersection(segment1, segment2, corner)) return nullptr;
  const Vector3d d1 = segment1->getEndPoint() - segment1->getStartPoint();
  const Vector3d d2 = segment2->getEndPoint() - segment2->getStartPoint();
  const Vector3d p = center - corner;
  Vector3d r1, r2;
  // Each projection gives the vector from the centre to its foot on the line, which is where a
  // circle of fitting radius touches that line.
  r1.line_projection(p, d1);
  r2.line_projection(p, d2);
  const double a1 = std::atan2(r1.y, r1.x);
  // The signed angle from r1 to r2 lies between -pi and pi, so the arc takes the shorter way
  // round. With the corner at (0, 0), the segments along x and y and the centre at (-1, -1), r1 is
  // (0, 1) and r2 is (1, 0). Then a1 is pi/2, turn is -pi/2 and a2 is 0, which gives an arc from 0
  // to pi/2.
  const double turn = std::atan2(r1.x * r2.y - r1.y * r2.x, r1.x * r2.x + r1.y * r2.y);
  const double a2 = a1 + turn;
  const double start = std::min(a1, a2);
  double end = std::max(a1, a2);
  if (start < 0.0) end += 2.0 * M_PI;

  // The unique_ptr frees the arc if one of the setters throws; release then hands ownership to the
  // caller.
  auto arc = std::make_unique<GeomArcOfCircle>();
  arc->setRadius(radius);
  arc->setCenter(center);
  arc->set_range(start, end, true);
  return arc.release();
}

}  // namespace Geom
