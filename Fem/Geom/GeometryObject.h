#pragma once

#include <cstdint>
#include <string>

#include <Geom_CartesianPoint.hxx>
#include <Geom_Geometry.hxx>
#include <Standard_Failure.hxx>
#include <TopoDS_Shape.hxx>
#include <gce_ErrorType.hxx>
#include <gp_Dir.hxx>

#include "DataPersistence.h"
#include "TypeSystemMacros.h"
#include "Vector3.h"

namespace Json {
class Value;
}

namespace Geom {

/// Refuses a value of no number or an infinite one, which Open CASCADE takes as it comes (or
/// checks against a bound alone) and makes geometry of NaN points from: a Viraz::ExceptionHandler
/// "-=*Error: the <what> is not a finite number.".
void requireFinite(double value, const char* what);

/// A point, curve or surface of Open CASCADE held by a model object. The object owns its
/// geometry: every way in (constructor from a handle, setHandle, duplicate) stores a copy, so
/// it never shares geometry with a caller. Geometry objects have no stored form in the project
/// file.
class GeometryObject : public Viraz::DataPersistence {
  KV_TYPESYSTEM_HEADER()

 public:
  GeometryObject();
  ~GeometryObject() override;

  std::uint32_t get_memory_usage() const override;
  void save(Hdf5FileWriter& writer, const std::string& path) override;
  void resume(Hdf5FileReader& reader, const std::string& path) override;

  /// A vertex, an edge over the whole curve or a face over the whole surface.
  virtual TopoDS_Shape toShape() const = 0;
  /// The held geometry; callers down-cast it. Null in an "empty" object until setHandle.
  virtual const Handle(Geom_Geometry)& handle() const = 0;
  /// A new object of the same class with its own copy of the geometry, owned by the caller.
  virtual GeometryObject* duplicate() const = 0;
  virtual void save_jsonDB(Json::Value& value);
  virtual void load_jsonDB(Json::Value& value);

  bool getGeometryFlag() const { return geometryFlag; }
  void setGeometryFlag(bool flag) { geometryFlag = flag; }

 protected:
  /// Raises "-=*Error: no geometry" (Standard_NullObject) for an object whose geometry was never
  /// set; shapes and evaluations of an empty object call it first.
  void requireGeometry() const;
  bool geometryFlag = false;
};

/// The handle of one geometry type and the copy rules of the family. `Occt` is the Open
/// CASCADE class held, `Base` the model base class.
template <class Occt, class Base>
class GeomHolder : public Base {
 public:
  const Handle(Geom_Geometry)& handle() const override { return geometry; }
  const Handle(Occt)& getHandle() const { return geometry; }
  /// Replaces the geometry by a copy of `given`, which must not be null.
  void setHandle(const Handle(Occt)& given) { geometry = copyOf(given); }

 protected:
  GeomHolder() = default;
  explicit GeomHolder(const Handle(Occt)& given) : geometry(copyOf(given)) {}
  explicit GeomHolder(Handle(Occt)&& made, bool) : geometry(std::move(made)) {}
  static Handle(Occt) copyOf(const Handle(Occt)& given) { return Handle(Occt)::DownCast(given->Copy()); }
  /// A duplicate of `self` built from its handle, with the same flag.
  template <class Derived>
  static Derived* duplicateOf(const Derived& self) {
    Derived* copy = self.geometry.IsNull() ? new Derived() : new Derived(self.geometry);
    copy->setGeometryFlag(self.getGeometryFlag());
    return copy;
  }
  Handle(Occt) geometry;
};

class GeomPoint : public GeomHolder<Geom_CartesianPoint, GeometryObject> {
  KV_TYPESYSTEM_HEADER()

 public:
  GeomPoint();
  explicit GeomPoint(const Viraz::Vector3<double>& point);
  explicit GeomPoint(const Handle(Geom_CartesianPoint)& point);
  ~GeomPoint() override;

  std::uint32_t get_memory_usage() const override { return 40; }
  TopoDS_Shape toShape() const override;
  GeometryObject* duplicate() const override;

  Viraz::Vector3<double> getPoint() const;
  void setPoint(const Viraz::Vector3<double>& point);
};

/// A curve: an edge over its whole parameter range and its local properties.
class GeomCurve : public GeometryObject {
  KV_TYPESYSTEM_HEADER()

 public:
  GeomCurve();
  ~GeomCurve() override;

  TopoDS_Shape toShape() const override;
  /// The unit tangent at u; false (dir unchanged) where it is not defined.
  bool tangent(double u, gp_Dir& dir) const;
  /// The principal normal at u; false (dir unchanged) where the tangent or the curvature
  /// vanishes, as along a line.
  bool normal(double u, gp_Dir& dir) const;
  Viraz::Vector3<double> pointAtParameter(double u) const;
  Viraz::Vector3<double> firstDerivativeAtParameter(double u) const;
  Viraz::Vector3<double> secondDerivativeAtParameter(double u) const;
  /// The parameter of the curve point nearest to `point`; false (u unchanged) when there is no
  /// curve or no projection.
  bool closestParameter(const Viraz::Vector3<double>& point, double& u) const;
  /// The same on the basis curve of a trimmed curve (a parameter of the whole conic).
  bool closestParameterToBasicCurve(const Viraz::Vector3<double>& point, double& u) const;
};

/// A surface: a face over its parameter bounds and its tangents.
class GeomSurface : public GeometryObject {
  KV_TYPESYSTEM_HEADER()

 public:
  GeomSurface();
  ~GeomSurface() override;

  TopoDS_Shape toShape() const override;
  bool tangentU(double u, double v, gp_Dir& dir) const;
  bool tangentV(double u, double v, gp_Dir& dir) const;
};

class GeomLineSegment;

/// Intersection of the line through p1 along d1 with the line through p2 along d2 in the XY
/// plane (z of the result 0); false for lines parallel within 1e-10.
bool find2DLinesIntersection(const Viraz::Vector3<double>& p1, const Viraz::Vector3<double>& d1,
                             const Viraz::Vector3<double>& p2, const Viraz::Vector3<double>& d2,
                             Viraz::Vector3<double>& result);
bool find2DLinesIntersection(const GeomLineSegment* s1, const GeomLineSegment* s2, Viraz::Vector3<double>& result);
/// A fillet radius for the corner of two segments on the side of the reference points, or -1.
double suggestFilletRadius(const GeomLineSegment* s1, const GeomLineSegment* s2, const Viraz::Vector3<double>& ref1,
                           const Viraz::Vector3<double>& ref2);
/// The centre of the fillet of `radius` on the side of the reference points.
bool findFilletCenter(const GeomLineSegment* s1, const GeomLineSegment* s2, double radius,
                      const Viraz::Vector3<double>& ref1, const Viraz::Vector3<double>& ref2,
                      Viraz::Vector3<double>& center);
/// The same with the segments' midpoints as reference points.
bool findFilletCenter(const GeomLineSegment* s1, const GeomLineSegment* s2, double radius,
                      Viraz::Vector3<double>& center);

/// The message of a status of Open CASCADE's geometry constructors.
const char* gce_ErrorStatusText(gce_ErrorType status);

}  // namespace Geom
