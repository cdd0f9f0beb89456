#pragma once

#include "TableUnit.h"

namespace kvUnit::Utilities {

/// Frequency; base unit 841, Hz.
class Frequency : public TableUnit {
 public:
  Frequency();

  KV_UNIT_CONVERTER(Hz_To_kHz, 842)
  KV_UNIT_CONVERTER(Hz_To_MHz, 843)
  KV_UNIT_CONVERTER(Hz_To_GHz, 844)
};

}  // namespace kvUnit::Utilities
