#pragma once

#include "TableUnit.h"

namespace kvUnit::Utilities {

/// Surface charge density (charge per area); base unit 610, C/m².
class SurfaceChargeDensity : public TableUnit {
 public:
  SurfaceChargeDensity();

  KV_UNIT_CONVERTER(Asm2_To_mcoulombmm2, 602)
  KV_UNIT_CONVERTER(Asm2_To_mcoulombin2, 603)
  KV_UNIT_CONVERTER(Asm2_To_mcoulombcm2, 604)
  KV_UNIT_CONVERTER(Asm2_To_pcoulombum2, 605)
  KV_UNIT_CONVERTER(Asm2_To_mcoulombft2, 606)
  KV_UNIT_CONVERTER(Asm2_To_coulombcm2, 607)
  KV_UNIT_CONVERTER(Asm2_To_coulombin2, 608)
  KV_UNIT_CONVERTER(Asm2_To_coulombft2, 609)
};

}  // namespace kvUnit::Utilities
