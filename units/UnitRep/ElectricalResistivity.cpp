/*
 * Describes electrical resistivity as a table based on ohm·m and passes it to TableUnit from both
 * constructors. Resistance is multiplied by length here, so a smaller length unit gives a smaller
 * factor, the reverse of conductivity.
 */
#include "ElectricalResistivity.h"

namespace kvUnit::Utilities {

namespace {
// The circular mil is the area of a circle one mil (0.0254 mm) across: π/4 · (2.54e-5 m)² =
// 5.067074790974978e-10 m².
const UnitClassTable& electricalResistivityTable() {
  // For ohm·cmil/ft the area is divided by the foot: 5.067074790974978e-10 / 0.3048 =
  // 1.662426112524599e-09. The letter case of a prefix matters: mohm·µm is 1e-3 · 1e-6 = 1e-9,
  // Tohm·µm 1e12 · 1e-6 = 1e6.
  static const UnitClassTable table{
      101,
      {
          {101, "ohm·m", "ohm_m", 1, 1, "ohm^1 m^1"},
          {102, "ohm·cm", "ohm_cm", 0.01, 100, "ohm^1 cm^1"},
          {107, "ohm·mm", "ohm_mm", 0.001, 1000, "ohm^1 mm^1"},
          {114, "µohm·cm", "uohm_cm", 1e-8, 1e8, "uohm^1 cm^1"},
          {115, "mohm·µm", "mohm_um", 1e-9, 1e9, "mohm^1 um^1"},
          {110, "Tohm·µm", "Tohm_um", 1e6, 1e-6, "Tohm^1 um^1"},
          {106, "ohm·cmil/in", "ohm_cmil_in^-1", 1.9949113350295185e-08, 50127541.13130562,
           "ohm^1 cmil^1 in^-1"},
          {103, "ohm·cmil/ft", "ohm_cmil_ft^-1", 1.662426112524599e-09, 601530493.5756674,
           "ohm^1 cmil^1 ft^-1"},
          {105, "ohm·in", "ohm_in", 0.0254, 39.370078740157480, "ohm^1 in^1"},
          {104, "ohm·ft", "ohm_ft", 0.3048, 3.2808398950131234, "ohm^1 ft^1"},
      },
      {101, 102, 107, 114, 115, 110, 106, 103, 105, 104},
      {101, 101, 107, 106, 106, 102, 107, 115, 107, 103, 102, 107, 110, 106, 103, 102, 107},
      {{"ohm_m", 101},
       {"ohm_cm", 102},
       {"ohm_mm", 107},
       {"ohm_in", 105},
       {"ohm_ft", 104},
       {"uohm_cm", 114},
       {"mohm_um", 115},
       {"Tohm_um", 110},
       {"ohm_cmil_in^-1", 106},
       {"ohm_cmil_ft^-1", 103}},
  };
  return table;
}
}  // namespace

ElectricalResistivity::ElectricalResistivity() : TableUnit(electricalResistivityTable()) {}
// The caller's units are handed on together with the same shared table.
ElectricalResistivity::ElectricalResistivity(const std::vector<UnitType>& units)
    : TableUnit(electricalResistivityTable(), units) {}

}  // namespace kvUnit::Utilities
