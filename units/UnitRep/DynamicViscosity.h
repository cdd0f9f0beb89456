/*
 * Declares the dynamic-viscosity class on top of TableUnit, with named converters starting from
 * kg/(m·s).
 */
#pragma once

#include "TableUnit.h"

namespace kvUnit::Utilities {

/// Dynamic viscosity; base unit 1302, kg/(m·s). Pa·s (1301) is the base under another name.
class DynamicViscosity : public TableUnit {
 public:
  DynamicViscosity();
  explicit DynamicViscosity(const std::vector<UnitType>& units);

  // The numbers, not the order of these lines, select the unit: 1311 and 1312 stand between 1304
  // and 1305 without effect.
  KV_UNIT_CONVERTER(kgm1s1_To_toonemm1s1, 1303)
  KV_UNIT_CONVERTER(kgm1s1_To_gcm1s1, 1304)
  KV_UNIT_CONVERTER(kgm1s1_To_gcm1us1, 1311)
  KV_UNIT_CONVERTER(kgm1s1_To_kgmm1ns1, 1312)
  KV_UNIT_CONVERTER(kgm1s1_To_kgmm1s1, 1305)
  KV_UNIT_CONVERTER(kgm1s1_To_kgum1s1, 1306)
  KV_UNIT_CONVERTER(kgm1s1_To_decamm1s1, 1307)
  KV_UNIT_CONVERTER(kgm1s1_To_tonnenm1s1, 1308)
  KV_UNIT_CONVERTER(kgm1s1_To_lbmin1s1, 1309)
  KV_UNIT_CONVERTER(kgm1s1_To_lbmft1s1, 1310)
};

}  // namespace kvUnit::Utilities
