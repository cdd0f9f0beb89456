#pragma once

#include "TableUnit.h"

namespace kvUnit::Utilities {

/// Molar gas constant (energy per amount of substance and degree); base unit 1581, J/(K·mol).
class GasConstant : public TableUnit {
 public:
  GasConstant();

  KV_UNIT_CONVERTER(J_mol1K1_To_mJ_mol1K1, 1582)
  KV_UNIT_CONVERTER(J_mol1K1_To_uJ_mol1K1, 1583)
  KV_UNIT_CONVERTER(J_mol1K1_To_decatonnemm2s2_mol1K1, 1584)
  KV_UNIT_CONVERTER(J_mol1K1_To_kgmm2ns2_mol1K1, 1585)
  KV_UNIT_CONVERTER(J_mol1K1_To_gcm2s2_mol1K1, 1586)
  KV_UNIT_CONVERTER(J_mol1K1_To_gcm2us2_mol1K1, 1587)
  KV_UNIT_CONVERTER(J_mol1K1_To_kgum2s2_mol1K1, 1588)
  KV_UNIT_CONVERTER(J_mol1K1_To_BTUlb_mol1R1, 1589)
};

}  // namespace kvUnit::Utilities
