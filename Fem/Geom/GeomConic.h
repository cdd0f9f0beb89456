#pragma once

#include <Geom_Circle.hxx>
#include <Geom_Ellipse.hxx>
#include <Geom_Hyperbola.hxx>
#include <Geom_Parabola.hxx>
#include <Geom_TrimmedCurve.hxx>

#include "Geom/GeometryObject.h"

namespace Geom {

// Whole conics and arcs of conics. Edits of a size, an angle, a direction or a range that Open
// CASCADE refuses raise Viraz::ExceptionHandler with its message and leave the curve as it
// was. The XY switch of the arcs of circle and ellipse reads and writes ranges and end points
// as counter-clockwise angles seen looking down the z axis.

class GeomCircle : public GeomHolder<Geom_Circle, GeomCurve> {
  KV_TYPESYSTEM_HEADER()

 public:
  GeomCircle();
  explicit GeomCircle(const Handle(Geom_Circle)& circle);
  ~GeomCircle() override;
  std::uint32_t get_memory_usage() const override { return 120; }
  GeometryObject* duplicate() const override;

  Viraz::Vector3<double> getCenter() const;
  void setCenter(const Viraz::Vector3<double>& center);
  double getRadius() const;
  /// A radius below 0 is refused; 0 is accepted.
  void setRadius(double radius);
  bool isReversed() const;
};

class GeomArcOfCircle : public GeomHolder<Geom_TrimmedCurve, GeomCurve> {
  KV_TYPESYSTEM_HEADER()

 public:
  GeomArcOfCircle();
  /// Trims the given circle itself from its first to its last parameter (no copy).
  explicit GeomArcOfCircle(const Handle(Geom_Circle)& circle);
  ~GeomArcOfCircle() override;
  std::uint32_t get_memory_usage() const override { return 136; }
  GeometryObject* duplicate() const override;
  /// Refuses ("Basis curve is not a circle", Standard_Failure) a curve on another conic.
  void setHandle(const Handle(Geom_TrimmedCurve)& curve);

  Viraz::Vector3<double> getCenter() const;
  void setCenter(const Viraz::Vector3<double>& center);
  double getRadius() const;
  void setRadius(double radius);
  bool isReversedInXY() const;
  void get_range(double& first, double& last, bool emulateCCWXY) const;
  void set_range(double first, double last, bool emulateCCWXY);
  Viraz::Vector3<double> getStartPoint(bool emulateCCWXY) const;
  Viraz::Vector3<double> getEndPoint(bool emulateCCWXY) const;

 private:
  Handle(Geom_Circle) circle() const;
};

class GeomEllipse : public GeomHolder<Geom_Ellipse, GeomCurve> {
  KV_TYPESYSTEM_HEADER()

 public:
  GeomEllipse();
  explicit GeomEllipse(const Handle(Geom_Ellipse)& ellipse);
  ~GeomEllipse() override;
  std::uint32_t get_memory_usage() const override { return 128; }
  GeometryObject* duplicate() const override;

  Viraz::Vector3<double> getCenter() const;
  void setCenter(const Viraz::Vector3<double>& center);
  double getMajorRadius() const;
  void setMajorRadius(double radius);
  double getMinorRadius() const;
  void setMinorRadius(double radius);
  double getAngleXU() const;
  void setAngleXU(double angle);
  Viraz::Vector3<double> getMajorAxisDir() const;
  /// Turns the major axis towards `direction` in the ellipse's plane; a vector shorter than
  /// 1e-7 is ignored, one along the normal is refused.
  void setMajorAxisDir(Viraz::Vector3<double> direction);
  bool isReversedInXY() const;
};

class GeomArcOfEllipse : public GeomHolder<Geom_TrimmedCurve, GeomCurve> {
  KV_TYPESYSTEM_HEADER()

 public:
  GeomArcOfEllipse();
  explicit GeomArcOfEllipse(const Handle(Geom_Ellipse)& ellipse);
  ~GeomArcOfEllipse() override;
  std::uint32_t get_memory_usage() const override { return 144; }
  GeometryObject* duplicate() const override;
  /// Refuses ("Basis curve is not an ellipse") a curve on another conic.
  void setHandle(const Handle(Geom_TrimmedCurve)& curve);

  Viraz::Vector3<double> getCenter() const;
  void setCenter(const Viraz::Vector3<double>& center);
  double getMajorRadius() const;
  void setMajorRadius(double radius);
  double getMinorRadius() const;
  void setMinorRadius(double radius);
  double getAngleXU() const;
  void setAngleXU(double angle);
  Viraz::Vector3<double> getMajorAxisDir() const;
  void setMajorAxisDir(Viraz::Vector3<double> direction);
  bool isReversedInXY() const;
  void get_range(double& first, double& last, bool emulateCCWXY) const;
  void set_range(double first, double last, bool emulateCCWXY);
  Viraz::Vector3<double> getStartPoint(bool emulateCCWXY) const;
  Viraz::Vector3<double> getEndPoint(bool emulateCCWXY) const;

 private:
  Handle(Geom_Ellipse) ellipse() const;
};

class GeomHyperbola : public GeomHolder<Geom_Hyperbola, GeomCurve> {
  KV_TYPESYSTEM_HEADER()

 public:
  GeomHyperbola();
  explicit GeomHyperbola(const Handle(Geom_Hyperbola)& hyperbola);
  ~GeomHyperbola() override;
  std::uint32_t get_memory_usage() const override { return 128; }
  GeometryObject* duplicate() const override;

  Viraz::Vector3<double> getCenter() const;
  void setCenter(const Viraz::Vector3<double>& center);
  double getMajorRadius() const;
  void setMajorRadius(double radius);
  double getMinorRadius() const;
  void setMinorRadius(double radius);
  double getAngleXU() const;
  void setAngleXU(double angle);
};

class GeomArcOfHyperbola : public GeomHolder<Geom_TrimmedCurve, GeomCurve> {
  KV_TYPESYSTEM_HEADER()

 public:
  GeomArcOfHyperbola();
  explicit GeomArcOfHyperbola(const Handle(Geom_Hyperbola)& hyperbola);
  ~GeomArcOfHyperbola() override;
  std::uint32_t get_memory_usage() const override { return 144; }
  GeometryObject* duplicate() const override;
  /// Refuses ("-=*Error: Basis curve is not hyperbolic.") a curve on another conic.
  void setHandle(const Handle(Geom_TrimmedCurve)& curve);

  Viraz::Vector3<double> getCenter() const;
  void setCenter(const Viraz::Vector3<double>& center);
  double getMajorRadius() const;
  void setMajorRadius(double radius);
  double getMinorRadius() const;
  void setMinorRadius(double radius);
  double getAngleXU() const;
  void setAngleXU(double angle);
  void get_range(double& first, double& last) const;
  void set_range(double first, double last);
  Viraz::Vector3<double> getStartPoint() const;
  Viraz::Vector3<double> getEndPoint() const;

 private:
  Handle(Geom_Hyperbola) hyperbola() const;
};

class GeomParabola : public GeomHolder<Geom_Parabola, GeomCurve> {
  KV_TYPESYSTEM_HEADER()

 public:
  GeomParabola();
  explicit GeomParabola(const Handle(Geom_Parabola)& parabola);
  ~GeomParabola() override;
  std::uint32_t get_memory_usage() const override { return 120; }
  GeometryObject* duplicate() const override;

  Viraz::Vector3<double> getCenter() const;
  void setCenter(const Viraz::Vector3<double>& center);
  double getFocal() const;
  void setFocal(double focal);
  double getAngleXU() const;
  void setAngleXU(double angle);
};

class GeomArcOfParabola : public GeomHolder<Geom_TrimmedCurve, GeomCurve> {
  KV_TYPESYSTEM_HEADER()

 public:
  GeomArcOfParabola();
  explicit GeomArcOfParabola(const Handle(Geom_Parabola)& parabola);
  ~GeomArcOfParabola() override;
  std::uint32_t get_memory_usage() const override { return 136; }
  GeometryObject* duplicate() const override;
  /// Refuses ("-=*Error: Basis curve is not parabolic.") a curve on another conic.
  void setHandle(const Handle(Geom_TrimmedCurve)& curve);

  Viraz::Vector3<double> getCenter() const;
  void setCenter(const Viraz::Vector3<double>& center);
  double getFocal() const;
  void setFocal(double focal);
  double getAngleXU() const;
  void setAngleXU(double angle);
  void get_range(double& first, double& last) const;
  void set_range(double first, double last);
  Viraz::Vector3<double> getStartPoint() const;
  Viraz::Vector3<double> getEndPoint() const;

 private:
  Handle(Geom_Parabola) parabola() const;
};

}  // namespace Geom
