#pragma once

#include "TableUnit.h"

namespace kvUnit::Utilities {

/// Moment of a force; base unit 1221, N m.
class Moment : public TableUnit {
 public:
  Moment();

  KV_UNIT_CONVERTER(N_m_To_N_mm, 1222)
  KV_UNIT_CONVERTER(N_m_To_dyne_cm, 1223)
  KV_UNIT_CONVERTER(N_m_To_uN_um, 1224)
  KV_UNIT_CONVERTER(N_m_To_lbf_in, 1225)
  KV_UNIT_CONVERTER(N_m_To_lbf_ft, 1226)
};

}  // namespace kvUnit::Utilities
