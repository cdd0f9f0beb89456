#pragma once

#include <vector>

#include <Geom_BSplineCurve.hxx>
#include <Geom_BSplineSurface.hxx>
#include <Geom_BezierCurve.hxx>
#include <Geom_RectangularTrimmedSurface.hxx>
#include <Geom_TrimmedCurve.hxx>

#include "Geom/GeometryObject.h"

namespace Geom {

// Free-form and trimmed curves and surfaces. Pole indices of the model start at 0.

class GeomBSplineCurve : public GeomHolder<Geom_BSplineCurve, GeomCurve> {
  KV_TYPESYSTEM_HEADER()

 public:
  /// The degree-1 segment from (0, 0, 0) to (1, 0, 0), parameters 0 to 1.
  GeomBSplineCurve();
  explicit GeomBSplineCurve(const Handle(Geom_BSplineCurve)& curve);
  ~GeomBSplineCurve() override;
  std::uint32_t get_memory_usage() const override { return 0; }
  GeometryObject* duplicate() const override;

  int countPoles() const;
  std::vector<Viraz::Vector3<double>> getPoles() const;
  /// Moves pole `index`; a weight of 0 or more sets its weight too. A refusal of Open CASCADE
  /// is printed on standard output and not raised.
  void setPole(int index, const Viraz::Vector3<double>& point, double weight = -1.0);
  void makeC1Continuous(double tolerance, double angularTolerance);
  /// Appends `other` when it continues this curve within 1e-6; false (unchanged) otherwise.
  bool join(const Handle(Geom_BSplineCurve)& other);
};

class GeomBezierCurve : public GeomHolder<Geom_BezierCurve, GeomCurve> {
  KV_TYPESYSTEM_HEADER()

 public:
  /// The segment from (0, 0, 0) to (0, 0, 1).
  GeomBezierCurve();
  explicit GeomBezierCurve(const Handle(Geom_BezierCurve)& curve);
  ~GeomBezierCurve() override;
  std::uint32_t get_memory_usage() const override { return 0; }
  GeometryObject* duplicate() const override;
};

class GeomTrimmedCurve : public GeomHolder<Geom_TrimmedCurve, GeomCurve> {
  KV_TYPESYSTEM_HEADER()

 public:
  /// Without geometry until setHandle.
  GeomTrimmedCurve();
  explicit GeomTrimmedCurve(const Handle(Geom_TrimmedCurve)& curve);
  ~GeomTrimmedCurve() override;
  std::uint32_t get_memory_usage() const override { return 0; }
  GeometryObject* duplicate() const override;
};

class GeomBSplineSurface : public GeomHolder<Geom_BSplineSurface, GeomSurface> {
  KV_TYPESYSTEM_HEADER()

 public:
  /// The unit square of the XY plane, the point at (u, v) being (u, v, 0).
  GeomBSplineSurface();
  explicit GeomBSplineSurface(const Handle(Geom_BSplineSurface)& surface);
  ~GeomBSplineSurface() override;
  std::uint32_t get_memory_usage() const override { return 0; }
  GeometryObject* duplicate() const override;
};

class GeomTrimmedSurface : public GeomHolder<Geom_RectangularTrimmedSurface, GeomSurface> {
  KV_TYPESYSTEM_HEADER()

 public:
  /// Without geometry until setHandle.
  GeomTrimmedSurface();
  explicit GeomTrimmedSurface(const Handle(Geom_RectangularTrimmedSurface)& surface);
  ~GeomTrimmedSurface() override;
  std::uint32_t get_memory_usage() const override { return 0; }
  GeometryObject* duplicate() const override;
};

}  // namespace Geom
