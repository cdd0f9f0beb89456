#pragma once

#include "TableUnit.h"

namespace kvUnit::Utilities {

/// Energy per volume; base unit 1341, J/m³. Unit systems 14 and 15 name no unit.
class EnergyDensityByVolume : public TableUnit {
 public:
  EnergyDensityByVolume();
  explicit EnergyDensityByVolume(const std::vector<UnitType>& units);

  KV_UNIT_CONVERTER(Jm3_To_JL, 1342)
  KV_UNIT_CONVERTER(Jm3_To_mJmm3, 1343)
  KV_UNIT_CONVERTER(Jm3_To_ergcm3, 1344)
  KV_UNIT_CONVERTER(Jm3_To_pJum3, 1345)
  KV_UNIT_CONVERTER(Jm3_To_BTUft3, 1346)
  KV_UNIT_CONVERTER(Jm3_To_lbin2s2in3, 1347)
  KV_UNIT_CONVERTER(Jm3_To_lbmin2s2in3, 1348)
};

}  // namespace kvUnit::Utilities
