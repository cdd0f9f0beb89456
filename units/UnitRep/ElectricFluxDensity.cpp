/*
 * Lists the units of charge per area against C/m² and hands them to TableUnit from both
 * constructors.
 */
#include "ElectricFluxDensity.h"

namespace kvUnit::Utilities {

namespace {
const UnitClassTable& electricFluxDensityTable() {
  // Length enters squared: mC/mm² is 1e-3 C / 1e-6 m² = 1000, and for C/in² the inverse is 0.0254²
  // = 0.00064516. Thus 3 mC/mm² is 3000 C/m².
  static const UnitClassTable table{
      971,
      {
          {971, "C/m²", "C_m^-2", 1, 1, "C^1 m^-2"},
          {972, "C/cm²", "C_cm^-2", 10000, 0.0001, "C^1 cm^-2"},
          {973, "mC/mm²", "mC_mm^-2", 1000, 0.001, "mC^1 mm^-2"},
          {974, "pC/µm²", "pC_um^-2", 1, 1, "pC^1 um^-2"},
          {975, "C/in²", "C_in^-2", 1550.0031000062000, 0.00064516, "C^1 in^-2"},
          {976, "C/ft²", "C_ft^-2", 10.763910416709722, 0.09290304, "C^1 ft^-2"},
      },
      {971, 972, 973, 974, 975, 976},
      {971, 971, 973, 975, 975, 972, 973, 974, 973, 976, 972, 973, 974, 975, 976, 972, 973},
      {},
  };
  return table;
}
}  // namespace

ElectricFluxDensity::ElectricFluxDensity() : TableUnit(electricFluxDensityTable()) {}
ElectricFluxDensity::ElectricFluxDensity(const std::vector<UnitType>& units)
    : TableUnit(electricFluxDensityTable(), units) {}

}  // namespace kvUnit::Utilities
