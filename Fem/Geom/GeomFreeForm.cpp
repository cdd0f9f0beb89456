/*
 * Wraps Open CASCADE's B-spline, Bezier and trimmed geometry in model objects that differ in what
 * they hold after default construction. The B-spline and Bezier classes start with a small valid
 * shape built by the helpers below, whereas the trimmed ones start with no geometry. Editing is
 * offered for the B-spline curve alone, and it works straight on the held handle: setPole changes
 * the curve in place, while join puts a new curve in its place. Failures are reported in different
 * ways, by a printed message, a false result or an exception that passes through.
 */
#include "GeomFreeForm.h"

#include <iostream>

#include <GeomConvert.hxx>
#include <GeomConvert_CompCurveToBSplineCurve.hxx>
#include <TColStd_Array1OfInteger.hxx>
#include <TColStd_Array1OfReal.hxx>
#include <TColgp_Array1OfPnt.hxx>
#include <TColgp_Array2OfPnt.hxx>

#include "Geom/GeomSurfaces.h"

// The parent registered for each class is GeomCurve or GeomSurface, not the GeomHolder template
// that stands between them in the C++ hierarchy.
KV_TYPESYSTEM_SOURCE(Geom::GeomBSplineCurve, Geom::GeomCurve)
KV_TYPESYSTEM_SOURCE(Geom::GeomBezierCurve, Geom::GeomCurve)
KV_TYPESYSTEM_SOURCE(Geom::GeomTrimmedCurve, Geom::GeomCurve)
KV_TYPESYSTEM_SOURCE(Geom::GeomBSplineSurface, Geom::GeomSurface)
KV_TYPESYSTEM_SOURCE(Geom::GeomTrimmedSurface, Geom::GeomSurface)

namespace Geom {

using Vector3d = Viraz::Vector3<double>;

namespace {

// For a non-periodic B-spline the multiplicities must add up to poles + degree + 1. Here that is 2
// + 2 = 2 + 1 + 1. A multiplicity of degree + 1 at both ends makes the curve start and finish
// exactly on its end poles.
Handle(Geom_BSplineCurve) defaultBSplineCurve() {
  TColgp_Array1OfPnt poles(1, 2);
  poles(1) = gp_Pnt(0.0, 0.0, 0.0);
  poles(2) = gp_Pnt(1.0, 0.0, 0.0);
  TColStd_Array1OfReal knots(1, 2);
  knots(1) = 0.0;
  knots(2) = 1.0;
  TColStd_Array1OfInteger multiplicities(1, 2);
  multiplicities(1) = 2;
  multiplicities(2) = 2;
  return new Geom_BSplineCurve(poles, knots, multiplicities, 1, false);
}

Handle(Geom_BezierCurve) defaultBezierCurve() {
  TColgp_Array1OfPnt poles(1, 2);
  poles(1) = gp_Pnt(0.0, 0.0, 0.0);
  poles(2) = gp_Pnt(0.0, 0.0, 1.0);
  return new Geom_BezierCurve(poles);
}

// One knot vector serves both directions, since the patch has two poles and degree 1 in u as in v.
// The last two arguments make it non-periodic both ways.
Handle(Geom_BSplineSurface) defaultBSplineSurface() {
  const TColgp_Array2OfPnt poles = unitSquarePoles();
  TColStd_Array1OfReal knots(1, 2);
  knots(1) = 0.0;
  knots(2) = 1.0;
  TColStd_Array1OfInteger multiplicities(1, 2);
  multiplicities(1) = 2;
  multiplicities(2) = 2;
  return new Geom_BSplineSurface(poles, knots, knots, multiplicities, multiplicities, 1, 1, false, false);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// B-spline curve

GeomBSplineCurve::GeomBSplineCurve() : GeomHolder(defaultBSplineCurve(), true) {}
GeomBSplineCurve::GeomBSplineCurve(const Handle(Geom_BSplineCurve)& c) : GeomHolder(c) {}
GeomBSplineCurve::~GeomBSplineCurve() = default;
GeometryObject* GeomBSplineCurve::duplicate() const { return duplicateOf(*this); }

int GeomBSplineCurve::countPoles() const { return geometry->NbPoles(); }

// Open CASCADE counts poles from 1, so entry 0 of the result is its pole 1. Weights are not part
// of the result, even for a rational curve.
std::vector<Vector3d> GeomBSplineCurve::getPoles() const {
  const int count = geometry->NbPoles();
  std::vector<Vector3d> result;
  result.reserve(static_cast<std::size_t>(count));
  TColgp_Array1OfPnt poles(1, count);
  geometry->Poles(poles);
  for (int i = 1; i <= count; ++i) result.emplace_back(poles(i).X(), poles(i).Y(), poles(i).Z());
  return result;
}

// A negative weight means "keep the present weight", which is why the default is -1. Index 0
// addresses Open CASCADE's pole 1; an index outside the curve ends in the catch block and leaves
// the poles as they were.
void GeomBSplineCurve::setPole(int index, const Vector3d& point, double weight) {
  try {
    const gp_Pnt p(point.x, point.y, point.z);
    if (weight < 0.0)
      geometry->SetPole(index + 1, p);
    else
      geometry->SetPole(index + 1, p, weight);
  } catch (const Standard_Failure& failure) {
    std::cout << failure.GetMessageString() << std::endl;
  }
}

// The converter takes the handle by reference and may put another curve object into it, so a
// handle fetched earlier need not show the result. Failures of Open CASCADE reach the caller here,
// unlike in setPole.
void GeomBSplineCurve::makeC1Continuous(double tolerance, double angularTolerance) {
  GeomConvert::C0BSplineToC1BSplineCurve(geometry, tolerance, angularTolerance);
}

// The converter works on its own result, and the held handle is replaced only after Add has
// succeeded. That is what keeps this curve unchanged when the ends do not meet.
bool GeomBSplineCurve::join(const Handle(Geom_BSplineCurve)& other) {
  GeomConvert_CompCurveToBSplineCurve converter(geometry, Convert_TgtThetaOver2);
  if (!converter.Add(other, 1e-6, false, true, 0)) return false;
  geometry = converter.BSplineCurve();
  return true;
}

// ---------------------------------------------------------------------------------------------
// Bezier curve, trimmed curve

GeomBezierCurve::GeomBezierCurve() : GeomHolder(defaultBezierCurve(), true) {}
GeomBezierCurve::GeomBezierCurve(const Handle(Geom_BezierCurve)& c) : GeomHolder(c) {}
GeomBezierCurve::~GeomBezierCurve() = default;
GeometryObject* GeomBezierCurve::duplicate() const { return duplicateOf(*this); }

GeomTrimmedCurve::GeomTrimmedCurve() = default;
GeomTrimmedCurve::GeomTrimmedCurve(const Handle(Geom_TrimmedCurve)& c) : GeomHolder(c) {}
GeomTrimmedCurve::~GeomTrimmedCurve() = default;
GeometryObject* GeomTrimmedCurve::duplicate() const { return duplicateOf(*this); }

// ---------------------------------------------------------------------------------------------
// B-spline surface, trimmed surface

GeomBSplineSurface::GeomBSplineSurface() : GeomHolder(defaultBSplineSurface(), true) {}
GeomBSplineSurface::GeomBSplineSurface(const Handle(Geom_BSplineSurface)& s) : GeomHolder(s) {}
GeomBSplineSurface::~GeomBSplineSurface() = default;
GeometryObject* GeomBSplineSurface::duplicate() const { return duplicateOf(*this); }

GeomTrimmedSurface::GeomTrimmedSurface() = default;
GeomTrimmedSurface::GeomTrimmedSurface(const Handle(Geom_RectangularTrimmedSurface)& s) : GeomHolder(s) {}
GeomTrimmedSurface::~GeomTrimmedSurface() = default;
GeometryObject* GeomTrimmedSurface::duplicate() const { return duplicateOf(*this); }

}  // namespace Geom
