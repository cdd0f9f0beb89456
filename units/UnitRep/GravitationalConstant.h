#pragma once

#include "TableUnit.h"

namespace kvUnit::Utilities {

/// Gravitational constant (a length cubed per mass and squared time); base unit 1601,
/// N·m²/kg² = m³/(kg·s²).
class GravitationalConstant : public TableUnit {
 public:
  GravitationalConstant();
  explicit GravitationalConstant(const std::vector<UnitType>& units);

  KV_UNIT_CONVERTER(Nm2kg2_To_mmkg1s2, 1602)
  KV_UNIT_CONVERTER(Nm2kg2_To_mmkg1ns2, 1603)
  KV_UNIT_CONVERTER(Nm2kg2_To_mmtonne1s2, 1604)
  KV_UNIT_CONVERTER(Nm2kg2_To_umkg1s2, 1605)
  KV_UNIT_CONVERTER(Nm2kg2_To_cmg1s2, 1606)
  KV_UNIT_CONVERTER(Nm2kg2_To_cmg1us2, 1607)
  KV_UNIT_CONVERTER(Nm2kg2_To_mmdecatonne1s2, 1608)
  KV_UNIT_CONVERTER(Nm2kg2_To_inchslug1s2, 1609)
  KV_UNIT_CONVERTER(Nm2kg2_To_ftslug1s2, 1610)
};

}  // namespace kvUnit::Utilities
