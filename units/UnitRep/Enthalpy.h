#pragma once

#include "TableUnit.h"

namespace kvUnit::Utilities {

/// Enthalpy as energy per volume; base unit 901, J/m³.
class Enthalpy : public TableUnit {
 public:
  Enthalpy();
  explicit Enthalpy(const std::vector<UnitType>& units);

  KV_UNIT_CONVERTER(Jm3_To_ergcm3, 902)
  KV_UNIT_CONVERTER(Jm3_To_BTUft3, 903)
  KV_UNIT_CONVERTER(Jm3_To_lbfft2, 904)
  KV_UNIT_CONVERTER(Jm3_To_slugs2in1, 905)
  KV_UNIT_CONVERTER(Jm3_To_lbs2in1, 906)
  KV_UNIT_CONVERTER(Jm3_To_mJmm3, 907)
  KV_UNIT_CONVERTER(Jm3_To_Jum3, 908)
  KV_UNIT_CONVERTER(Jm3_To_pJum3, 909)
  KV_UNIT_CONVERTER(Jm3_To_slugs2ft1, 910)
  KV_UNIT_CONVERTER(Jm3_To_slinchs2in1, 911)
  KV_UNIT_CONVERTER(Jm3_To_mgms2mm1, 912)
  KV_UNIT_CONVERTER(Jm3_To_gus2cm1, 913)
  KV_UNIT_CONVERTER(Jm3_To_pgms2um1, 914)
};

}  // namespace kvUnit::Utilities
