/*
 * Defines the units of charge per volume as one constant table around C/m³, built on the first
 * call and handed to TableUnit by the constructor.
 */
#include "VolumeChargeDensity.h"

namespace kvUnit::Utilities {

namespace {
// 1 in³ = 1.6387064e-5 m³, 1 ft³ = 0.028316846592 m³.
const UnitClassTable& volumeChargeDensityTable() {
  // A factor is the charge unit's size divided by the volume unit's: pcoulomb/µm³ is 1e-12 C over
  // 1e-18 m³, hence 1000000. Units 630 and 621 both have factor 1, so a number keeps its value
  // between them; 621 is also no system's default.
  static const UnitClassTable table{
      630,
      {
          {630, "C/m³", "coulomb_m^-3", 1, 1, "coulomb^1 m^-3"},
          {622, "mcoulomb/mm³", "mcoulomb_mm^-3", 1000000, 1e-6, "mcoulomb^1 mm^-3"},
          {623, "mcoulomb/in³", "mcoulomb_in^-3", 61.02374409473229, 0.016387064,
           "mcoulomb^1 in^-3"},
          {624, "mcoulomb/cm³", "mcoulomb_cm^-3", 1000, 0.001, "mcoulomb^1 cm^-3"},
          {625, "pcoulomb/µm³", "pcoulomb_um^-3", 1000000, 1e-6, "pcoulomb^1 um^-3"},
          {626, "mcoulomb/ft³", "mcoulomb_ft^-3", 0.03531466672148859, 28.316846592,
           "mcoulomb^1 ft^-3"},
          {627, "coulomb/cm³", "coulomb_cm^-3", 1000000, 1e-6, "coulomb^1 cm^-3"},
          {628, "coulomb/in³", "coulomb_in^-3", 61023.74409473228, 1.6387064e-05,
           "coulomb^1 in^-3"},
          {629, "coulomb/ft³", "coulomb_ft^-3", 35.31466672148859, 0.028316846592,
           "coulomb^1 ft^-3"},
          {621, "A·s/m³", "A_s_m^-3", 1, 1, "A^1 s^1 m^-3"},
      },
      {630, 622, 623, 624, 625, 626, 627, 628, 629},
      {630, 630, 622, 623, 628, 624, 622, 625, 622, 626, 627, 622, 625, 628, 629, 624, 622},
      {},
  };
  return table;
}
}  // namespace

VolumeChargeDensity::VolumeChargeDensity() : TableUnit(volumeChargeDensityTable()) {}

}  // namespace kvUnit::Utilities
