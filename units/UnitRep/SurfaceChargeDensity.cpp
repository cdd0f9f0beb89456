#include "SurfaceChargeDensity.h"

namespace kvUnit::Utilities {

namespace {
// 1 in² = 0.00064516 m², 1 ft² = 0.09290304 m².
const UnitClassTable& surfaceChargeDensityTable() {
  static const UnitClassTable table{
      610,
      {
          {610, "C/m²", "coulomb_m^-2", 1, 1, "coulomb^1 m^-2"},
          {602, "mC/mm²", "mcoulomb_mm^-2", 1000, 0.001, "mcoulomb^1 mm^-2"},
          {603, "mC/in²", "mcoulomb_in^-2", 1.5500031000062000, 0.64516, "mcoulomb^1 in^-2"},
          {604, "mC/cm²", "mcoulomb_cm^-2", 10, 0.1, "mcoulomb^1 cm^-2"},
          // Material files name this unit "coulomb_um^-2"; the name stays as it is.
          {605, "pC/µm²", "coulomb_um^-2", 1, 1, "coulomb^1 um^-2"},
          {606, "mC/ft²", "mcoulomb_ft^-2", 0.010763910416709722, 92.90304, "mcoulomb^1 ft^-2"},
          {607, "C/cm²", "coulomb_cm^-2", 10000, 0.0001, "coulomb^1 cm^-2"},
          {608, "C/in²", "coulomb_in^-2", 1550.0031000062, 0.00064516, "coulomb^1 in^-2"},
          {609, "C/ft²", "coulomb_ft^-2", 10.763910416709722, 0.09290304, "coulomb^1 ft^-2"},
      },
      {610, 602, 603, 604, 605, 606, 607, 608, 609},
      {610, 610, 602, 603, 608, 604, 602, 605, 602, 606, 607, 602, 605, 608, 609, 604, 602},
      {},
  };
  return table;
}
}  // namespace

SurfaceChargeDensity::SurfaceChargeDensity() : TableUnit(surfaceChargeDensityTable()) {}

}  // namespace kvUnit::Utilities
