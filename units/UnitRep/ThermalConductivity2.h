#pragma once

#include "TableUnit.h"

namespace kvUnit::Utilities {

/// Thermal conductivity per degree of temperature (power per length per degree squared);
/// base unit 1634, W/m/°C². Per-degree units measure temperature intervals: a kelvin and a
/// degree Celsius are the same size, a degree Fahrenheit or Rankine 5/9 of that.
class ThermalConductivity2 : public TableUnit {
 public:
  ThermalConductivity2();
  explicit ThermalConductivity2(const std::vector<UnitType>& units);

  KV_UNIT_CONVERTER(Wm1C2_To_Wmm1K2, 1632)
  KV_UNIT_CONVERTER(Wm1C2_To_Wum1K2, 1633)
  KV_UNIT_CONVERTER(Wm1C2_To_Wcm1C2, 1635)
  KV_UNIT_CONVERTER(Wm1C2_To_Wmm1C2, 1636)
  KV_UNIT_CONVERTER(Wm1C2_To_pWum1C2, 1637)
  KV_UNIT_CONVERTER(Wm1C2_To_calcm1s1K2, 1638)
  KV_UNIT_CONVERTER(Wm1C2_To_ergs1m1K2, 1639)
  KV_UNIT_CONVERTER(Wm1C2_To_dynes1C2, 1640)
  KV_UNIT_CONVERTER(Wm1C2_To_tonnemms3C2, 1641)
  KV_UNIT_CONVERTER(Wm1C2_To_BTUft1hr1F2, 1642)
  KV_UNIT_CONVERTER(Wm1C2_To_BTUft1s1F2, 1643)
  KV_UNIT_CONVERTER(Wm1C2_To_BTUin1s1F2, 1644)
  KV_UNIT_CONVERTER(Wm1C2_To_slinchins3F2, 1645)
  KV_UNIT_CONVERTER(Wm1C2_To_slugfts3F2, 1646)
  KV_UNIT_CONVERTER(Wm1C2_To_slugins3F2, 1647)
};

}  // namespace kvUnit::Utilities
