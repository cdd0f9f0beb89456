/*
 * Declares the mass-per-area unit class, whose behaviour comes from TableUnit and whose numbers
 * come from the table in its source file.
 */
#pragma once

#include "TableUnit.h"

namespace kvUnit::Utilities {

/// Mass per area; base unit 1501, kg/m².
class DensityByArea : public TableUnit {
 public:
  DensityByArea();
  explicit DensityByArea(const std::vector<UnitType>& units);

  // The number must match a row of that table; 1507 converts by a factor of 1, and 1514 has no
  // converter here.
  KV_UNIT_CONVERTER(kgm2_To_gcm2, 1502)
  KV_UNIT_CONVERTER(kgm2_To_kgmm2, 1503)
  KV_UNIT_CONVERTER(kgm2_To_tonnemm2, 1504)
  KV_UNIT_CONVERTER(kgm2_To_decatonnemm2, 1505)
  KV_UNIT_CONVERTER(kgm2_To_kgum2, 1506)
  KV_UNIT_CONVERTER(kgm2_To_mgmm2, 1507)
  KV_UNIT_CONVERTER(kgm2_To_pgum2, 1508)
  KV_UNIT_CONVERTER(kgm2_To_slugft2, 1509)
  KV_UNIT_CONVERTER(kgm2_To_slugin2, 1510)
  KV_UNIT_CONVERTER(kgm2_To_lbmft2, 1511)
  KV_UNIT_CONVERTER(kgm2_To_lbmin2, 1512)
  KV_UNIT_CONVERTER(kgm2_To_slinchin2, 1513)
  KV_UNIT_CONVERTER(kgm2_To_gm2, 1515)
  KV_UNIT_CONVERTER(kgm2_To_tm2, 1516)
};

}  // namespace kvUnit::Utilities
