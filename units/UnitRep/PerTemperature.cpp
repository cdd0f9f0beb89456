#include "PerTemperature.h"

#include <cmath>

namespace kvUnit::Utilities {

namespace {
// No offset takes part: these count per degree of an interval, and a Fahrenheit or Rankine
// degree is 5/9 of a kelvin. The way out of the base is value × 5 / 9 (see convertMetric); the
// stored from-base factor only marks the unit as converted. Unit 1 decomposes into nothing.
const UnitClassTable& perTemperatureTable() {
  static const UnitClassTable table{
      36,
      {
          {1, nullptr, nullptr, Factor::none(), Factor::none(), ""},
          {35, "1/K", "K^-1", 1, 1, "K^-1"},
          {36, "1/°C", "C^-1", 1, 1, "C^-1"},
          {37, "1/°R", "R^-1", 1.8, 5.0 / 9.0, "R^-1"},
          {38, "1/°F", "F^-1", 1.8, 5.0 / 9.0, "F^-1"},
      },
      {35, 36, 37, 38},
      {},
      {},
  };
  return table;
}
}  // namespace

PerTemperature::PerTemperature() : TableUnit(perTemperatureTable()) {}
PerTemperature::PerTemperature(const std::vector<UnitType>& units)
    : TableUnit(perTemperatureTable(), units) {}

UnitType PerTemperature::getUnitTypeBySystemType(const UnitSystemsDS& systems) {
  switch (systems.system) {
    case 1:
      return UnitType(35);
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
      return UnitType(systems.temperature == 32 ? 36 : 35);
    case 4:
    case 10:
    case 14:
    case 15:
      return UnitType(38);
    case 5:
      return UnitType(37);
    default:
      return UNIT_NONE;
  }
}

double PerTemperature::convertMetric(double value, UnitType unit, bool toBase) {
  if ((unit == 37 || unit == 38) && !toBase) {
    // value × 5 / 9 in that order, unless value × 5 alone leaves the range of a double while
    // the result does not (1e308 1/K is 5.6e307 1/°F): then value / 9 × 5.
    const double result = value * 5.0 / 9.0;
    return std::isfinite(result) || !std::isfinite(value) ? result : value / 9.0 * 5.0;
  }
  return TableUnit::convertMetric(value, unit, toBase);
}

}  // namespace kvUnit::Utilities
