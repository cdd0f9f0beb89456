/*
 * Gives the model editable circles, ellipses, hyperbolas and parabolas, and arcs of them, on top
 * of Open CASCADE curves. A whole conic edits its own handle, while an arc holds a
 * Geom_TrimmedCurve and reaches the conic beneath it through a private accessor, so both kinds
 * share the helpers of the unnamed namespace. Setters test that a number is finite before they
 * touch the curve, and a refusal by Open CASCADE during an edit comes out as
 * Viraz::ExceptionHandler. The arc accessors rely on the basis curve being of the arc's own kind,
 * which the constructors set up and setHandle checks. Arcs of circle and ellipse can also
 * translate ranges and end points into a counter-clockwise view; the other arcs use the curve's
 * raw parameters.
 */
#include "GeomConic.h"

#include <cmath>
#include <string>

#include <Geom_Conic.hxx>
#include <gp_Ax1.hxx>
#include <gp_Ax2.hxx>
#include <gp_Circ.hxx>
#include <gp_Elips.hxx>
#include <gp_Hypr.hxx>
#include <gp_Parab.hxx>

#include "ExceptionHandler.h"

// Arcs name GeomCurve as their parent just as whole conics do, so an arc of circle is not a kind
// of GeomCircle.
KV_TYPESYSTEM_SOURCE(Geom::GeomCircle, Geom::GeomCurve)
KV_TYPESYSTEM_SOURCE(Geom::GeomArcOfCircle, Geom::GeomCurve)
KV_TYPESYSTEM_SOURCE(Geom::GeomEllipse, Geom::GeomCurve)
KV_TYPESYSTEM_SOURCE(Geom::GeomArcOfEllipse, Geom::GeomCurve)
KV_TYPESYSTEM_SOURCE(Geom::GeomHyperbola, Geom::GeomCurve)
KV_TYPESYSTEM_SOURCE(Geom::GeomArcOfHyperbola, Geom::GeomCurve)
KV_TYPESYSTEM_SOURCE(Geom::GeomParabola, Geom::GeomCurve)
KV_TYPESYSTEM_SOURCE(Geom::GeomArcOfParabola, Geom::GeomCurve)

namespace Geom {

using Vector3d = Viraz::Vector3<double>;

namespace {

// A length, not a squared length: setMajorAxisDirOf squares it to compare with Sqr().
constexpr double kTolerance = 1e-7;

/// Runs an edit and turns Open CASCADE's refusal into the model's exception.
template <class Edit>
void occtEdit(Edit&& edit) {
  try {
    // The edit runs here and now, so the callers' lambdas may capture their arguments by
    // reference. Only Standard_Failure is translated; another exception type passes through
    // unchanged.
    edit();
  } catch (const Standard_Failure& failure) {
    throw Viraz::ExceptionHandler(failure.GetMessageString());
  }
}

// Open CASCADE compares a radius or focal distance with its bounds only, which a value of no
// number passes (and an infinite one, where only a lower bound applies), and takes an angle, a
// direction or a range of no number as it comes: the conic would be made of NaN or infinite
// points. Such a value is refused (requireFinite) before the conic is touched.

Vector3d toVector(const gp_Pnt& p) { return Vector3d(p.X(), p.Y(), p.Z()); }
Vector3d toVector(const gp_Dir& d) { return Vector3d(d.X(), d.Y(), d.Z()); }

Vector3d centerOf(const Handle(Geom_Conic)& conic) { return toVector(conic->Location()); }
// The three coordinates are tested before the location is set, so one bad coordinate leaves the
// old centre whole. For an arc the conic passed in is its basis curve, and the arc moves with it
// while its trim parameters stay.
void setCenterOf(const Handle(Geom_Conic)& conic, const Vector3d& c) {
  for (double v : {c.x, c.y, c.z}) requireFinite(v, "centre");
  conic->SetLocation(gp_Pnt(c.x, c.y, c.z));
}

/// The signed angle about the normal from the X direction that Open CASCADE derives from the
/// centre and the normal alone to the conic's X direction.
double angleXUOf(const Handle(Geom_Conic)& conic) {
  // AngleWithRef measures from the conic's X direction to the reference, hence the minus sign: a
  // conic turned a quarter turn about its normal gives -pi/2 there and pi/2 here.
  const gp_Dir normal = conic->Axis().Direction();
  const gp_Ax2 reference(conic->Location(), normal);
  const double angle = -conic->XAxis().Direction().AngleWithRef(reference.XDirection(), normal);
  // A half turn can come out of AngleWithRef with either sign; folding pi onto -pi gives it one
  // value, so the result lies in [-pi, pi).
  return angle >= M_PI ? angle - 2.0 * M_PI : angle;
}

// Sets an absolute angle, the counterpart of angleXUOf. The position is rebuilt from centre and
// normal and then rotated, so the previous angle has no influence: setting 0.5 twice leaves 0.5,
// not 1. An angle outside [-pi, pi) reads back wrapped, 3*pi/2 as -pi/2.
void setAngleXUOf(const Handle(Geom_Conic)& conic, double angle) {
  requireFinite(angle, "angle");
  occtEdit([&] {
    const gp_Dir normal = conic->Axis().Direction();
    gp_Ax2 position(conic->Location(), normal);
    // The rotation is about the conic's own normal through its centre, so plane and centre stay
    // and only the X and Y directions turn.
    position.Rotate(gp_Ax1(conic->Location(), normal), angle);
    conic->SetPosition(position);
  });
}

void setMajorAxisDirOf(const Handle(Geom_Conic)& conic, const Vector3d& direction) {
  for (double c : {direction.x, direction.y, direction.z}) requireFinite(c, "major axis direction");
  // This test has to precede gp_Dir, which normalises its arguments and throws on a zero vector. A
  // vector that is too short means no change rather than an error.
  if (direction.Sqr() < kTolerance * kTolerance) return;
  occtEdit([&] {
    gp_Ax2 position = conic->Position();
    // SetXDirection keeps the normal and uses the part of the direction that lies in the plane:
    // with normal (0, 0, 1), the direction (3, 0, 4) gives the X direction (1, 0, 0). The work is
    // done on a copy of the position, so a throw here leaves the conic untouched.
    position.SetXDirection(gp_Dir(direction.x, direction.y, direction.z));
    conic->SetPosition(position);
  });
}

// Reversed means that the normal points down the z axis, so growing parameters run clockwise seen
// from above. A normal lying in the XY plane (Z of 0) does not count as reversed.
bool reversedOf(const Handle(Geom_Conic)& conic) { return conic->Axis().Direction().Z() < 0.0; }

// Circles and ellipses give the range 0 to 2*pi. Hyperbolas and parabolas are unbounded, and Open
// CASCADE reports plus and minus Precision::Infinite() for them, so such an arc has no useful end
// points until set_range narrows it.
Handle(Geom_TrimmedCurve) trimWhole(const Handle(Geom_Curve)& basis) {
  return new Geom_TrimmedCurve(basis, basis->FirstParameter(), basis->LastParameter(), true, true);
}

/// The copy of `curve` when its basis is a `Basis`; otherwise Standard_Failure with `refusal`.
template <class Basis>
Handle(Geom_TrimmedCurve) checkedCopy(const Handle(Geom_TrimmedCurve)& curve, const char* refusal) {
  // The refusal is thrown before anything is copied, so a caller that assigns the result keeps its
  // old curve. It leaves as a plain Standard_Failure, since occtEdit is not involved. The curve
  // handle must not be null, because it is dereferenced first.
  if (Handle(Basis)::DownCast(curve->BasisCurve()).IsNull()) throw Standard_Failure(refusal);
  // Copy() duplicates the basis conic along with the trim, so later edits of the radius or centre
  // through the arc do not reach the curve that was handed in.
  return Handle(Geom_TrimmedCurve)::DownCast(curve->Copy());
}

/// An arc's duplicate: a default arc given a copy of this arc's curve, and the same flag.
template <class Arc>
GeometryObject* duplicateArc(const Arc& arc) {
  Arc* copy = new Arc();
  // setHandle does the copying: without it the duplicate and this arc would share one basis conic,
  // and an edit of one would change both. The new object belongs to the caller.
  copy->setHandle(arc.getHandle());
  copy->setGeometryFlag(arc.getGeometryFlag());
  return copy;
}

void setCircleRadius(const Handle(Geom_Circle)& circle, double radius) {
  // Not "radius < 0": a radius of no number would pass and make a circle of NaN points.
  if (!(radius >= 0.0)) throw Viraz::ExceptionHandler("gp_Circ::SetRadius() - radius should be positive number");
  // Nor an infinite one, which the bound passes as well: the circle would be one of NaN points.
  requireFinite(radius, "radius");
  // Circ() returns a value, so the new radius reaches the curve only through SetCirc; centre and
  // axes travel along unchanged.
  gp_Circ c = circle->Circ();
  c.SetRadius(radius);
  circle->SetCirc(c);
}

// Sets the range of an arc for the set_range methods. On a periodic basis Open CASCADE shifts the
// bounds into the basis period, so they may read back differently: -pi/2 to pi/2 on a circle is
// stored as 3*pi/2 to 5*pi/2. Equal bounds are refused.
void trimTo(const Handle(Geom_TrimmedCurve)& curve, double first, double last) {
  // Open CASCADE takes bounds of no number without a word, and on some curves never returns.
  requireFinite(first, "start of the range");
  requireFinite(last, "end of the range");
  // On a basis curve that is not periodic Open CASCADE takes the new bounds before it checks
  // them against the curve's own; a refused range gets the old bounds back.
  const double oldFirst = curve->FirstParameter();
  // Both old bounds must be read before SetTrim, which may already have overwritten them by the
  // time it throws.
  const double oldLast = curve->LastParameter();
  try {
    curve->SetTrim(first, last, true, true);
  } catch (const Standard_Failure& failure) {
    // The last argument is false here so that the old bounds go back as they were, without another
    // periodic shift.
    curve->SetTrim(oldFirst, oldLast, true, false);
    throw Viraz::ExceptionHandler(failure.GetMessageString());
  }
}

// Puts an angular range in ascending order and within one turn: 3*pi/2 to pi/2 becomes 3*pi/2 to
// 5*pi/2, and 0 to 3*pi becomes 0 to pi. At most one turn is added and one taken away, so it suits
// bounds that are off by a single turn. Equal bounds stay equal.
void wrapRange(double& first, double& last) {
  if (first > last) last += 2.0 * M_PI;
  if (last - first > 2.0 * M_PI) last -= 2.0 * M_PI;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Circle

GeomCircle::GeomCircle() : GeomHolder(new Geom_Circle(gp_Circ()), true) {}
GeomCircle::GeomCircle(const Handle(Geom_Circle)& circle) : GeomHolder(circle) {}
GeomCircle::~GeomCircle() = default;
GeometryObject* GeomCircle::duplicate() const { return duplicateOf(*this); }
Vector3d GeomCircle::getCenter() const { return centerOf(geometry); }
void GeomCircle::setCenter(const Vector3d& c) { setCenterOf(geometry, c); }
double GeomCircle::getRadius() const { return geometry->Radius(); }
void GeomCircle::setRadius(double radius) { setCircleRadius(geometry, radius); }
bool GeomCircle::isReversed() const { return reversedOf(geometry); }

// ---------------------------------------------------------------------------------------------
// Arc of circle

GeomArcOfCircle::GeomArcOfCircle()
    : GeomHolder(new Geom_TrimmedCurve(new Geom_Circle(gp_Circ()), 0.0, 2.0 * M_PI, true, true), true) {}
GeomArcOfCircle::GeomArcOfCircle(const Handle(Geom_Circle)& c) : GeomHolder(trimWhole(c), true) {}
GeomArcOfCircle::~GeomArcOfCircle() = default;
GeometryObject* GeomArcOfCircle::duplicate() const { return duplicateArc(*this); }
void GeomArcOfCircle::setHandle(const Handle(Geom_TrimmedCurve)& curve) {
  // The assignment happens only after the check has passed, which keeps the basis a circle for
  // circle().
  geometry = checkedCopy<Geom_Circle>(curve, "Basis curve is not a circle");
}
// The handle refers to the arc's own basis curve, not to a copy, and that is why the setters below
// can edit the arc through it. The trim parameters are separate: an arc from 0 to pi/2 keeps those
// angles when its radius goes from 1 to 2, and its end points move outwards.
Handle(Geom_Circle) GeomArcOfCircle::circle() const { return Handle(Geom_Circle)::DownCast(geometry->BasisCurve()); }
Vector3d GeomArcOfCircle::getCenter() const { return centerOf(circle()); }
void GeomArcOfCircle::setCenter(const Vector3d& c) { setCenterOf(circle(), c); }
double GeomArcOfCircle::getRadius() const { return circle()->Radius(); }
void GeomArcOfCircle::setRadius(double radius) { setCircleRadius(circle(), radius); }
bool GeomArcOfCircle::isReversedInXY() const { return reversedOf(circle()); }

// Without the switch the raw trim parameters are returned, measured from the circle's own X
// direction in its own sense. With it they become angles from the global X axis, counter-clockwise
// seen from above.
void GeomArcOfCircle::get_range(double& first, double& last, bool emulateCCWXY) const {
  first = geometry->FirstParameter();
  last = geometry->LastParameter();
  if (!emulateCCWXY) return;
  const Handle(Geom_Circle) c = circle();
  // This is the angle from the circle's X direction to the global one, the negative of where the
  // circle's X direction points: for a circle whose X direction is +Y, a0 is -pi/2.
  const double a0 = c->XAxis().Direction().AngleWithRef(gp::DX(), gp::DZ());
  if (c->Axis().Direction().Z() > 0.0) {
    // With a0 = -pi/2, the stored range 0 to pi/2 is reported as pi/2 to pi.
    first -= a0;
    last -= a0;
  } else {
    // With the normal down, parameter u sits at the angle -a0 - u. The minus sign turns the order
    // round, so the start comes from the old last and the end from the old first, which is saved
    // before being overwritten. With a0 = 0, 0 to pi/2 becomes -pi/2 to 0.
    const double oldFirst = first;
    first = -a0 - last;
    last = -a0 - oldFirst;
  }
  wrapRange(first, last);
}

// Undoes the mapping of get_range before trimming. No wrapRange is needed, since the trim on a
// periodic circle brings the bounds into order itself.
void GeomArcOfCircle::set_range(double first, double last, bool emulateCCWXY) {
  if (emulateCCWXY) {
    const Handle(Geom_Circle) c = circle();
    const double a0 = c->XAxis().Direction().AngleWithRef(gp::DX(), gp::DZ());
    if (c->Axis().Direction().Z() > 0.0) {
      // With a0 = -pi/2, a requested range of pi/2 to pi is stored as 0 to pi/2.
      first += a0;
      last += a0;
    } else {
      // The mirrored mapping u = -a0 - angle is its own inverse, so these are the same formulas as
      // in get_range.
      const double oldFirst = first;
      first = -a0 - last;
      last = -a0 - oldFirst;
    }
  }
  // The finite test inside trimTo still works after the shift, because adding a0 to NaN or an
  // infinite value leaves it non-finite.
  trimTo(geometry, first, last);
}

Vector3d GeomArcOfCircle::getStartPoint(bool emulateCCWXY) const {
  // A reversed arc runs clockwise from above, so its counter-clockwise start is the stored end.
  // This matches the swap of bounds in get_range.
  return toVector(emulateCCWXY && isReversedInXY() ? geometry->EndPoint() : geometry->StartPoint());
}
Vector3d GeomArcOfCircle::getEndPoint(bool emulateCCWXY) const {
  return toVector(emulateCCWXY && isReversedInXY() ? geometry->StartPoint() : geometry->EndPoint());
}

// ---------------------------------------------------------------------------------------------
// Ellipse

GeomEllipse::GeomEllipse() : GeomHolder(new Geom_Ellipse(gp_Elips()), true) {}
GeomEllipse::GeomEllipse(const Handle(Geom_Ellipse)& ellipse) : GeomHolder(ellipse) {}
GeomEllipse::~GeomEllipse() = default;
GeometryObject* GeomEllipse::duplicate() const { return duplicateOf(*this); }
Vector3d GeomEllipse::getCenter() const { return centerOf(geometry); }
void GeomEllipse::setCenter(const Vector3d& c) { setCenterOf(geometry, c); }
double GeomEllipse::getMajorRadius() const { return geometry->MajorRadius(); }
// Open CASCADE refuses a major radius below the current minor one, so the order matters when both
// change. To go from 5 and 3 to 2 and 1, set the minor radius first; to go from 2 and 1 to 5 and
// 3, set the major radius first.
void GeomEllipse::setMajorRadius(double r) {
  requireFinite(r, "major radius");
  occtEdit([&] { geometry->SetMajorRadius(r); });
}
double GeomEllipse::getMinorRadius() const { return geometry->MinorRadius(); }
// Refused when negative or above the current major radius.
void GeomEllipse::setMinorRadius(double r) {
  requireFinite(r, "minor radius");
  occtEdit([&] { geometry->SetMinorRadius(r); });
}
double GeomEllipse::getAngleXU() const { return angleXUOf(geometry); }
void GeomEllipse::setAngleXU(double angle) { setAngleXUOf(geometry, angle); }
// The major axis is the X axis of the ellipse's position; the result has unit length.
Vector3d GeomEllipse::getMajorAxisDir() const { return toVector(geometry->XAxis().Direction()); }
void GeomEllipse::setMajorAxisDir(Vector3d direction) { setMajorAxisDirOf(geometry, direction); }
bool GeomEllipse::isReversedInXY() const { return reversedOf(geometry); }

// ---------------------------------------------------------------------------------------------
// Arc of ellipse

GeomArcOfEllipse::GeomArcOfEllipse()
    : GeomHolder(new Geom_TrimmedCurve(new Geom_Ellipse(gp_Elips()), 0.0, 2.0 * M_PI, true, true), true) {}
GeomArcOfEllipse::GeomArcOfEllipse(const Handle(Geom_Ellipse)& e) : GeomHolder(trimWhole(e), true) {}
GeomArcOfEllipse::~GeomArcOfEllipse() = default;
GeometryObject* GeomArcOfEllipse::duplicate() const { return duplicateArc(*this); }
void GeomArcOfEllipse::setHandle(const Handle(Geom_TrimmedCurve)& curve) {
  geometry = checkedCopy<Geom_Ellipse>(curve, "Basis curve is not an ellipse");
}
// Gives the arc's own basis ellipse, so edits through it change the arc; setHandle keeps the cast
// from failing by refusing other conics.
Handle(Geom_Ellipse) GeomArcOfEllipse::ellipse() const {
  return Handle(Geom_Ellipse)::DownCast(geometry->BasisCurve());
}
Vector3d GeomArcOfEllipse::getCenter() const { return centerOf(ellipse()); }
void GeomArcOfEllipse::setCenter(const Vector3d& c) { setCenterOf(ellipse(), c); }
double GeomArcOfEllipse::getMajorRadius() const { return ellipse()->MajorRadius(); }
// The basis ellipse follows the same order rule as a whole one: the major radius may not fall
// below the minor.
void GeomArcOfEllipse::setMajorRadius(double r) {
  requireFinite(r, "major radius");
  occtEdit([&] { ellipse()->SetMajorRadius(r); });
}
double GeomArcOfEllipse::getMinorRadius() const { return ellipse()->MinorRadius(); }
void GeomArcOfEllipse::setMinorRadius(double r) {
  requireFinite(r, "minor radius");
  occtEdit([&] { ellipse()->SetMinorRadius(r); });
}
double GeomArcOfEllipse::getAngleXU() const { return angleXUOf(ellipse()); }
void GeomArcOfEllipse::setAngleXU(double angle) { setAngleXUOf(ellipse(), angle); }
Vector3d GeomArcOfEllipse::getMajorAxisDir() const { return toVector(ellipse()->XAxis().Direction()); }
void GeomArcOfEllipse::setMajorAxisDir(Vector3d direction) { setMajorAxisDirOf(ellipse(), direction); }
bool GeomArcOfEllipse::isReversedInXY() const { return reversedOf(ellipse()); }

// Unlike the circle's version, this one applies no offset for the X direction: the parameters stay
// relative to the ellipse's major axis, and getAngleXU tells how that axis is turned. Only the
// sense is corrected, so 0 to pi/2 on a reversed ellipse is reported as -pi/2 to 0.
void GeomArcOfEllipse::get_range(double& first, double& last, bool emulateCCWXY) const {
  first = geometry->FirstParameter();
  last = geometry->LastParameter();
  if (!emulateCCWXY || !isReversedInXY()) return;
  const double oldFirst = first;
  first = -last;
  last = -oldFirst;
  wrapRange(first, last);
}

void GeomArcOfEllipse::set_range(double first, double last, bool emulateCCWXY) {
  if (emulateCCWXY && isReversedInXY()) {
    // Negating and swapping is its own inverse: -pi/2 to 0 on a reversed ellipse is stored as 0 to
    // pi/2.
    const double oldFirst = first;
    first = -last;
    last = -oldFirst;
  }
  trimTo(geometry, first, last);
}

Vector3d GeomArcOfEllipse::getStartPoint(bool emulateCCWXY) const {
  // Swapped under the same condition as the bounds in get_range, so that points and range describe
  // the same direction of travel.
  return toVector(emulateCCWXY && isReversedInXY() ? geometry->EndPoint() : geometry->StartPoint());
}
Vector3d GeomArcOfEllipse::getEndPoint(bool emulateCCWXY) const {
  return toVector(emulateCCWXY && isReversedInXY() ? geometry->StartPoint() : geometry->EndPoint());
}

// ---------------------------------------------------------------------------------------------
// Hyperbola

GeomHyperbola::GeomHyperbola() : GeomHolder(new Geom_Hyperbola(gp_Hypr()), true) {}
GeomHyperbola::GeomHyperbola(const Handle(Geom_Hyperbola)& h) : GeomHolder(h) {}
GeomHyperbola::~GeomHyperbola() = default;
GeometryObject* GeomHyperbola::duplicate() const { return duplicateOf(*this); }
Vector3d GeomHyperbola::getCenter() const { return centerOf(geometry); }
void GeomHyperbola::setCenter(const Vector3d& c) { setCenterOf(geometry, c); }
double GeomHyperbola::getMajorRadius() const { return geometry->MajorRadius(); }
// A hyperbola's two radii are independent, so either may be the larger and they can be set in any
// order.
void GeomHyperbola::setMajorRadius(double r) {
  requireFinite(r, "major radius");
  occtEdit([&] { geometry->SetMajorRadius(r); });
}
double GeomHyperbola::getMinorRadius() const { return geometry->MinorRadius(); }
void GeomHyperbola::setMinorRadius(double r) {
  requireFinite(r, "minor radius");
  occtEdit([&] { geometry->SetMinorRadius(r); });
}
double GeomHyperbola::getAngleXU() const { return angleXUOf(geometry); }
void GeomHyperbola::setAngleXU(double angle) { setAngleXUOf(geometry, angle); }

// ---------------------------------------------------------------------------------------------
// Arc of hyperbola

GeomArcOfHyperbola::GeomArcOfHyperbola() : GeomHolder(trimWhole(new Geom_Hyperbola(gp_Ax2(), 1.0, 1.0)), true) {}
GeomArcOfHyperbola::GeomArcOfHyperbola(const Handle(Geom_Hyperbola)& h) : GeomHolder(trimWhole(h), true) {}
GeomArcOfHyperbola::~GeomArcOfHyperbola() = default;
GeometryObject* GeomArcOfHyperbola::duplicate() const { return duplicateArc(*this); }
void GeomArcOfHyperbola::setHandle(const Handle(Geom_TrimmedCurve)& curve) {
  // A refused curve leaves the current one in place, and hyperbola() can go on assuming a
  // hyperbolic basis.
  geometry = checkedCopy<Geom_Hyperbola>(curve, "-=*Error: Basis curve is not hyperbolic.");
}
Handle(Geom_Hyperbola) GeomArcOfHyperbola::hyperbola() const {
  return Handle(Geom_Hyperbola)::DownCast(geometry->BasisCurve());
}
Vector3d GeomArcOfHyperbola::getCenter() const { return centerOf(hyperbola()); }
void GeomArcOfHyperbola::setCenter(const Vector3d& c) { setCenterOf(hyperbola(), c); }
double GeomArcOfHyperbola::getMajorRadius() const { return hyperbola()->MajorRadius(); }
void GeomArcOfHyperbola::setMajorRadius(double r) {
  requireFinite(r, "major radius");
  occtEdit([&] { hyperbola()->SetMajorRadius(r); });
}
double GeomArcOfHyperbola::getMinorRadius() const { return hyperbola()->MinorRadius(); }
void GeomArcOfHyperbola::setMinorRadius(double r) {
  requireFinite(r, "minor radius");
  occtEdit([&] { hyperbola()->SetMinorRadius(r); });
}
double GeomArcOfHyperbola::getAngleXU() const { return angleXUOf(hyperbola()); }
void GeomArcOfHyperbola::setAngleXU(double angle) { setAngleXUOf(hyperbola(), angle); }
// The bounds are hyperbola parameters, not angles: a point lies at major * cosh(u) along X and
// minor * sinh(u) along Y. Hence no wrapping and no counter-clockwise switch.
void GeomArcOfHyperbola::get_range(double& first, double& last) const {
  first = geometry->FirstParameter();
  last = geometry->LastParameter();
}
// The basis is not periodic, so this is a case where trimTo has to put the old bounds back after a
// refusal.
void GeomArcOfHyperbola::set_range(double first, double last) { trimTo(geometry, first, last); }
Vector3d GeomArcOfHyperbola::getStartPoint() const { return toVector(geometry->StartPoint()); }
Vector3d GeomArcOfHyperbola::getEndPoint() const { return toVector(geometry->EndPoint()); }

// ---------------------------------------------------------------------------------------------
// Parabola

GeomParabola::GeomParabola() : GeomHolder(new Geom_Parabola(gp_Parab()), true) {}
GeomParabola::GeomParabola(const Handle(Geom_Parabola)& p) : GeomHolder(p) {}
GeomParabola::~GeomParabola() = default;
GeometryObject* GeomParabola::duplicate() const { return duplicateOf(*this); }
Vector3d GeomParabola::getCenter() const { return centerOf(geometry); }
void GeomParabola::setCenter(const Vector3d& c) { setCenterOf(geometry, c); }
double GeomParabola::getFocal() const { return geometry->Focal(); }
void GeomParabola::setFocal(double focal) {
  requireFinite(focal, "focal distance");
  occtEdit([&] { geometry->SetFocal(focal); });
}
double GeomParabola::getAngleXU() const { return angleXUOf(geometry); }
void GeomParabola::setAngleXU(double angle) { setAngleXUOf(geometry, angle); }

// ---------------------------------------------------------------------------------------------
// Arc of parabola

GeomArcOfParabola::GeomArcOfParabola() : GeomHolder(trimWhole(new Geom_Parabola(gp_Parab())), true) {}
GeomArcOfParabola::GeomArcOfParabola(const Handle(Geom_Parabola)& p) : GeomHolder(trimWhole(p), true) {}
GeomArcOfParabola::~GeomArcOfParabola() = default;
GeometryObject* GeomArcOfParabola::duplicate() const { return duplicateArc(*this); }
void GeomArcOfParabola::setHandle(const Handle(Geom_TrimmedCurve)& curve) {
  geometry = checkedCopy<Geom_Parabola>(curve, "-=*Error: Basis curve is not parabolic.");
}
Handle(Geom_Parabola) GeomArcOfParabola::parabola() const {
  // The arc's own basis parabola, shared with the trimmed curve, so setFocal and setCenter act on
  // the arc directly.
  return Handle(Geom_Parabola)::DownCast(geometry->BasisCurve());
}
Vector3d GeomArcOfParabola::getCenter() const { return centerOf(parabola()); }
void GeomArcOfParabola::setCenter(const Vector3d& c) { setCenterOf(parabola(), c); }
double GeomArcOfParabola::getFocal() const { return parabola()->Focal(); }
// The trim parameters stay while the shape changes. A parabola point lies at u*u / (4 * focal)
// along X and u along Y, so the end at u = 2 moves from (1, 2) to (0.5, 2) when the focal distance
// goes from 1 to 2.
void GeomArcOfParabola::setFocal(double focal) {
  requireFinite(focal, "focal distance");
  occtEdit([&] { parabola()->SetFocal(focal); });
}
double GeomArcOfParabola::getAngleXU() const { return angleXUOf(parabola()); }
void GeomArcOfParabola::setAngleXU(double angle) { setAngleXUOf(parabola(), angle); }
// The bounds are distances along the parabola's Y direction, not angles, and are returned as
// stored.
void GeomArcOfParabola::get_range(double& first, double& last) const {
  first = geometry->FirstParameter();
  last = geometry->LastParameter();
}
void GeomArcOfParabola::set_range(double first, double last) { trimTo(geometry, first, last); }
Vector3d GeomArcOfParabola::getStartPoint() const { return toVector(geometry->StartPoint()); }
Vector3d GeomArcOfParabola::getEndPoint() const { return toVector(geometry->EndPoint()); }

}  // namespace Geom
