#pragma once

#include "TableUnit.h"

namespace kvUnit::Utilities {

/// Mass density; base unit 10, kg/m³. The units hub stores densities in kg/m³ through this
/// class.
class Density : public TableUnit {
 public:
  Density();
  explicit Density(const std::vector<UnitType>& units);

  KV_UNIT_CONVERTER(kgm3_To_gcm3, 11)
  KV_UNIT_CONVERTER(kgm3_To_kgmm3, 16)
  KV_UNIT_CONVERTER(kgm3_To_tonnemm3, 17)
  KV_UNIT_CONVERTER(kgm3_To_decatonnemm3, 18)
  KV_UNIT_CONVERTER(kgm3_To_kgum3, 19)
  KV_UNIT_CONVERTER(kgm3_To_mgmm3, 21)
  KV_UNIT_CONVERTER(kgm3_To_pgum3, 22)
  KV_UNIT_CONVERTER(kgm3_To_slugft3, 13)
  KV_UNIT_CONVERTER(kgm3_To_slugin3, 15)
  KV_UNIT_CONVERTER(kgm3_To_lbmft3, 12)
  KV_UNIT_CONVERTER(kgm3_To_lbmin3, 14)
  KV_UNIT_CONVERTER(kgm3_To_slinchin3, 20)
  KV_UNIT_CONVERTER(kgm3_To_slinchft3, 27)
  KV_UNIT_CONVERTER(kgm3_To_gm3, 23)
  KV_UNIT_CONVERTER(kgm3_To_kgl, 24)
  KV_UNIT_CONVERTER(kgm3_To_tm3, 25)
};

}  // namespace kvUnit::Utilities
