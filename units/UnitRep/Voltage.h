#pragma once

#include "TableUnit.h"

namespace kvUnit::Utilities {

/// Electric potential difference; base unit 661, V.
class Voltage : public TableUnit {
 public:
  Voltage();

  KV_UNIT_CONVERTER(V_To_mV, 662)
  KV_UNIT_CONVERTER(V_To_kV, 663)
  KV_UNIT_CONVERTER(V_To_uV, 664)
  KV_UNIT_CONVERTER(V_To_pV, 665)
};

}  // namespace kvUnit::Utilities
