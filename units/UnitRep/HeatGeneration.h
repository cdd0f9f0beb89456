/*
 * Declares the power-per-volume unit class on top of TableUnit.
 */
#pragma once

#include "TableUnit.h"

namespace kvUnit::Utilities {

/// Power per volume; base unit 541, W/m³.
class HeatGeneration : public TableUnit {
 public:
  HeatGeneration();

  // The ids skip 545 and 548 just as the table rows do.
  KV_UNIT_CONVERTER(Wm3_To_kWm3, 542)
  KV_UNIT_CONVERTER(Wm3_To_Wcm3, 543)
  KV_UNIT_CONVERTER(Wm3_To_Win3, 544)
  KV_UNIT_CONVERTER(Wm3_To_BTUs1in3, 546)
  KV_UNIT_CONVERTER(Wm3_To_BTUs1ft3, 547)
  KV_UNIT_CONVERTER(Wm3_To_Wmm3, 549)
  KV_UNIT_CONVERTER(Wm3_To_pWum3, 550)
};

}  // namespace kvUnit::Utilities
