/*
 * Describes electrical conductivity as a table based on S/m and passes it to TableUnit. Rows,
 * offered units, unit systems and XML names refer to each other by unit number, and several
 * numbers share a factor because they are different spellings of one size.
 */
#include "ElectricalConductivity.h"

namespace kvUnit::Utilities {

namespace {
// S/m = A²·s³/(kg·m³). The abmho is 1e9 S, so abmho/cm is 1e11 S/m, as its symbol and XML name
// say. slinch = 175.1268352464764 kg, slug = 14.593902937206364 kg.
const UnitClassTable& electricalConductivityTable() {
  // The base row, 701, stands in the middle, so neither place nor number order marks it; the
  // leading 701 does. For 712, (1e-3 A)² / (1000 kg · 1e-9 m³) = 1e-6 / 1e-6 = 1, equal to S/m in
  // size but with its own symbol and name. Systems 11 to 15 take 711 to 715 in order, so moving an
  // entry there changes the unit of a system.
  static const UnitClassTable table{
      701,
      {
          {709, "S/mm", "S_mm^-1", 1000, 0.001, "S^1 mm^-1"},
          {708, "S/cm", "S_cm^-1", 100, 0.01, "S^1 cm^-1"},
          {710, "pS/µm", "pS_um^-1", 1e-6, 1e6, "pS^1 um^-1"},
          {701, "S/m", "S_m^-1", 1, 1, "S^1 m^-1"},
          {702, "pS/m", "pS_m^-1", 1e-12, 1e12, "pS^1 m^-1"},
          {703, "mho/m", "mho_m^-1", 1, 1, "mho^1 m^-1"},
          {704, "mho/cm", "mho_cm^-1", 100, 0.01, "mho^1 cm^-1"},
          {705, "abmho/cm", "abmho_cm^-1", 1e11, 1e-11, "abmho^1 cm^-1"},
          {707, "S/ft", "S_ft^-1", 3.2808398950131235, 0.3048, "S^1 ft^-1"},
          {706, "S/in", "S_in^-1", 39.370078740157480, 0.0254, "S^1 in^-1"},
          {711, "A² s³/g/cm³", "A^2_s^3_g^-1_cm^-3", 1e9, 1e-9, "A^2 s^3 g^-1 cm^-3"},
          {712, "mA² s³/tonne/mm³", "mA^2_s^3_tonne^-1_mm^-3", 1, 1, "mA^2 s^3 tonne^-1 mm^-3"},
          {713, "pA² s³/kg/µm³", "pA^2_s^3_kg^-1_um^-3", 1e-6, 1e6, "pA^2 s^3 kg^-1 um^-3"},
          {714, "A² s³/slinch/in³", "A^2_s^3_slinch^-1_in^-3", 348.4545587136687,
           0.002869814657301464, "A^2 s^3 slinch^-1 in^-3"},
          {715, "A² s³/slug/ft³", "A^2_s^3_slug^-1_ft^-3", 2.4198233244004768,
           0.41325331065141085, "A^2 s^3 slug^-1 ft^-3"},
      },
      {709, 708, 710, 701, 702, 703, 704, 705, 707, 706},
      {701, 701, 709, 706, 706, 708, 709, 710, 709, 707, 711, 712, 713, 714, 715, 708, 709},
      {{"S_m^-1", 701},
       {"pS_m^-1", 702},
       {"mho_m^-1", 703},
       {"mho_cm^-1", 704},
       {"abmho_cm^-1", 705},
       {"S_in^-1", 706},
       {"S_ft^-1", 707},
       {"S_cm^-1", 708},
       {"S_mm^-1", 709},
       {"pS_um^-1", 710},
       {"A^2_s^3_g^-1_cm^-3", 711},
       {"mA^2_s^3_tonne^-1_mm^-3", 712},
       {"pA^2_s^3_kg^-1_um^-3", 713},
       {"A^2_s^3_slinch^-1_in^-3", 714},
       {"A^2_s^3_slug^-1_ft^-3", 715}},
  };
  // A reference suffices, as the table lasts until the program ends.
  return table;
}
}  // namespace

ElectricalConductivity::ElectricalConductivity() : TableUnit(electricalConductivityTable()) {}

}  // namespace kvUnit::Utilities
