/*
 * Implements the surface classes in two groups. The elementary ones (plane, cylinder, cone,
 * sphere, torus) are stamped out by a macro and duplicated through a default object that then
 * receives the surface and the flag. The Bezier, offset, revolved and extruded ones are written
 * out by hand, can be made from a handle and duplicate through duplicateOf. The square of poles
 * built here also feeds the default B-spline surface.
 */
#include "GeomSurfaces.h"

#include <TColgp_Array2OfPnt.hxx>
#include <gp_Cone.hxx>
#include <gp_Cylinder.hxx>
#include <gp_Pln.hxx>
#include <gp_Sphere.hxx>
#include <gp_Torus.hxx>

KV_TYPESYSTEM_SOURCE(Geom::GeomPlane, Geom::GeomSurface)
KV_TYPESYSTEM_SOURCE(Geom::GeomCylinder, Geom::GeomSurface)
KV_TYPESYSTEM_SOURCE(Geom::GeomCone, Geom::GeomSurface)
KV_TYPESYSTEM_SOURCE(Geom::GeomSphere, Geom::GeomSurface)
KV_TYPESYSTEM_SOURCE(Geom::GeomToroid, Geom::GeomSurface)
KV_TYPESYSTEM_SOURCE(Geom::GeomBezierSurface, Geom::GeomSurface)
KV_TYPESYSTEM_SOURCE(Geom::GeomOffsetSurface, Geom::GeomSurface)
KV_TYPESYSTEM_SOURCE(Geom::GeomSurfaceOfRevolution, Geom::GeomSurface)
KV_TYPESYSTEM_SOURCE(Geom::GeomSurfaceOfExtrusion, Geom::GeomSurface)

namespace Geom {

// GCC 12 takes the offset row pointers of NCollection_Array2 for out-of-bounds subscripts.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Warray-bounds"
TColgp_Array2OfPnt unitSquarePoles() {
  // The first index runs along u and the second along v. Raising the first moves the pole in x and
  // raising the second moves it in y, so u follows x and v follows y.
  TColgp_Array2OfPnt poles(1, 2, 1, 2);
  poles(1, 1) = gp_Pnt(0.0, 0.0, 0.0);
  poles(2, 1) = gp_Pnt(1.0, 0.0, 0.0);
  poles(1, 2) = gp_Pnt(0.0, 1.0, 0.0);
  poles(2, 2) = gp_Pnt(1.0, 1.0, 0.0);
  return poles;
}
#pragma GCC diagnostic pop

namespace {

/// A default object of the class holding a copy of `self`'s surface, with the same flag.
template <class Surface>
GeometryObject* duplicateElementary(const Surface& self) {
  // The elementary classes have no constructor from a handle, so the copy starts as a default
  // surface. The flag is set last, so that it ends up equal to that of self whatever setHandle
  // does.
  auto* copy = new Surface();
  copy->setHandle(self.getHandle());
  copy->setGeometryFlag(self.getGeometryFlag());
  return copy;
}

}  // namespace

// Default() is the gp class's own default value, from which the Geom surface is built. The macro
// arguments must match the class and Open CASCADE type pairs declared in the header.
#define KV_GEOM_ELEMENTARY_SURFACE_SOURCE(Name, Occt, Default)                           \
  Name::Name() : GeomHolder(new Occt(Default()), true) {}                               \
  Name::~Name() = default;                                                               \
  GeometryObject* Name::duplicate() const { return duplicateElementary(*this); }

KV_GEOM_ELEMENTARY_SURFACE_SOURCE(GeomPlane, Geom_Plane, gp_Pln)
KV_GEOM_ELEMENTARY_SURFACE_SOURCE(GeomCylinder, Geom_CylindricalSurface, gp_Cylinder)
KV_GEOM_ELEMENTARY_SURFACE_SOURCE(GeomCone, Geom_ConicalSurface, gp_Cone)
KV_GEOM_ELEMENTARY_SURFACE_SOURCE(GeomSphere, Geom_SphericalSurface, gp_Sphere)
KV_GEOM_ELEMENTARY_SURFACE_SOURCE(GeomToroid, Geom_ToroidalSurface, gp_Torus)

#undef KV_GEOM_ELEMENTARY_SURFACE_SOURCE

GeomBezierSurface::GeomBezierSurface() : GeomHolder(new Geom_BezierSurface(unitSquarePoles()), true) {}
GeomBezierSurface::GeomBezierSurface(const Handle(Geom_BezierSurface)& s) : GeomHolder(s) {}
GeomBezierSurface::~GeomBezierSurface() = default;
GeometryObject* GeomBezierSurface::duplicate() const { return duplicateOf(*this); }

GeomOffsetSurface::GeomOffsetSurface() = default;
// The false keeps Open CASCADE's continuity check on, so a basis surface that is only C0 is
// refused with an exception. The offset is signed and follows the surface normal: a plane with u
// along x and v along y, offset by 2, lies at z = 2.
GeomOffsetSurface::GeomOffsetSurface(const Handle(Geom_Surface)& basis, double offset)
    : GeomHolder(new Geom_OffsetSurface(basis, offset, false), true) {}
GeomOffsetSurface::GeomOffsetSurface(const Handle(Geom_OffsetSurface)& s) : GeomHolder(s) {}
GeomOffsetSurface::~GeomOffsetSurface() = default;
GeometryObject* GeomOffsetSurface::duplicate() const { return duplicateOf(*this); }

GeomSurfaceOfRevolution::GeomSurfaceOfRevolution() = default;
// The parameter u is the angle about the axis, from 0 to 2 pi, and v is the parameter of the
// meridian.
GeomSurfaceOfRevolution::GeomSurfaceOfRevolution(const Handle(Geom_Curve)& meridian, const gp_Ax1& axis)
    : GeomHolder(new Geom_SurfaceOfRevolution(meridian, axis), true) {}
GeomSurfaceOfRevolution::GeomSurfaceOfRevolution(const Handle(Geom_SurfaceOfRevolution)& s) : GeomHolder(s) {}
GeomSurfaceOfRevolution::~GeomSurfaceOfRevolution() = default;
GeometryObject* GeomSurfaceOfRevolution::duplicate() const { return duplicateOf(*this); }

GeomSurfaceOfExtrusion::GeomSurfaceOfExtrusion() = default;
// The parameter u follows the curve and v the direction. The surface has no end in v, so it needs
// trimming to become a bounded patch.
GeomSurfaceOfExtrusion::GeomSurfaceOfExtrusion(const Handle(Geom_Curve)& curve, const gp_Dir& direction)
    : GeomHolder(new Geom_SurfaceOfLinearExtrusion(curve, direction), true) {}
GeomSurfaceOfExtrusion::GeomSurfaceOfExtrusion(const Handle(Geom_SurfaceOfLinearExtrusion)& s) : GeomHolder(s) {}
GeomSurfaceOfExtrusion::~GeomSurfaceOfExtrusion() = default;
GeometryObject* GeomSurfaceOfExtrusion::duplicate() const { return duplicateOf(*this); }

}  // namespace Geom
