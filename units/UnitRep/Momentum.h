/*
 * Declares the momentum type, whose named converters lead between kg·m/s and the other units of
 * its table.
 */
#pragma once

#include "TableUnit.h"

namespace kvUnit::Utilities {

/// Momentum (mass times velocity); base unit 1201, kg·m/s.
class Momentum : public TableUnit {
 public:
  Momentum();

  // Units 1207 and 1214 have table rows but no named converter, so they are reached by unit
  // number.
  KV_UNIT_CONVERTER(kgm_s_To_kgcm_s, 1202)
  KV_UNIT_CONVERTER(kgm_s_To_kgmm_s, 1203)
  KV_UNIT_CONVERTER(kgm_s_To_gm_s, 1204)
  KV_UNIT_CONVERTER(kgm_s_To_gcm_s, 1205)
  KV_UNIT_CONVERTER(kgm_s_To_gmm_s, 1206)
  KV_UNIT_CONVERTER(kgm_s_To_kgum_s, 1208)
  KV_UNIT_CONVERTER(kgm_s_To_decatonnemm_s, 1209)
  KV_UNIT_CONVERTER(kgm_s_To_lbft_s, 1210)
  KV_UNIT_CONVERTER(kgm_s_To_lbin_s, 1211)
  KV_UNIT_CONVERTER(kgm_s_To_slugft_s, 1212)
  KV_UNIT_CONVERTER(kgm_s_To_slinchin_s, 1213)
};

}  // namespace kvUnit::Utilities
