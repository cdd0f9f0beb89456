#pragma once

#include "TableUnit.h"

namespace kvUnit::Utilities {

/// Specific volume (volume per mass); base unit 1401, m³/kg.
class SpecificVolume : public TableUnit {
 public:
  SpecificVolume();
  explicit SpecificVolume(const std::vector<UnitType>& units);

  KV_UNIT_CONVERTER(m3kg_To_cm3g, 1402)
  KV_UNIT_CONVERTER(m3kg_To_mm3kg, 1403)
  KV_UNIT_CONVERTER(m3kg_To_mm3tonne, 1404)
  KV_UNIT_CONVERTER(m3kg_To_mm3decatonne, 1405)
  KV_UNIT_CONVERTER(m3kg_To_um3kg, 1406)
  KV_UNIT_CONVERTER(m3kg_To_mm3mg, 1407)
  KV_UNIT_CONVERTER(m3kg_To_um3pg, 1408)
  KV_UNIT_CONVERTER(m3kg_To_ft3slug, 1409)
  KV_UNIT_CONVERTER(m3kg_To_in3slug, 1410)
  KV_UNIT_CONVERTER(m3kg_To_ft3lbm, 1411)
  KV_UNIT_CONVERTER(m3kg_To_in3lbm, 1412)
  KV_UNIT_CONVERTER(m3kg_To_in3slinch, 1413)
  KV_UNIT_CONVERTER(m3kg_To_m3g, 1415)
  KV_UNIT_CONVERTER(m3kg_To_lkg, 1416)
  KV_UNIT_CONVERTER(m3kg_To_m3t, 1417)
};

}  // namespace kvUnit::Utilities
