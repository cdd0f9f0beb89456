/*
 * Declares the surface types of the model, each a GeomHolder over one Open CASCADE surface class
 * with GeomSurface as its base. Behaviour common to surfaces, such as conversion to a shape or
 * tangents, comes from GeomSurface, so the classes add little beyond construction and duplication.
 * Elementary surfaces take their real geometry through setHandle, while the others also accept a
 * handle or their defining data in a constructor.
 */
#pragma once

#include <Geom_BezierSurface.hxx>
#include <Geom_ConicalSurface.hxx>
#include <Geom_CylindricalSurface.hxx>
#include <Geom_OffsetSurface.hxx>
#include <Geom_Plane.hxx>
#include <Geom_SphericalSurface.hxx>
#include <Geom_SurfaceOfLinearExtrusion.hxx>
#include <Geom_SurfaceOfRevolution.hxx>
#include <Geom_ToroidalSurface.hxx>
#include <TColgp_Array2OfPnt.hxx>
#include <gp_Ax1.hxx>

#include "Geom/GeometryObject.h"

namespace Geom {

// The elementary surfaces default to Open CASCADE's default elementary geometry at the origin
// with main direction (0, 0, 1); the derived surfaces hold nothing until setHandle.

/// Declares one elementary surface class with a default constructor only.
#define KV_GEOM_ELEMENTARY_SURFACE(Name, Occt)                   \
  class Name : public GeomHolder<Occt, GeomSurface> {            \
    KV_TYPESYSTEM_HEADER()                                       \
                                                                 \
   public:                                                       \
    Name();                                                      \
    ~Name() override;                                            \
    std::uint32_t get_memory_usage() const override { return 0; } \
    GeometryObject* duplicate() const override;                  \
  };

// A new elementary surface needs a line here, a matching source macro line and a type system entry
// in the source file.
KV_GEOM_ELEMENTARY_SURFACE(GeomPlane, Geom_Plane)
KV_GEOM_ELEMENTARY_SURFACE(GeomCylinder, Geom_CylindricalSurface)
KV_GEOM_ELEMENTARY_SURFACE(GeomCone, Geom_ConicalSurface)
KV_GEOM_ELEMENTARY_SURFACE(GeomSphere, Geom_SphericalSurface)
KV_GEOM_ELEMENTARY_SURFACE(GeomToroid, Geom_ToroidalSurface)

#undef KV_GEOM_ELEMENTARY_SURFACE

/// The poles (1, 1) = (0, 0, 0), (2, 1) = (1, 0, 0), (1, 2) = (0, 1, 0), (2, 2) = (1, 1, 0) of
/// the default degree-1 patches.
TColgp_Array2OfPnt unitSquarePoles();

// A patch defined by its poles alone; its default is usable at once, unlike that of the derived
// surfaces below.
class GeomBezierSurface : public GeomHolder<Geom_BezierSurface, GeomSurface> {
  KV_TYPESYSTEM_HEADER()

 public:
  /// The degree-1 unit square of the XY plane.
  GeomBezierSurface();
  explicit GeomBezierSurface(const Handle(Geom_BezierSurface)& surface);
  ~GeomBezierSurface() override;
  std::uint32_t get_memory_usage() const override { return 0; }
  GeometryObject* duplicate() const override;
};

// A surface at a constant signed distance from a basis surface, measured along the basis normal.
class GeomOffsetSurface : public GeomHolder<Geom_OffsetSurface, GeomSurface> {
  KV_TYPESYSTEM_HEADER()

 public:
  // Until a surface is set, toShape and the tangent methods raise Standard_NullObject.
  GeomOffsetSurface();
  GeomOffsetSurface(const Handle(Geom_Surface)& basis, double offset);
  explicit GeomOffsetSurface(const Handle(Geom_OffsetSurface)& surface);
  ~GeomOffsetSurface() override;
  std::uint32_t get_memory_usage() const override { return 0; }
  GeometryObject* duplicate() const override;
};

// A surface swept by turning a meridian curve about an axis through the full circle.
class GeomSurfaceOfRevolution : public GeomHolder<Geom_SurfaceOfRevolution, GeomSurface> {
  KV_TYPESYSTEM_HEADER()

 public:
  GeomSurfaceOfRevolution();
  // The axis is a gp_Ax1, so both its position and its direction count.
  GeomSurfaceOfRevolution(const Handle(Geom_Curve)& meridian, const gp_Ax1& axis);
  explicit GeomSurfaceOfRevolution(const Handle(Geom_SurfaceOfRevolution)& surface);
  ~GeomSurfaceOfRevolution() override;
  std::uint32_t get_memory_usage() const override { return 0; }
  GeometryObject* duplicate() const override;
};

// A surface swept by moving a curve along a straight direction.
class GeomSurfaceOfExtrusion : public GeomHolder<Geom_SurfaceOfLinearExtrusion, GeomSurface> {
  KV_TYPESYSTEM_HEADER()

 public:
  GeomSurfaceOfExtrusion();
  // Only the direction matters, not a length: gp_Dir is a unit vector and the sweep is unbounded.
  GeomSurfaceOfExtrusion(const Handle(Geom_Curve)& curve, const gp_Dir& direction);
  explicit GeomSurfaceOfExtrusion(const Handle(Geom_SurfaceOfLinearExtrusion)& surface);
  ~GeomSurfaceOfExtrusion() override;
  std::uint32_t get_memory_usage() const override { return 0; }
  GeometryObject* duplicate() const override;
};

}  // namespace Geom
