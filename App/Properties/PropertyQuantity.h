#pragma once

#include <QString>

#include "PropertyDecimal.h"
#include "PropertyVector.h"
#include "Quantity.h"
#include "kvQuantity.h"
#include "kvUnitTypes.h"

namespace Obj {

/// A decimal value with its physical kind and unit. A per-kind class takes the unit that the
/// active unit system gives its kind; a change of unit system converts the value (an unset
/// value stays unset) and announces the change.
class PropertyQuantity : public PropertyDecimal {
  KV_TYPESYSTEM_HEADER()

 public:
  PropertyQuantity();
  ~PropertyQuantity() override;
  /// Value, unit and kind; no notification.
  PropertyQuantity& operator=(const PropertyQuantity& other);

  kvUnit::Quantity getQuantityValue() const;
  QString getUnitSymbol() const;
  virtual void onUnitsChanged(const kvUnit::UnitSystemsDS& system);

  const char* get_editor_name() const override;

  kvUnit::UnitType unit = kvUnit::UNIT_DIMENSIONLESS;
  kvUnit::kvQuantity kind = kvUnit::kvqNone;

 protected:
  /// Sets the kind and the unit the active system gives it (no unit without a units hub).
  void setDefaultKind(kvUnit::kvQuantity kind);
  /// The conversion step of a unit change, without the notification.
  void convertTo(const kvUnit::UnitSystemsDS& system);
};

/// A quantity with a range record for the editor (lower bound, upper bound, step).
class PropertyQuantityConstraint : public PropertyQuantity {
  KV_TYPESYSTEM_HEADER()

 public:
  struct Constraints {
    double LowerBound;
    double UpperBound;
    double StepSize;
  };

  PropertyQuantityConstraint();
  ~PropertyQuantityConstraint() override;
  PropertyQuantityConstraint(const PropertyQuantityConstraint& other) = default;
  /// Value, unit and kind; the range pointer stays.
  PropertyQuantityConstraint& operator=(const PropertyQuantityConstraint& other) {
    PropertyQuantity::operator=(other);
    return *this;
  }
  using PropertyQuantity::operator=;

  void setConstraints(const Constraints* record) { _constraints = record; }
  const Constraints* getConstraints() const { return _constraints; }

  /// An angle with a range switches between the degree and radian records.
  void onUnitsChanged(const kvUnit::UnitSystemsDS& system) override;

  const char* get_editor_name() const override;

 private:
  const Constraints* _constraints = nullptr;
};

extern const PropertyQuantityConstraint::Constraints LengthStandard;
extern const PropertyQuantityConstraint::Constraints TimeStandard;
extern const PropertyQuantityConstraint::Constraints AngleDegreesStandard;
extern const PropertyQuantityConstraint::Constraints AngleRadiansStandard;

#define KV_QUANTITY_KIND_CLASS(Name, Base)            \
  class Name : public Base {                          \
    KV_TYPESYSTEM_HEADER()                            \
   public:                                            \
    Name();                                           \
    ~Name() override;                                 \
    using Base::operator=;                            \
  };

KV_QUANTITY_KIND_CLASS(PropertyDistance, PropertyQuantity)
KV_QUANTITY_KIND_CLASS(PropertyVelocity, PropertyQuantity)
KV_QUANTITY_KIND_CLASS(PropertyAcceleration, PropertyQuantity)
KV_QUANTITY_KIND_CLASS(PropertyFrequency, PropertyQuantity)
KV_QUANTITY_KIND_CLASS(PropertyPressure, PropertyQuantity)
KV_QUANTITY_KIND_CLASS(PropertyMass, PropertyQuantity)
KV_QUANTITY_KIND_CLASS(PropertyTemperature, PropertyQuantity)
KV_QUANTITY_KIND_CLASS(PropertyThermalConvection, PropertyQuantity)
KV_QUANTITY_KIND_CLASS(PropertySurfaceHeatFlux, PropertyQuantity)
KV_QUANTITY_KIND_CLASS(PropertyVolumeHeatFlux, PropertyQuantity)
KV_QUANTITY_KIND_CLASS(PropertyHeatFlow, PropertyQuantity)
KV_QUANTITY_KIND_CLASS(PropertyVolume, PropertyQuantityConstraint)
KV_QUANTITY_KIND_CLASS(PropertyTime, PropertyQuantityConstraint)

#undef KV_QUANTITY_KIND_CLASS

/// A length, ranged 0 to 2147483647.
class PropertyLength : public PropertyQuantityConstraint {
  KV_TYPESYSTEM_HEADER()

 public:
  PropertyLength();
  /// Value and unit as given; no range record.
  PropertyLength(double value, kvUnit::UnitType unit);
  ~PropertyLength() override;
  using PropertyQuantityConstraint::operator=;
};

/// An area, ranged 0 to 2147483647.
class PropertyArea : public PropertyQuantityConstraint {
  KV_TYPESYSTEM_HEADER()

 public:
  PropertyArea();
  PropertyArea(double value, kvUnit::UnitType unit);
  ~PropertyArea() override;
  using PropertyQuantityConstraint::operator=;
};

/// An angle, ranged by its unit: degrees -360 to 360, radians -2π to 2π.
class PropertyAngle : public PropertyQuantityConstraint {
  KV_TYPESYSTEM_HEADER()

 public:
  PropertyAngle();
  PropertyAngle(double value, kvUnit::UnitType unit);
  ~PropertyAngle() override;
  using PropertyQuantityConstraint::operator=;

 private:
  void pickRange();
};

/// A three-component vector with its physical kind and unit.
class PropertyQuantityVector : public PropertyVector {
  KV_TYPESYSTEM_HEADER()

 public:
  PropertyQuantityVector();
  ~PropertyQuantityVector() override;
  /// Vector, unit and kind; no notification.
  PropertyQuantityVector& operator=(const PropertyQuantityVector& other);

  kvUnit::Quantity getQuantityValue() const;
  /// Sets the kind and its default unit; the components are not converted.
  void setDefaultQuantityUnitType(kvUnit::kvQuantity kind);
  virtual void onUnitsChanged(const kvUnit::UnitSystemsDS& system);

  const char* get_editor_name() const override;

  kvUnit::UnitType unit = kvUnit::UNIT_DIMENSIONLESS;
  kvUnit::kvQuantity kind = kvUnit::kvqNone;
};

/// A vector of lengths.
class PropertyVectorLength : public PropertyQuantityVector {
  KV_TYPESYSTEM_HEADER()

 public:
  PropertyVectorLength();
  ~PropertyVectorLength() override;
  using PropertyQuantityVector::operator=;
};

/// A position without a unit (never converted).
class PropertyPosition : public PropertyVector {
  KV_TYPESYSTEM_HEADER()

 public:
  PropertyPosition();
  ~PropertyPosition() override;
  using PropertyVector::operator=;
  const char* get_editor_name() const override;
};

/// A direction without a unit (never converted).
class PropertyDirection : public PropertyVector {
  KV_TYPESYSTEM_HEADER()

 public:
  PropertyDirection();
  ~PropertyDirection() override;
  using PropertyVector::operator=;
  const char* get_editor_name() const override;
};

}  // namespace Obj
