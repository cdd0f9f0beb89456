#pragma once

#include <QString>

#include "TableUnit.h"

namespace kvUnit::Utilities {

/// Fuel economy. The class has no unit types: its slots answer with constants (0.0 by unit type,
/// the unset value by index). Its conversions work by unit name, with litres per 100 km
/// ("l100km") as the base.
///
/// Fuel consumption and distance per volume are inverse to each other, so every named unit
/// converts as base = K / value and value = K / base, K being the consumption in l/100km of one
/// unit of the named economy. A zero value (an infinite consumption) gives the unset value, and
/// the unset value passes through unchanged.
class LenthPerVolume : public TableUnit {
 public:
  LenthPerVolume();

  double convertByUnit(double value, UnitType from, UnitType to) override;
  double convertByUnit(double value, int fromIndex, int toIndex) override;
  using TableUnit::convertByUnit;

  using TableUnit::convertMetric;
  /// Converts between "l100km" and "milesGalUS", "milesGalUK", "kmGalUS" or "kmGalUK" (exact,
  /// case-sensitive names); any other name gives the unset value.
  double convertMetric(double value, const QString& unit, bool toBase);

  double l100km_To_milesGalUS(double value, bool toBase = false);
  double l100km_To_milesGalUK(double value, bool toBase = false);
  double l100km_To_kmGalUS(double value, bool toBase = false);
  double l100km_To_kmGalUK(double value, bool toBase = false);
};

}  // namespace kvUnit::Utilities
