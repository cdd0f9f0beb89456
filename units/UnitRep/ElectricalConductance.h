#pragma once

#include "TableUnit.h"

namespace kvUnit::Utilities {

/// Electrical conductance; base unit 721, S. A/V and mho are the siemens under other names.
/// The units 729 to 734 are chosen by unit systems but not offered in the list.
class ElectricalConductance : public TableUnit {
 public:
  ElectricalConductance();

  KV_UNIT_CONVERTER(S_To_MegaS, 722)
  KV_UNIT_CONVERTER(S_To_kS, 723)
  KV_UNIT_CONVERTER(S_To_mS, 724)
  KV_UNIT_CONVERTER(S_To_uS, 725)
  KV_UNIT_CONVERTER(S_To_umho, 728)
  KV_UNIT_CONVERTER(S_To_pS, 729)
  KV_UNIT_CONVERTER(S_To_A2s3g1cm2, 730)
  KV_UNIT_CONVERTER(S_To_mA2s3t1mm2, 731)
  KV_UNIT_CONVERTER(S_To_pA2s3kg1um2, 732)
  KV_UNIT_CONVERTER(S_To_A2s3slinch1in2, 733)
  KV_UNIT_CONVERTER(S_To_A2s3slug1ft2, 734)
};

}  // namespace kvUnit::Utilities
