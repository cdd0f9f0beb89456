#pragma once

#include "TableUnit.h"

namespace kvUnit::Utilities {

/// Thermal radiation coefficient (heat flux per area and per fourth power of temperature, the
/// constant of radiation boundary conditions); base unit 942, W/m²/°C⁴. Per-degree units
/// measure temperature intervals, so a kelvin and a degree Celsius are the same size and a
/// degree Fahrenheit or Rankine is 5/9 of either.
class RadiationCoefficient : public TableUnit {
 public:
  RadiationCoefficient();

  KV_UNIT_CONVERTER(Wm2C4_To_Wcm2C4, 944)
  KV_UNIT_CONVERTER(Wm2C4_To_Wmm2C4, 945)
  KV_UNIT_CONVERTER(Wm2C4_To_pWum2C4, 946)
  KV_UNIT_CONVERTER(Wm2C4_To_BTUs1ft2F4, 951)
  KV_UNIT_CONVERTER(Wm2C4_To_BTUs1in2F4, 950)
  KV_UNIT_CONVERTER(Wm2C4_To_BTUhr1ft2F4, 956)
  KV_UNIT_CONVERTER(Wm2C4_To_BTUhr1in2F4, 955)
};

}  // namespace kvUnit::Utilities
