#pragma once

#include "TableUnit.h"

namespace kvUnit::Utilities {

/// Electric charge; base unit 584, C. A·s (581) is the coulomb under another name; pC (589) is
/// the unit of two unit systems but not offered in the list.
class ElectricCharge : public TableUnit {
 public:
  ElectricCharge();

  KV_UNIT_CONVERTER(coulomb_To_Amin, 582)
  KV_UNIT_CONVERTER(coulomb_To_Ah, 583)
  KV_UNIT_CONVERTER(coulomb_To_millic, 585)
  KV_UNIT_CONVERTER(coulomb_To_kc, 586)
  KV_UNIT_CONVERTER(coulomb_To_uc, 587)
  KV_UNIT_CONVERTER(coulomb_To_megac, 588)
};

}  // namespace kvUnit::Utilities
