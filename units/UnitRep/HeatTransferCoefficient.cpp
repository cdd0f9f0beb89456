/*
 * Hands TableUnit the units of heat transfer per area and degree, held in a static table that the
 * first construction builds. The base unit is the second row, so code must not take the first row
 * or the first listed id for the base.
 */
#include "HeatTransferCoefficient.h"

namespace kvUnit::Utilities {

namespace {
// A degree F or R is 5/9 of a kelvin. 563 is the coefficient of the N-mm-tonne system,
// mW/mm²/°C = tonne/s³/°C = 1000 W/m²/°C; 566 is lb/s³/°R = 0.45359237 × 1.8 W/m²/K.
// pW/µm² is W/m².
const UnitClassTable& heatTransferCoefficientTable() {
  // Only the size of a degree matters here, since the coefficient is per degree of difference: no
  // 32-degree offset enters, and kelvin and Celsius rows share the factor 1. For Fahrenheit the
  // flux factor is multiplied by 1.8, as in slug/s³/°F: 14.5939 × 1.8 = 26.269. Row 574 has no
  // label and is left out of the id list.
  static const UnitClassTable table{
      562,
      {
          {561, "W/m²/K", "W_m^-2_K^-1", 1, 1, "W m^-2 K^-1"},
          {562, "W/m²/°C", "W_m^-2_C^-1", 1, 1, "W m^-2 C^-1"},
          {563, "mW/mm²/°C", "mJ_tonne^-1_C^-1", 1000.0, 0.001, "mJ tonne^-1 C^-1"},
          {564, "BTU/s/ft²/°F", "BTU_s^-1_ft^-2_F^-1", 20441.748028008555, 4.891949546730718e-05,
           "BTU s^-1 ft^-2 F^-1"},
          {565, "BTU/s/in²/°F", "BTU_s^-1_in^-2_F^-1", 2943611.716033232, 3.397187185229665e-07,
           "BTU s^-1 in^-2 F^-1"},
          {566, "lb/s³/°R", "lb_s^2_R^-1", 0.816466266, 1.224790345471542, "lb s^2 R^-1"},
          {567, "W/cm²/°C", "W_cm^-2_R^-1", 10000.0, 0.0001, "W cm^-2 R^-1"},
          {568, "W/mm²/°C", "W_mm^-2_C^-1", 1000000.0, 1e-06, "W mm^-2 C^-1"},
          {569, "pW/µm²/°C", "pW_um^-2_C^-1", 1, 1, "pW um^-2 C^-1"},
          {570, "dyne/s/cm/°C", "dyne_s^-1_cm^-1_C^-1", 0.001, 1000.0, "dyne s^-1 cm^-1 C^-1"},
          {571, "tonne/s³/°C", nullptr, 1000.0, 0.001, "tonne s^-3 C^-1"},
          {572, "slinch/s³/°F", nullptr, 315.22830344365747, 0.00317230397485147,
           "slinch s^-3 F^-1"},
          {573, "slug/s³/°F", nullptr, 26.269025286971456, 0.03806764769821764, "slug s^-3 F^-1"},
          {574, nullptr, nullptr, 1, 1, nullptr},
      },
      {561, 562, 563, 567, 568, 569, 570, 571, 565, 564, 566, 572, 573},
      {561, 562, 563, 565, 566, 567, 568, 569, 568, 564, 570, 571, 569, 572, 573, 567, 568},
      {},
  };
  return table;
}
}  // namespace

HeatTransferCoefficient::HeatTransferCoefficient() : TableUnit(heatTransferCoefficientTable()) {}

}  // namespace kvUnit::Utilities
