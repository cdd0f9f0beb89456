#pragma once

#include "TableUnit.h"

namespace kvUnit::Utilities {

/// Thermal conductivity (power per length per degree); base unit 170, W/m/°C. Per-degree units
/// measure temperature intervals: a kelvin and a degree Celsius are the same size, a degree
/// Fahrenheit or Rankine 5/9 of that. A unit-XML text that names no unit of the class finds
/// no unit (0).
class ThermalConductivity : public TableUnit {
 public:
  ThermalConductivity();
  explicit ThermalConductivity(const std::vector<UnitType>& units);

  KV_UNIT_CONVERTER(Wm1C1_To_Wmm1K1, 168)
  KV_UNIT_CONVERTER(Wm1C1_To_Wum1K1, 169)
  KV_UNIT_CONVERTER(Wm1C1_To_Wcm1C1, 177)
  KV_UNIT_CONVERTER(Wm1C1_To_Wmm1C1, 175)
  KV_UNIT_CONVERTER(Wm1C1_To_pWum1C1, 173)
  KV_UNIT_CONVERTER(Wm1C1_To_calcm1s1K1, 162)
  KV_UNIT_CONVERTER(Wm1C1_To_ergs1m1K1, 165)
  KV_UNIT_CONVERTER(Wm1C1_To_dynes1C1, 171)
  KV_UNIT_CONVERTER(Wm1C1_To_tonnemms3C1, 172)
  KV_UNIT_CONVERTER(Wm1C1_To_BTUft1hr1F1, 164)
  KV_UNIT_CONVERTER(Wm1C1_To_BTUft1s1F1, 163)
  KV_UNIT_CONVERTER(Wm1C1_To_BTUin1s1F1, 176)
  KV_UNIT_CONVERTER(Wm1C1_To_slinchins3F1, 178)
  KV_UNIT_CONVERTER(Wm1C1_To_slugfts3F1, 174)
  KV_UNIT_CONVERTER(Wm1C1_To_slugins3F1, 179)
};

}  // namespace kvUnit::Utilities
