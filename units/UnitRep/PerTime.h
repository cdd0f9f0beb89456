#pragma once

#include "TableUnit.h"

namespace kvUnit::Utilities {

/// Inverse time; base unit 861, 1/s.
class PerTime : public TableUnit {
 public:
  PerTime();
  explicit PerTime(const std::vector<UnitType>& units);

  KV_UNIT_CONVERTER(s1_To_ms1, 862)
  KV_UNIT_CONVERTER(s1_To_us1, 863)
  KV_UNIT_CONVERTER(s1_To_ns1, 864)
};

}  // namespace kvUnit::Utilities
