#pragma once

#include "TableUnit.h"

namespace kvUnit::Utilities {

/// Inverse temperature interval (thermal expansivity); base unit 36, 1/°C, with 35, 1/K, equal
/// to it. The default unit also depends on the user's temperature unit.
class PerTemperature : public TableUnit {
 public:
  PerTemperature();
  explicit PerTemperature(const std::vector<UnitType>& units);

  UnitType getUnitTypeBySystemType(const UnitSystemsDS& systems) override;
  double convertMetric(double value, UnitType unit, bool toBase) override;

  KV_UNIT_CONVERTER(C1_To_R1, 37)
  KV_UNIT_CONVERTER(C1_To_F1, 38)
};

}  // namespace kvUnit::Utilities
