#pragma once

#include "TableUnit.h"

namespace kvUnit::Utilities {

/// Magnetic field strength (current per length); base unit 761, A/m.
class MagneticFieldIntensity : public TableUnit {
 public:
  MagneticFieldIntensity();
  explicit MagneticFieldIntensity(const std::vector<UnitType>& units);

  KV_UNIT_CONVERTER(Am1_To_kAm1, 763)
  KV_UNIT_CONVERTER(Am1_To_Oe, 764)
  KV_UNIT_CONVERTER(Am1_To_Aft1, 765)
  KV_UNIT_CONVERTER(Am1_To_Ain1, 766)
  KV_UNIT_CONVERTER(Am1_To_pAum1, 768)
};

}  // namespace kvUnit::Utilities
