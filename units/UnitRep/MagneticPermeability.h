/*
 * Declares the permeability unit class on top of TableUnit.
 */
#pragma once

#include "TableUnit.h"

namespace kvUnit::Utilities {

/// Magnetic permeability; base unit 1131, H/m.
class MagneticPermeability : public TableUnit {
 public:
  MagneticPermeability();
  explicit MagneticPermeability(const std::vector<UnitType>& units);

  // Only the units whose factor differs from 1 have a named converter.
  KV_UNIT_CONVERTER(Hm1_To_Hin1, 1133)
  KV_UNIT_CONVERTER(Hm1_To_Hcm1, 1134)
  KV_UNIT_CONVERTER(Hm1_To_Hft1, 1136)
};

}  // namespace kvUnit::Utilities
