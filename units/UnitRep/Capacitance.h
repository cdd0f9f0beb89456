#pragma once

#include "TableUnit.h"

namespace kvUnit::Utilities {

/// Electric capacitance; base unit 821, farad. C/V (825) is the farad under another name.
class Capacitance : public TableUnit {
 public:
  Capacitance();

  KV_UNIT_CONVERTER(F_To_cF, 822)
  KV_UNIT_CONVERTER(F_To_mF, 823)
  KV_UNIT_CONVERTER(F_To_uF, 824)
  KV_UNIT_CONVERTER(F_To_pF, 826)
};

}  // namespace kvUnit::Utilities
