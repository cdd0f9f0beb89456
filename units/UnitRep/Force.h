#pragma once

#include "TableUnit.h"

namespace kvUnit::Utilities {

/// Force; base unit 361, N.
class Force : public TableUnit {
 public:
  Force();

  KV_UNIT_CONVERTER(N_To_kN, 362)
  KV_UNIT_CONVERTER(N_To_mN, 363)
  KV_UNIT_CONVERTER(N_To_uN, 364)
  KV_UNIT_CONVERTER(N_To_lbf, 366)
  KV_UNIT_CONVERTER(N_To_dyne, 367)
  KV_UNIT_CONVERTER(N_To_slinchins2, 368)
  KV_UNIT_CONVERTER(N_To_slugfts2, 369)
  KV_UNIT_CONVERTER(N_To_Kgf, 370)
};

}  // namespace kvUnit::Utilities
