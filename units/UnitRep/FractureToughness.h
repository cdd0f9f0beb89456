#pragma once

#include "TableUnit.h"

namespace kvUnit::Utilities {

/// Stress intensity (a stress times the square root of a length); base unit 1531, Pa·√m.
class FractureToughness : public TableUnit {
 public:
  FractureToughness();

  KV_UNIT_CONVERTER(pasqrtm_To_mpasqrtmm, 1532)
  KV_UNIT_CONVERTER(pasqrtm_To_mpasqrtum, 1533)
  KV_UNIT_CONVERTER(pasqrtm_To_psisqrtin, 1534)
  KV_UNIT_CONVERTER(pasqrtm_To_dynesqrtcm3, 1535)
  KV_UNIT_CONVERTER(pasqrtm_To_hbarsqrtmm, 1536)
  KV_UNIT_CONVERTER(pasqrtm_To_psfsqrtft, 1537)
  KV_UNIT_CONVERTER(pasqrtm_To_tonnes2sqrtmm1, 1538)
  KV_UNIT_CONVERTER(pasqrtm_To_slinchs2sqrtin1, 1539)
  KV_UNIT_CONVERTER(pasqrtm_To_slugs2sqrtft1, 1540)
  KV_UNIT_CONVERTER(pasqrtm_To_slugs2sqrtin1, 1541)
  KV_UNIT_CONVERTER(pasqrtm_To_slinchs2sqrtft1, 1542)
};

}  // namespace kvUnit::Utilities
