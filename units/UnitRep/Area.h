#pragma once

#include "TableUnit.h"

namespace kvUnit::Utilities {

/// Area; base unit 282, m². The square kilometre (281) converts but is not offered.
class Area : public TableUnit {
 public:
  Area();

  KV_UNIT_CONVERTER(m2_To_mm2, 284)
  KV_UNIT_CONVERTER(m2_To_cm2, 283)
  KV_UNIT_CONVERTER(m2_To_km2, 281)
  KV_UNIT_CONVERTER(m2_To_feet2, 287)
  KV_UNIT_CONVERTER(m2_To_yard2, 288)
  KV_UNIT_CONVERTER(m2_To_inch2, 286)
  KV_UNIT_CONVERTER(m2_To_acre, 289)
  KV_UNIT_CONVERTER(m2_To_hect, 290)
  KV_UNIT_CONVERTER(m2_To_mile2, 291)
  KV_UNIT_CONVERTER(m2_To_um2, 285)
};

}  // namespace kvUnit::Utilities
