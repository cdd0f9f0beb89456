/*
 * Declares the inverse pressure type and its named converters, which start from 1/Pa.
 */
#pragma once

#include "TableUnit.h"

namespace kvUnit::Utilities {

/// Inverse pressure; base unit 881, 1/Pa.
class PerPressure : public TableUnit {
 public:
  PerPressure();
  // Explicit, so that a plain vector of units never turns into a PerPressure by accident.
  explicit PerPressure(const std::vector<UnitType>& units);

  // The number selects the row: 882 is cm²/dyne, so 1 1/Pa becomes 0.1.
  KV_UNIT_CONVERTER(pa1_To_cm2dyne1, 882)
  KV_UNIT_CONVERTER(pa1_To_psi1, 883)
  KV_UNIT_CONVERTER(pa1_To_psf1, 884)
  KV_UNIT_CONVERTER(pa1_To_s2inslug1, 885)
  KV_UNIT_CONVERTER(pa1_To_MPa1, 886)
  KV_UNIT_CONVERTER(pa1_To_hbar1, 887)
  KV_UNIT_CONVERTER(pa1_To_mg1ms2mm, 888)
  KV_UNIT_CONVERTER(pa1_To_g1us2cm, 889)
  KV_UNIT_CONVERTER(pa1_To_pg1ms2um, 890)
  KV_UNIT_CONVERTER(pa1_To_s2mmtonne1, 891)
  KV_UNIT_CONVERTER(pa1_To_s2inslinch1, 892)
  KV_UNIT_CONVERTER(pa1_To_s2ftslug1, 893)
};

}  // namespace kvUnit::Utilities
