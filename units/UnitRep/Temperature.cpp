#include "Temperature.h"

#include <cmath>

namespace kvUnit::Utilities {

namespace {
// A degree Celsius or kelvin in Fahrenheit-sized degrees: value × 9 / 5, in that order (the
// bits every conversion has always had), unless the product with 9 leaves the range of a
// double while the result does not (9e307 K is 1.62e308 °R): then value / 5 × 9.
double nineFifths(double value) {
  const double result = value * 9.0 / 5.0;
  return std::isfinite(result) || !std::isfinite(value) ? result : value / 5.0 * 9.0;
}

// The factors in the rows only mark the units as converted; convertMetric applies the
// offsets.
const UnitClassTable& temperatureTable() {
  static const UnitClassTable table{
      32,
      {
          {31, "K", "K", 1, 1, "K^1"},
          {32, "°C", "C", 1, 1, "C^1"},
          {33, "°R", "R", 1, 1, "R^1"},
          {34, "°F", "F", 1, 1, "F^1"},
      },
      {31, 32, 33, 34},
      {},  // the defaults depend on the temperature unit as well
      {{"K", 31}, {"C", 32}, {"R", 33}, {"F", 34}},
  };
  return table;
}
}  // namespace

Temperature::Temperature() : TableUnit(temperatureTable()) {}

Temperature::Temperature(const std::vector<UnitType>& units)
    : TableUnit(temperatureTable(), units) {}

double Temperature::convertMetric(double value, UnitType unit, bool toBase) {
  // Each formula is evaluated in the order written, so results are reproducible to the bit.
  switch (int(unit)) {
    case 32:
      return value;
    case 31:
      return toBase ? value - kKelvinOffset : value + kKelvinOffset;
    case 33:
      return toBase ? (value - kRankineOffset) / 9.0 * 5.0 : nineFifths(value) + kRankineOffset;
    case 34:
      return toBase ? (value - kFahrenheitOffset) / 9.0 * 5.0
                    : nineFifths(value) + kFahrenheitOffset;
    default:
      return dInvalidValue;
  }
}

// Kelvin, Rankine and Fahrenheit all stand in a fixed place to absolute zero (0 K, 0 °R,
// -459.67 °F): between two of them a temperature takes one step, not the way through °C, whose
// 273.15 would cost a small value its digits (1e-6 K came out as 1.8000000068e-6 °R) and leave
// absolute zero a few 1e-14 off (0 °R as -5.7e-14 K). A unit into itself still makes the round
// trip through the base, as every unit class does. A temperature beyond the range of a double
// in the target unit is refused (the unset value), as in every unit class.
double Temperature::convertByUnit(double value, UnitType from, UnitType to) {
  if (value != dInvalidValue && from != to) {
    const bool kelvin = from == 31 || to == 31, rankine = from == 33 || to == 33,
               fahrenheit = from == 34 || to == 34;
    if (kelvin && rankine)
      return refuseOverflow(value, from == 31 ? nineFifths(value) : value / 9.0 * 5.0);
    if (kelvin && fahrenheit)
      return refuseOverflow(value, from == 31 ? nineFifths(value) - kFahrenheitAtAbsoluteZero
                                              : (value + kFahrenheitAtAbsoluteZero) / 9.0 * 5.0);
    if (rankine && fahrenheit)
      return from == 33 ? value - kFahrenheitAtAbsoluteZero : value + kFahrenheitAtAbsoluteZero;
  }
  // The scales differ by offsets: no change of scale keeps the digits of a small value.
  return convertInRange(value, from, to, false);
}

double TemperatureInterval::convertMetric(double value, UnitType unit, bool toBase) {
  switch (int(unit)) {
    case 31:
    case 32:
      return value;
    case 33:
    case 34:
      return toBase ? value / 9.0 * 5.0 : nineFifths(value);
    default:
      return dInvalidValue;
  }
}

UnitType Temperature::getUnitTypeBySystemType(const UnitSystemsDS& systems) {
  switch (int(systems.system)) {
    case 1:  // SI always works in kelvin
      return UnitType(31);
    case 4:
    case 10:
    case 14:
    case 15:  // the inch and foot systems
      return UnitType(34);
    case 5:  // US Engineering
      return UnitType(33);
    case 2:
    case 3:
    case 6:
    case 7:
    case 8:
    case 9:
    case 11:
    case 12:
    case 13:
    case 16:
    case 17:
      return UnitType(systems.temperature == 32 ? 32 : 31);
    default:
      return UNIT_NONE;
  }
}

}  // namespace kvUnit::Utilities
