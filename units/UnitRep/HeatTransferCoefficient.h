#pragma once

#include "TableUnit.h"

namespace kvUnit::Utilities {

/// Heat transfer coefficient (power per area and degree); base unit 562, W/m²/°C,
/// which is the second entry of the list.
class HeatTransferCoefficient : public TableUnit {
 public:
  HeatTransferCoefficient();

  KV_UNIT_CONVERTER(Wm2C1_To_tonnemm2C1, 563)
  KV_UNIT_CONVERTER(Wm2C1_To_BTUs1ft2F1, 564)
  KV_UNIT_CONVERTER(Wm2C1_To_BTUs1in2F1, 565)
  KV_UNIT_CONVERTER(Wm2C1_To_lbs3R1, 566)
  KV_UNIT_CONVERTER(Wm2C1_To_Wcm2C1, 567)
  KV_UNIT_CONVERTER(Wm2C1_To_Wmm2C1, 568)
  KV_UNIT_CONVERTER(Wm2C1_To_pWum2C1, 569)
  KV_UNIT_CONVERTER(Wm2C1_To_dynes1cm1C1, 570)
  KV_UNIT_CONVERTER(Wm2C1_To_tonnes3C1, 571)
  KV_UNIT_CONVERTER(Wm2C1_To_slinchs3F1, 572)
  KV_UNIT_CONVERTER(Wm2C1_To_slugs3F1, 573)
};

}  // namespace kvUnit::Utilities
