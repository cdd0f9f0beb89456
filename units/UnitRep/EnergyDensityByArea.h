#pragma once

#include "TableUnit.h"

namespace kvUnit::Utilities {

/// Energy per area, with the dimensionally equal force per length and mass per time squared;
/// base unit 121, J/m². pJ/um² (130) is the base under another name.
class EnergyDensityByArea : public TableUnit {
 public:
  EnergyDensityByArea();
  explicit EnergyDensityByArea(const std::vector<UnitType>& units);

  KV_UNIT_CONVERTER(Jm2_To_Jdm2, 137)
  KV_UNIT_CONVERTER(Jm2_To_mJmm2, 127)
  KV_UNIT_CONVERTER(Jm2_To_ergcm2, 122)
  KV_UNIT_CONVERTER(Jm2_To_pJum2, 130)
  KV_UNIT_CONVERTER(Jm2_To_BTUft2, 123)
  KV_UNIT_CONVERTER(Jm2_To_lbin2s2in2, 126)
  KV_UNIT_CONVERTER(Jm2_To_lbmin2s2in2, 138)
};

}  // namespace kvUnit::Utilities
