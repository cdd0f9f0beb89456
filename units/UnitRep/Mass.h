/*
 * Declares the mass unit class with converters named from the kilogram.
 */
#pragma once

#include "TableUnit.h"

namespace kvUnit::Utilities {

/// Mass; base unit 263, kg.
class Mass : public TableUnit {
 public:
  Mass();

  // The numbers are row ids and have gaps: 264 and 267 are not used.
  KV_UNIT_CONVERTER(kg_To_mg, 261)
  KV_UNIT_CONVERTER(kg_To_g, 262)
  KV_UNIT_CONVERTER(kg_To_t, 265)
  KV_UNIT_CONVERTER(kg_To_pound, 266)
  KV_UNIT_CONVERTER(kg_To_decatonne, 268)
  KV_UNIT_CONVERTER(kg_To_slinch, 269)
  KV_UNIT_CONVERTER(kg_To_slug, 270)
  KV_UNIT_CONVERTER(kg_To_amu, 271)
};

}  // namespace kvUnit::Utilities
