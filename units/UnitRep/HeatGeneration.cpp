/*
 * Gives TableUnit the data for power per volume from a static table that is built once and shared
 * by the objects of this class.
 */
#include "HeatGeneration.h"

namespace kvUnit::Utilities {

namespace {
// in³ = 1.6387064e-5 m³, ft³ = 0.028316846592 m³, BTU = 1055.05585262 J.
const UnitClassTable& heatGenerationTable() {
  // A 0 among the system defaults names no unit; systems 3, 5, 11, 12, 14 and 15 have it. Ids 545
  // and 548 are not used. The prefix is cubed with the length: pW/µm³ is 1e-12 / 1e-18 = 1e6 W/m³.
  static const UnitClassTable table{
      541,
      {
          {541, "W/m³", "W_m^-3", 1, 1, "W m^-3"},
          {542, "kW/m³", "kW_m^-3", 1000.0, 0.001, "kW m^-3"},
          {543, "W/cm³", "W_cm^-3", 1000000.0, 1e-06, "W cm^-3"},
          {544, "W/in³", "W_in^-3", 61023.74409473228, 1.6387064e-05, "W in^-3"},
          {546, "BTU/s/in³", "BTU_s^-1_in^-3", 64383458.35593246, 1.553193981087003e-08,
           "BTU s^-1 in^-3"},
          {547, "BTU/s/ft³", "BTU_s^-1_ft^-3", 37258.94580783128, 2.683919199318341e-05,
           "BTU s^-1 ft^-3"},
          {549, "W/mm³", "W_mm^-3", 1000000000.0, 1e-09, "W mm^-3"},
          {550, "pW/µm³", "pW_um^-3", 1000000.0, 1e-06, "pW um^-3"},
      },
      {541, 542, 543, 544, 549, 550, 546, 547},
      {541, 541, 0, 546, 0, 543, 549, 550, 549, 547, 0, 0, 550, 0, 0, 543, 549},
      {},
  };
  return table;
}
}  // namespace

HeatGeneration::HeatGeneration() : TableUnit(heatGenerationTable()) {}

}  // namespace kvUnit::Utilities
