#pragma once

#include "TableUnit.h"

namespace kvUnit::Utilities {

/// Electrical conductivity; base unit 701, S/m. The list starts with S/mm; the units 711 to 715
/// are chosen by unit systems but not offered in the list.
class ElectricalConductivity : public TableUnit {
 public:
  ElectricalConductivity();

  KV_UNIT_CONVERTER(Sm1_To_pSm1, 702)
  KV_UNIT_CONVERTER(Sm1_To_mhocm1, 704)
  KV_UNIT_CONVERTER(Sm1_To_abmhom1, 705)
  KV_UNIT_CONVERTER(Sm1_To_Sin1, 706)
  KV_UNIT_CONVERTER(Sm1_To_Sft1, 707)
  KV_UNIT_CONVERTER(Sm1_To_Scm1, 708)
  KV_UNIT_CONVERTER(Sm1_To_Smm1, 709)
  KV_UNIT_CONVERTER(Sm1_To_pSum1, 710)
  KV_UNIT_CONVERTER(Sm1_To_A2s3g1cm3, 711)
  KV_UNIT_CONVERTER(Sm1_To_mA2s3tonne1mm3, 712)
  KV_UNIT_CONVERTER(Sm1_To_pA2s3kg1um3, 713)
  KV_UNIT_CONVERTER(Sm1_To_A2s3slinch1in3, 714)
  KV_UNIT_CONVERTER(Sm1_To_A2s3slug1ft3, 715)
};

}  // namespace kvUnit::Utilities
