#pragma once

#include "TableUnit.h"

namespace kvUnit::Utilities {

/// Absolute temperature; base unit 32, °C. The scales differ by an offset as well as by the
/// size of their degree, so conversions are affine: K = °C + 273.15, °R = °C × 9 / 5 + 491.67,
/// °F = °C × 9 / 5 + 32. The default unit follows the unit system and, in the metric systems,
/// the temperature unit of the unit choice.
class Temperature : public TableUnit {
 public:
  Temperature();
  explicit Temperature(const std::vector<UnitType>& units);

  UnitType getUnitTypeBySystemType(const UnitSystemsDS& systems) override;
  double convertMetric(double value, UnitType unit, bool toBase) override;
  /// Between kelvin, Rankine and Fahrenheit in one step (see the source); every other pair
  /// through the base.
  double convertByUnit(double value, UnitType from, UnitType to) override;
  using TableUnit::convertByUnit;

  KV_UNIT_CONVERTER(cel_To_k, 31)
  KV_UNIT_CONVERTER(cel_To_r, 33)
  KV_UNIT_CONVERTER(cel_To_f, 34)

  static constexpr double kKelvinOffset = 273.15;
  static constexpr double kRankineOffset = 491.67;  // 273.15 × 9 / 5
  static constexpr double kFahrenheitOffset = 32.0;
  /// The Fahrenheit reading of absolute zero.
  static constexpr double kFahrenheitAtAbsoluteZero = 459.67;
};

/// A temperature interval (a difference of two temperatures, such as the WLF constant C2): the
/// units, names and defaults of Temperature, but the scales differ only by the size of their
/// degree, so a kelvin is a degree Celsius and a degree Rankine a degree Fahrenheit, without
/// offsets.
class TemperatureInterval : public Temperature {
 public:
  TemperatureInterval() = default;
  explicit TemperatureInterval(const std::vector<UnitType>& units) : Temperature(units) {}

  double convertMetric(double value, UnitType unit, bool toBase) override;
  /// Every pair through the base: intervals have no offsets to step around.
  double convertByUnit(double value, UnitType from, UnitType to) override {
    return TableUnit::convertByUnit(value, from, to);
  }
  using TableUnit::convertByUnit;
};

}  // namespace kvUnit::Utilities
