#pragma once

#include "TableUnit.h"

namespace kvUnit::Utilities {

/// Surface current density (current per area); base unit 641, A/m².
class SurfaceCurrentDensity : public TableUnit {
 public:
  SurfaceCurrentDensity();

  KV_UNIT_CONVERTER(Am2_To_mAmm2, 642)
  KV_UNIT_CONVERTER(Am2_To_Amm2, 648)
  KV_UNIT_CONVERTER(Am2_To_pAum2, 643)
  KV_UNIT_CONVERTER(Am2_To_mAcm2, 644)
  KV_UNIT_CONVERTER(Am2_To_mAum2, 645)
  KV_UNIT_CONVERTER(Am2_To_Ain2, 646)
  KV_UNIT_CONVERTER(Am2_To_Aft2, 647)
};

}  // namespace kvUnit::Utilities
