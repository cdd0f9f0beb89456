#pragma once

#include "TableUnit.h"

namespace kvUnit::Utilities {

/// Electrical resistance; base unit 681, ohm. No unit system names a resistance unit, so the
/// unit for every unit choice is 0.
class ElectricalResistance : public TableUnit {
 public:
  ElectricalResistance();

  KV_UNIT_CONVERTER(ohm_To_kohm, 682)
  KV_UNIT_CONVERTER(ohm_To_mohm, 683)
  KV_UNIT_CONVERTER(ohm_To_uohm, 684)
};

}  // namespace kvUnit::Utilities
