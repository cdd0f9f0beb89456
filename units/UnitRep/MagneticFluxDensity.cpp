/*
 * Gives TableUnit the units of flux per area. The static table, shared by both constructors,
 * differs from a plain list of scaled units in that it also carries a row without a factor and its
 * own map from names to ids.
 */
#include "MagneticFluxDensity.h"

namespace kvUnit::Utilities {

namespace {
// A line is one maxwell, 1e-8 Wb.
const UnitClassTable& magneticFluxDensityTable() {
  // Row 1 takes Factor::none() in both directions, stays out of the id list and is reached in the
  // map by the name "-". Line units combine the maxwell with the area: 1e-8 / 0.00064516 = 1.55e-5
  // T for line/in². Row 808 has a null name and so no map entry.
  static const UnitClassTable table{
      801,
      {
          {1, "", nullptr, Factor::none(), Factor::none(), "-"},
          {801, "T", "T", 1, 1, "T"},
          {802, "Wb/m²", "Wb_m^-2", 1, 1, "Wb m^-2"},
          {803, "Wb/cm²", "Wb_cm^-2", 10000.0, 0.0001, "Wb cm^-2"},
          {804, "Wb/in²", "Wb_in^-2", 1550.0031000062000, 0.00064516, "Wb in^-2"},
          {805, "Wb/ft²", "Wb_ft^-2", 10.763910416709722, 0.09290304, "Wb ft^-2"},
          {806, "gauss", "gauss", 0.0001, 10000.0, "gauss"},
          {807, "line/in²", "line_in^-2", 1.5500031000062000e-05, 64516.0, "line in^-2"},
          {808, "line/ft²", nullptr, 1.0763910416709723e-07, 9290304.0, "line ft^-2"},
          {809, "mT", "mT", 0.001, 1000.0, "mT"},
          {810, "TT", "TT", 1000000000000.0, 1e-12, "TT"},
      },
      {801, 809, 810, 802, 803, 804, 805, 806, 807, 808},
      {801, 801, 809, 807, 807, 806, 809, 801, 809, 808, 806, 809, 810, 807, 808, 806, 809},
      {{"-", 1},
       {"", 1},
       {"T", 801},
       {"Wb_m^-2", 802},
       {"Wb_cm^-2", 803},
       {"Wb_in^-2", 804},
       {"Wb_ft^-2", 805},
       {"gauss", 806},
       {"line_in^-2", 807},
       {"mT", 809},
       {"TT", 810}},
  };
  return table;
}
}  // namespace

MagneticFluxDensity::MagneticFluxDensity() : TableUnit(magneticFluxDensityTable()) {}
MagneticFluxDensity::MagneticFluxDensity(const std::vector<UnitType>& units)
    : TableUnit(magneticFluxDensityTable(), units) {}

}  // namespace kvUnit::Utilities
