#pragma once

#include "TableUnit.h"

namespace kvUnit::Utilities {

/// Volume charge density (charge per volume); base unit 630, C/m³. A·s/m³ (621), the same
/// unit, is known to every operation but stands outside the list.
class VolumeChargeDensity : public TableUnit {
 public:
  VolumeChargeDensity();

  KV_UNIT_CONVERTER(Asm3_To_mcoulombmm3, 622)
  KV_UNIT_CONVERTER(Asm3_To_mcoulombin3, 623)
  KV_UNIT_CONVERTER(Asm3_To_mcoulombcm3, 624)
  KV_UNIT_CONVERTER(Asm3_To_pcoulombum3, 625)
  KV_UNIT_CONVERTER(Asm3_To_mcoulombft3, 626)
  KV_UNIT_CONVERTER(Asm3_To_coulombcm3, 627)
  KV_UNIT_CONVERTER(Asm3_To_coulombin3, 628)
  KV_UNIT_CONVERTER(Asm3_To_coulombft3, 629)
};

}  // namespace kvUnit::Utilities
