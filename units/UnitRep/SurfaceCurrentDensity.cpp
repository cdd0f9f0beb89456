#include "SurfaceCurrentDensity.h"

namespace kvUnit::Utilities {

namespace {
// 1 in² = 0.00064516 m², 1 ft² = 0.09290304 m².
const UnitClassTable& surfaceCurrentDensityTable() {
  static const UnitClassTable table{
      641,
      {
          {641, "A/m²", "A_m^-2", 1, 1, "A^1 m^-2"},
          {642, "mA/mm²", "mA_mm^-2", 1000, 0.001, "mA^1 mm^-2"},
          {648, "A/mm²", "A_mm^-2", 1000000, 1e-6, "A^1 mm^-2"},
          {643, "pA/um²", "pA_um^-2", 1, 1, "pA^1 um^-2"},
          {644, "A/cm²", "A_cm^-2", 10000, 0.0001, "A^1 cm^-2"},
          {645, "mA/um²", "mA_um^-2", 1e9, 1e-9, "mA^1 um^-2"},
          {646, "A/in²", "A_in^-2", 1550.0031000062, 0.00064516, "A^1 in^-2"},
          {647, "A/ft²", "A_ft^-2", 10.763910416709722, 0.09290304, "A^1 ft^-2"},
      },
      {641, 642, 648, 643, 644, 645, 646, 647},
      {641, 641, 642, 646, 646, 644, 642, 645, 642, 647, 644, 642, 643, 646, 647, 644, 648},
      {},
  };
  return table;
}
}  // namespace

SurfaceCurrentDensity::SurfaceCurrentDensity() : TableUnit(surfaceCurrentDensityTable()) {}

}  // namespace kvUnit::Utilities
