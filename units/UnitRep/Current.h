#pragma once

#include "TableUnit.h"

namespace kvUnit::Utilities {

/// Electric current; base unit 311, A.
class Current : public TableUnit {
 public:
  Current();

  KV_UNIT_CONVERTER(A_To_mA, 312)
  KV_UNIT_CONVERTER(A_To_pA, 313)
  KV_UNIT_CONVERTER(A_To_kA, 314)
};

}  // namespace kvUnit::Utilities
