#pragma once

#include "TableUnit.h"

namespace kvUnit::Utilities {

/// Speeds; base unit 221, m/s. The kilometre per hour (228) converts but has no symbol, no XML
/// name and no place in the list.
class Velocity : public TableUnit {
 public:
  Velocity();
  explicit Velocity(const std::vector<UnitType>& units);

  KV_UNIT_CONVERTER(ms_To_kms, 229)
  KV_UNIT_CONVERTER(ms_To_mms, 222)
  KV_UNIT_CONVERTER(ms_To_cms, 224)
  KV_UNIT_CONVERTER(ms_To_ums, 225)
  KV_UNIT_CONVERTER(ms_To_ins, 223)
  KV_UNIT_CONVERTER(ms_To_fts, 226)
  KV_UNIT_CONVERTER(ms_To_mph, 227)
  KV_UNIT_CONVERTER(ms_To_kmh, 228)
  KV_UNIT_CONVERTER(ms_To_cmus, 231)
  KV_UNIT_CONVERTER(ms_To_mmns, 232)
};

}  // namespace kvUnit::Utilities
