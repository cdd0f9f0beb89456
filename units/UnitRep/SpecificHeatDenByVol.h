#pragma once

#include "TableUnit.h"

namespace kvUnit::Utilities {

/// Heat capacity per volume (density times specific heat); base unit 1361, J/m³/K. Per-degree
/// units measure temperature intervals: a kelvin and a degree Celsius are the same size, a
/// degree Fahrenheit and a degree Rankine 5/9 of that. The default unit follows the unit
/// system and the temperature unit of the unit choice.
class SpecificHeatDenByVol : public TableUnit {
 public:
  SpecificHeatDenByVol();
  explicit SpecificHeatDenByVol(const std::vector<UnitType>& units);

  UnitType getUnitTypeBySystemType(const UnitSystemsDS& systems) override;

  KV_UNIT_CONVERTER(Jm3K1_To_mJmm3K1, 1365)
  KV_UNIT_CONVERTER(Jm3K1_To_ergcm3K1, 1369)
  KV_UNIT_CONVERTER(Jm3K1_To_pJum3K1, 1373)
  KV_UNIT_CONVERTER(Jm3K1_To_Jm3F1, 1363)
  KV_UNIT_CONVERTER(Jm3K1_To_mJmm3F1, 1367)
  KV_UNIT_CONVERTER(Jm3K1_To_ergcm3F1, 1371)
  KV_UNIT_CONVERTER(Jm3K1_To_pJum3F1, 1375)
  KV_UNIT_CONVERTER(Jm3K1_To_BTUin3F1, 1377)
  KV_UNIT_CONVERTER(Jm3K1_To_BTUft3F1, 1379)
};

}  // namespace kvUnit::Utilities
