/*
 * Lists the electric-field units against V/m and hands them to TableUnit, with or without a unit
 * list from the caller.
 */
#include "ElectricField.h"

namespace kvUnit::Utilities {

namespace {
const UnitClassTable& electricFieldTable() {
  // Voltage and length prefixes combine: pV/µm is 1e-12 V / 1e-6 m = 0.000001, while mV/mm cancels
  // to 1. V/mm is numbered 1067, outside the run of the others, so code must not derive numbers by
  // counting.
  static const UnitClassTable table{
      1001,
      {
          {1001, "V/m", "V_m^-1", 1, 1, "V^1 m^-1"},
          {1002, "V/cm", "V_cm^-1", 100, 0.01, "V^1 cm^-1"},
          {1003, "pV/µm", "pV_um^-1", 0.000001, 1000000, "pV^1 um^-1"},
          {1004, "V/in", "V_in^-1", 39.37007874015748, 0.0254, "V^1 in^-1"},
          {1005, "V/ft", "V_ft^-1", 3.2808398950131235, 0.3048, "V^1 ft^-1"},
          {1006, "mV/mm", "mV_mm^-1", 1, 1, "mV^1 mm^-1"},
          {1067, "V/mm", "V_mm^-1", 1000, 0.001, "V^1 mm^-1"},
      },
      {1001, 1002, 1003, 1004, 1005, 1006, 1067},
      {1001, 1001, 1006, 1004, 1004, 1002, 1006, 1003, 1006, 1005, 1002, 1006, 1003, 1004, 1005,
       1002, 1067},
      {},
  };
  return table;
}
}  // namespace

ElectricField::ElectricField() : TableUnit(electricFieldTable()) {}
ElectricField::ElectricField(const std::vector<UnitType>& units)
    : TableUnit(electricFieldTable(), units) {}

}  // namespace kvUnit::Utilities
