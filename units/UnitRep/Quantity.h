#pragma once

#include <QMetaType>
#include <QString>

#include "kvQuantity.h"
#include "kvUnitTypes.h"

namespace kvUnit {

/// A value, or a vector of three values, with the quantity kind it measures and the unit it is
/// given in. The state flags belong to boundary-condition inputs (which components are given);
/// Quantity stores and copies them but never interprets them. A value equal to dInvalidValue
/// marks a quantity that is not valid.
class Quantity {
 public:
  bool stateX = false;
  bool stateY = false;
  bool stateZ = false;
  double value = 0.0;
  double x = 0.0;
  double y = 0.0;
  double z = 0.0;
  UnitType unit = UNIT_NONE;
  kvQuantity quantity = kvqNone;
  bool isVector = false;

  Quantity() = default;
  Quantity(double value, kvQuantity quantity, UnitType unit);
  Quantity(double x, double y, double z, kvQuantity quantity, UnitType unit);
  Quantity(bool stateX, bool stateY, bool stateZ, double x, double y, double z, kvQuantity quantity,
           UnitType unit);

  /// This quantity's value expressed in the unit of `other` (converted by the units hub when the
  /// units differ; the value itself when they agree, when `other` has no unit or when no unit
  /// class converts this kind).
  double get_value_as(const Quantity& other) const;

  bool operator==(const Quantity& other) const;
  /// Compare the values; throw std::logic_error when unit or kind differ.
  bool operator<(const Quantity& other) const;
  bool operator>(const Quantity& other) const;
  /// Sum and difference; throw std::logic_error when the units differ or when one operand is a
  /// vector and the other a scalar. Two vectors are added component by component, two scalars
  /// by their values.
  Quantity operator+(const Quantity& other) const;
  Quantity operator-(const Quantity& other) const;
  Quantity operator-() const;

  QString getUnitString() const;
  bool is_dimensionless() const;
  bool is_quantity() const;
  bool is_valid() const;
  void setInvalid();

  /// The text read as a number (C locale); 0.0 when it is no finite number ("nan", "inf" and
  /// numbers beyond the range of a double included), and then `*ok` (when given) is false.
  static double parse(const QString& text, bool* ok = nullptr);

  /// Value with at most 9 significant digits, compact exponent ("1e-5"), a blank and the unit.
  QString getUserString2() const;
  /// Value with 15 significant digits, a blank and the unit; also hands out both parts.
  QString getUserString(double& valueOut, QString& unitOut) const;
};

}  // namespace kvUnit

// Quantity-valued properties travel inside QVariant.
Q_DECLARE_METATYPE(kvUnit::Quantity)
