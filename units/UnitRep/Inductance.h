/*
 * Declares the inductance unit class with converters named from the henry.
 */
#pragma once

#include "TableUnit.h"

namespace kvUnit::Utilities {

/// Inductance; base unit 741, H.
class Inductance : public TableUnit {
 public:
  Inductance();

  // Includes TH (749), which has a table row but no place in the ordered id list.
  KV_UNIT_CONVERTER(H_To_GH, 742)
  KV_UNIT_CONVERTER(H_To_MH, 743)
  KV_UNIT_CONVERTER(H_To_kH, 744)
  KV_UNIT_CONVERTER(H_To_dH, 745)
  KV_UNIT_CONVERTER(H_To_cH, 746)
  KV_UNIT_CONVERTER(H_To_mH, 747)
  KV_UNIT_CONVERTER(H_To_uH, 748)
  KV_UNIT_CONVERTER(H_To_TH, 749)
};

}  // namespace kvUnit::Utilities
