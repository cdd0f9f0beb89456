#pragma once

#include "TableUnit.h"

namespace kvUnit::Utilities {

/// Electric flux density (also polarization and electric displacement); base unit 971, C/m².
/// pC/µm² (974) is the base under another name.
class ElectricFluxDensity : public TableUnit {
 public:
  ElectricFluxDensity();
  explicit ElectricFluxDensity(const std::vector<UnitType>& units);

  KV_UNIT_CONVERTER(Cm2_To_Ccm2, 972)
  KV_UNIT_CONVERTER(Cm2_To_mCmm2, 973)
  KV_UNIT_CONVERTER(Cm2_To_pCum2, 974)
  KV_UNIT_CONVERTER(Cm2_To_Cin2, 975)
  KV_UNIT_CONVERTER(Cm2_To_Cft2, 976)
};

}  // namespace kvUnit::Utilities
