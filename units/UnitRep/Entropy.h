#pragma once

#include "TableUnit.h"

namespace kvUnit::Utilities {

/// Energy per mass and temperature difference (specific heat, specific entropy); base unit 91,
/// J/kg/°C. J/kg/K, mm²/ms²/K and mm²/ms²/°C equal the base: a temperature difference of one
/// kelvin is one of one degree Celsius.
class Entropy : public TableUnit {
 public:
  Entropy();
  explicit Entropy(const std::vector<UnitType>& units);

  KV_UNIT_CONVERTER(Jkg1C1_To_calg1K1, 82)
  KV_UNIT_CONVERTER(Jkg1C1_To_Jg1K1, 83)
  KV_UNIT_CONVERTER(Jkg1C1_To_BTUlb1F1, 84)
  KV_UNIT_CONVERTER(Jkg1C1_To_ergg1K1, 85)
  KV_UNIT_CONVERTER(Jkg1C1_To_lbfftslug1R1, 86)
  KV_UNIT_CONVERTER(Jkg1C1_To_in2s2R1, 87)
  KV_UNIT_CONVERTER(Jkg1C1_To_mJkg1K1, 88)
  KV_UNIT_CONVERTER(Jkg1C1_To_mJtonne1K1, 89)
  KV_UNIT_CONVERTER(Jkg1C1_To_mJdecatonne1K1, 90)
  KV_UNIT_CONVERTER(Jkg1C1_To_dynecmg1C1, 92)
  KV_UNIT_CONVERTER(Jkg1C1_To_mm2s2C1, 93)
  KV_UNIT_CONVERTER(Jkg1C1_To_pJkg1C1, 94)
  KV_UNIT_CONVERTER(Jkg1C1_To_ft2s2F1, 95)
  KV_UNIT_CONVERTER(Jkg1C1_To_in2s2F1, 96)
  KV_UNIT_CONVERTER(Jkg1C1_To_mm2ms2K1, 97)
  KV_UNIT_CONVERTER(Jkg1C1_To_cm2us2K1, 98)
  KV_UNIT_CONVERTER(Jkg1C1_To_um2ms2K1, 99)
};

}  // namespace kvUnit::Utilities
