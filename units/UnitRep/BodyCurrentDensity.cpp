/*
 * Supplies the units of current per volume to TableUnit, with A/m³ as the base. Dividing by a
 * small volume makes the factors large: 1 mA/mm³ is 1e-3 A / 1e-9 m³ = 1e6 A/m³.
 */
#include "BodyCurrentDensity.h"

namespace kvUnit::Utilities {

namespace {
const UnitClassTable& bodyCurrentDensityTable() {
  // Rows 922, 923 and 924 share the factor 1e6, so a value has the same number in all three and
  // only the id tells them apart.
  static const UnitClassTable table{
      921,
      {
          {921, "A/m³", "A_m^-3", 1, 1, "A^1 m^-3"},
          {922, "mA/mm³", "mA_mm^-3", 1000000, 1e-6, "mA^1 mm^-3"},
          {923, "pA/um³", "pA_um^-3", 1000000, 1e-6, "pA^1 um^-3"},
          {924, "A/cm³", "A_cm^-3", 1000000, 1e-6, "A^1 cm^-3"},
          {925, "mA/um³", "mA_um^-3", 1e15, 1e-15, "mA^1 um^-3"},
          // 1 in³ = 1.6387064e-5 m³, 1 ft³ = 0.028316846592 m³.
          {926, "A/in³", "A_in^-3", 61023.74409473228, 1.6387064e-05, "A^1 in^-3"},
          {927, "A/ft³", "A_ft^-3", 35.31466672148859, 0.028316846592, "A^1 ft^-3"},
      },
      {921, 922, 923, 924, 925, 926, 927},
      {921, 921, 922, 926, 926, 924, 922, 925, 922, 927, 924, 922, 923, 926, 927, 924, 924},
      {},
  };
  return table;
}
}  // namespace

BodyCurrentDensity::BodyCurrentDensity() : TableUnit(bodyCurrentDensityTable()) {}

}  // namespace kvUnit::Utilities
