#include "LenthPerVolume.h"

namespace kvUnit::Utilities {

namespace {
const UnitClassTable& lenthPerVolumeTable() {
  static const UnitClassTable table{};
  return table;
}

// l/100km of one unit of each economy: 100 km × (litres per gallon) / (km per unit distance).
// US gallon 3.785411784 L, imperial gallon 4.54609 L, mile 1.609344 km.
constexpr double kMilesGalUS = 100.0 * 3.785411784 / 1.609344;
constexpr double kMilesGalUK = 100.0 * 4.54609 / 1.609344;
constexpr double kKmGalUS = 100.0 * 3.785411784;
constexpr double kKmGalUK = 100.0 * 4.54609;

// A consumption so small that its economy lies beyond the range of a double (1e-308 l/100km
// would be 2.4e310 miles per gallon) has no economy either: refused as a zero consumption is,
// not handed on as an infinity.
double reciprocal(double k, double value) {
  if (value == dInvalidValue || value == 0.0) return dInvalidValue;
  return TableUnit::refuseOverflow(value, k / value);
}
}  // namespace

LenthPerVolume::LenthPerVolume() : TableUnit(lenthPerVolumeTable()) {}

double LenthPerVolume::convertByUnit(double, UnitType, UnitType) { return 0.0; }

double LenthPerVolume::convertByUnit(double, int, int) { return dInvalidValue; }

double LenthPerVolume::convertMetric(double value, const QString& unit, bool toBase) {
  const QByteArray name = unit.toUtf8();
  if (name == "l100km") return value;
  if (name == "milesGalUS") return l100km_To_milesGalUS(value, toBase);
  if (name == "milesGalUK") return l100km_To_milesGalUK(value, toBase);
  if (name == "kmGalUS") return l100km_To_kmGalUS(value, toBase);
  if (name == "kmGalUK") return l100km_To_kmGalUK(value, toBase);
  return dInvalidValue;
}

// The conversion is its own inverse, so the direction does not change the formula.
double LenthPerVolume::l100km_To_milesGalUS(double value, bool) {
  return reciprocal(kMilesGalUS, value);
}
double LenthPerVolume::l100km_To_milesGalUK(double value, bool) {
  return reciprocal(kMilesGalUK, value);
}
double LenthPerVolume::l100km_To_kmGalUS(double value, bool) { return reciprocal(kKmGalUS, value); }
double LenthPerVolume::l100km_To_kmGalUK(double value, bool) { return reciprocal(kKmGalUK, value); }

}  // namespace kvUnit::Utilities
