/*
 * Declares the mass-flow unit class, a TableUnit with named converters.
 */
#pragma once

#include "TableUnit.h"

namespace kvUnit::Utilities {

/// Mass flow rate; base unit 1551, kg/s.
class MassFlow : public TableUnit {
 public:
  MassFlow();

  // Despite names like those in Mass, these convert flows per second; the ids point to the
  // mass-flow table.
  KV_UNIT_CONVERTER(kg_To_mg, 1552)
  KV_UNIT_CONVERTER(kg_To_g, 1553)
  KV_UNIT_CONVERTER(kg_To_t, 1554)
  KV_UNIT_CONVERTER(kg_To_decatonne, 1555)
  KV_UNIT_CONVERTER(kg_To_slug, 1556)
  KV_UNIT_CONVERTER(kg_To_pound, 1557)
  KV_UNIT_CONVERTER(kg_To_slinch, 1558)
  KV_UNIT_CONVERTER(kgs_To_gus, 1559)
  KV_UNIT_CONVERTER(kgs_To_kgns, 1560)
};

}  // namespace kvUnit::Utilities
