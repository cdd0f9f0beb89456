#pragma once

#include "TableUnit.h"

namespace kvUnit::Utilities {

/// Magnetic vector potential (flux per length); base unit 1031, T·m.
class MagneticPotential : public TableUnit {
 public:
  MagneticPotential();
  explicit MagneticPotential(const std::vector<UnitType>& units);

  KV_UNIT_CONVERTER(Txm_To_mTxmm, 1032)
  KV_UNIT_CONVERTER(Txm_To_Txcm, 1033)
  KV_UNIT_CONVERTER(Txm_To_Txum, 1034)
  KV_UNIT_CONVERTER(Txm_To_lineIn1, 1035)
  KV_UNIT_CONVERTER(Txm_To_lineFt1, 1036)
};

}  // namespace kvUnit::Utilities
