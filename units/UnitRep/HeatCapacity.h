/*
 * Declares the energy-per-mass unit class, which adds two constructors and a set of named
 * converters to TableUnit.
 */
#pragma once

#include "TableUnit.h"

namespace kvUnit::Utilities {

/// Energy per unit mass (no temperature term); base unit 1441, J/kg.
class HeatCapacity : public TableUnit {
 public:
  HeatCapacity();
  explicit HeatCapacity(const std::vector<UnitType>& units);

  // The number in each line is a row id in the table, so renumbering a row means changing it here
  // too. Rows 1454 to 1457 have no named converter.
  KV_UNIT_CONVERTER(Jkg1_To_calg1, 1442)
  KV_UNIT_CONVERTER(Jkg1_To_Jg1, 1443)
  KV_UNIT_CONVERTER(Jkg1_To_ergg1, 1444)
  KV_UNIT_CONVERTER(Jkg1_To_mm2ms2, 1445)
  KV_UNIT_CONVERTER(Jkg1_To_cm2us2, 1446)
  KV_UNIT_CONVERTER(Jkg1_To_um2ms2, 1447)
  KV_UNIT_CONVERTER(Jkg1_To_mJtonne1, 1448)
  KV_UNIT_CONVERTER(Jkg1_To_mJkg1, 1449)
  KV_UNIT_CONVERTER(Jkg1_To_mJdecatonne1, 1450)
  KV_UNIT_CONVERTER(Jkg1_To_dynecmg1, 1451)
  KV_UNIT_CONVERTER(Jkg1_To_mm2s2, 1452)
  KV_UNIT_CONVERTER(Jkg1_To_pJkg1, 1453)
};

}  // namespace kvUnit::Utilities
