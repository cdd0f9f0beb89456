#pragma once

#include <Geom_Line.hxx>
#include <Geom_OffsetCurve.hxx>
#include <Geom_TrimmedCurve.hxx>

#include "Geom/GeometryObject.h"

namespace Geom {

class GeomArcOfCircle;

/// An infinite line.
class GeomLine : public GeomHolder<Geom_Line, GeomCurve> {
  KV_TYPESYSTEM_HEADER()

 public:
  /// Through the origin along (0, 0, 1).
  GeomLine();
  explicit GeomLine(const Handle(Geom_Line)& line);
  /// Through `position` along `direction` (normalised; a zero direction is refused by Open
  /// CASCADE's construction error).
  GeomLine(const Viraz::Vector3<double>& position, const Viraz::Vector3<double>& direction);
  ~GeomLine() override;
  std::uint32_t get_memory_usage() const override { return 64; }
  GeometryObject* duplicate() const override;

  void setLine(const Viraz::Vector3<double>& position, const Viraz::Vector3<double>& direction);
  Viraz::Vector3<double> getPos() const;
  Viraz::Vector3<double> getDir() const;
};

/// A bounded piece of a line.
class GeomLineSegment : public GeomHolder<Geom_TrimmedCurve, GeomCurve> {
  KV_TYPESYSTEM_HEADER()

 public:
  /// From (0, 0, 0) to (0, 0, 1).
  GeomLineSegment();
  ~GeomLineSegment() override;
  std::uint32_t get_memory_usage() const override { return 104; }
  GeometryObject* duplicate() const override;
  /// Refuses ("-=*Error: Basis curve is not linable.", Standard_Failure) a curve on anything
  /// but a line.
  void setHandle(const Handle(Geom_TrimmedCurve)& curve);

  Viraz::Vector3<double> getStartPoint() const;
  Viraz::Vector3<double> getEndPoint() const;
  /// The segment runs from `start` to `end`; equal points are refused and leave it unchanged.
  void setPoints(const Viraz::Vector3<double>& start, const Viraz::Vector3<double>& end);
};

/// An offset of a basis curve.
class GeomOffsetCurve : public GeomHolder<Geom_OffsetCurve, GeomCurve> {
  KV_TYPESYSTEM_HEADER()

 public:
  /// Without geometry until setHandle.
  GeomOffsetCurve();
  GeomOffsetCurve(const Handle(Geom_Curve)& basis, double offset, const gp_Dir& direction);
  explicit GeomOffsetCurve(const Handle(Geom_OffsetCurve)& curve);
  ~GeomOffsetCurve() override;
  std::uint32_t get_memory_usage() const override { return 0; }
  GeometryObject* duplicate() const override;
};

/// The arc of circle that fillets the corner of two segments in the XY plane, about `center`
/// with `radius`; null for parallel segments. Owned by the caller.
GeomArcOfCircle* createFilletGeometry(const GeomLineSegment* segment1, const GeomLineSegment* segment2,
                                      const Viraz::Vector3<double>& center, double radius);

}  // namespace Geom
