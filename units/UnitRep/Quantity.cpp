/*
 * Implements values that carry a kind and a unit, with comparison, arithmetic, parsing and text
 * output. Arithmetic and comparison never convert: operands must already share a unit, and
 * get_value_as is the way to get there. Conversion and unit symbols come from the UnitsHub
 * singleton, and both paths cope with its absence.
 */
#include "Quantity.h"

#include <cmath>
#include <stdexcept>

#include "UnitsHub.h"

namespace kvUnit {

Quantity::Quantity(double v, kvQuantity q, UnitType u) : value(v), unit(u), quantity(q) {}

// The scalar value keeps its default of 0.0 here, since a vector holds its numbers in x, y and z.
Quantity::Quantity(double x_, double y_, double z_, kvQuantity q, UnitType u)
    : x(x_), y(y_), z(z_), unit(u), quantity(q), isVector(true) {}

Quantity::Quantity(bool sx, bool sy, bool sz, double x_, double y_, double z_, kvQuantity q,
                   UnitType u)
    : stateX(sx),
      stateY(sy),
      stateZ(sz),
      x(x_),
      y(y_),
      z(z_),
      unit(u),
      quantity(q),
      isVector(true) {}

double Quantity::get_value_as(const Quantity& other) const {
  UnitsHub* hub = UnitsHub::_pcSingleton;
  // The hub pointer is tested before it is used, so this order matters. Without a conversion the
  // number comes back unchanged, still in this quantity's own unit.
  if (other.unit == unit || other.unit == UNIT_NONE || !hub || !hub->getUnitByQuantity(quantity))
    return value;
  return hub->convertByUnit(quantity, value, unit, other.unit);
}

bool Quantity::operator==(const Quantity& other) const {
  // Equality is exact and does not convert, so 1 m and 1000 mm are unequal. The state flags take
  // no part.
  if (isVector != other.isVector || unit != other.unit || quantity != other.quantity) return false;
  if (isVector) return x == other.x && y == other.y && z == other.z;
  return value == other.value;
}

bool Quantity::operator<(const Quantity& other) const {
  // Bare numbers in different units have no meaningful order: 5 mm would come out above 1 m.
  if (unit != other.unit || quantity != other.quantity)
    throw std::logic_error("Comparing quantities requires the same unit.");
  return value < other.value;
}

bool Quantity::operator>(const Quantity& other) const {
  if (unit != other.unit || quantity != other.quantity)
    throw std::logic_error("Comparing quantities requires the same unit.");
  return value > other.value;
}

namespace {
// A scalar has no components and a vector no value: a sum or difference of the two would keep
// the scalar's value and drop the vector's components without a word.
void requireSameShape(const Quantity& a, const Quantity& b) {
  if (a.isVector != b.isVector)
    throw std::logic_error("A vector and a scalar quantity do not add or subtract.");
}
}  // namespace

Quantity Quantity::operator+(const Quantity& other) const {
  if (unit != other.unit) throw std::logic_error("Unit mismatches.");
  requireSameShape(*this, other);
  // Both operands have the same shape by now. The sum is built afresh, so its state flags are
  // false.
  if (isVector && other.isVector)
    return Quantity(x + other.x, y + other.y, z + other.z, quantity, unit);
  return Quantity(value + other.value, quantity, unit);
}

Quantity Quantity::operator-(const Quantity& other) const {
  if (unit != other.unit) throw std::logic_error("Unit mismatches.");
  requireSameShape(*this, other);
  if (isVector && other.isVector)
    return Quantity(x - other.x, y - other.y, z - other.z, quantity, unit);
  return Quantity(value - other.value, quantity, unit);
}

Quantity Quantity::operator-() const {
  if (isVector) return Quantity(-x, -y, -z, quantity, unit);
  return Quantity(-value, quantity, unit);
}

QString Quantity::getUnitString() const {
  // Without the units hub no unit class is known: no symbol.
  UnitsHub* hub = UnitsHub::_pcSingleton;
  return hub ? hub->getUnitSymbol(quantity, unit) : QString();
}

bool Quantity::is_dimensionless() const { return unit == UNIT_DIMENSIONLESS; }

bool Quantity::is_quantity() const {
  // What remains is a known kind that has no unit assigned yet; with unit 51, for example, the
  // answer is false.
  if (value == dInvalidValue || quantity == kvqNone) return false;
  return unit == UNIT_NONE;
}

bool Quantity::is_valid() const { return value != dInvalidValue; }

void Quantity::setInvalid() { value = dInvalidValue; }

double Quantity::parse(const QString& text, bool* ok) {
  bool good = false;
  const double v = text.toDouble(&good);  // C locale, surrounding blanks allowed
  // toDouble also reads "nan" and "inf": no value a quantity can hold.
  good = good && std::isfinite(v);
  if (ok) *ok = good;
  return good ? v : 0.0;
}

QString Quantity::getUserString2() const {
  QString number = QString::number(value, 'g', 9);
  // The plus sign must go first, so that the next step finds "e0": 1e+06 becomes 1e06, then 1e6.
  // Likewise 1e-05 becomes 1e-5, while 1e+100 just loses its sign.
  number.remove(QLatin1Char('+'));
  number.replace(QLatin1String("e0"), QLatin1String("e"));
  number.replace(QLatin1String("e-0"), QLatin1String("e-"));
  // Both parts are filled in by one call, so a percent sign in the unit is not taken for a
  // placeholder.
  return QStringLiteral("%1 %2").arg(number, getUnitString());
}

QString Quantity::getUserString(double& valueOut, QString& unitOut) const {
  // The caller gets the full double, while the text is rounded to 15 digits and keeps exponents
  // such as 1e-05.
  valueOut = value;
  unitOut = getUnitString();
  return QString::number(value, 'g', 15) + QLatin1Char(' ') + unitOut;
}

}  // namespace kvUnit
