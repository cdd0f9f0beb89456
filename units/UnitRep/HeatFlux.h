/*
 * Declares the power-per-area unit class, whose named converters refer to table rows by id.
 */
#pragma once

#include "TableUnit.h"

namespace kvUnit::Utilities {

/// Power per area; base unit 521, W/m².
class HeatFlux : public TableUnit {
 public:
  HeatFlux();

  // These ids must match rows of the flux table. Id 532 has a converter here although the table's
  // ordered list omits it, so that row has to stay.
  KV_UNIT_CONVERTER(Wm2_To_kWm2, 522)
  KV_UNIT_CONVERTER(Wm2_To_Wcm2, 523)
  KV_UNIT_CONVERTER(Wm2_To_Win2, 524)
  KV_UNIT_CONVERTER(Wm2_To_ts3, 525)
  KV_UNIT_CONVERTER(Wm2_To_BTUs1in2, 526)
  KV_UNIT_CONVERTER(Wm2_To_BTUs1ft2, 527)
  KV_UNIT_CONVERTER(Wm2_To_lbs3, 528)
  KV_UNIT_CONVERTER(Wm2_To_Wmm2, 529)
  KV_UNIT_CONVERTER(Wm2_To_pWum2, 530)
  KV_UNIT_CONVERTER(Wm2_To_dynes1cm1, 531)
  KV_UNIT_CONVERTER(Wm2_To_dyneh1cm1, 532)
  KV_UNIT_CONVERTER(Wm2_To_slinchs3, 533)
  KV_UNIT_CONVERTER(Wm2_To_slugs3, 534)
};

}  // namespace kvUnit::Utilities
