/*
 * Describes electrical conductance as a table based on the siemens and passes it to TableUnit.
 * Besides the common names, it holds the siemens written out in mass, length, time and current,
 * which systems 11 to 15 use.
 */
#include "ElectricalConductance.h"

namespace kvUnit::Utilities {

namespace {
// S = A²·s³/(kg·m²); the mass-and-length forms of the unit systems convert by that relation
// (slinch = 175.1268352464764 kg, slug = 14.593902937206364 kg).
const UnitClassTable& electricalConductanceTable() {
  // Prefixes on the current are squared too: for 731, (1e-3 A)² / (1000 kg · 1e-6 m²) = 1e-6 /
  // 1e-3 = 0.001. "MS" and "mS" differ only in case but by 1e9 in value, so the XML names must
  // keep their case.
  static const UnitClassTable table{
      721,
      {
          {721, "S", "S", 1, 1, "S^1"},
          {722, "MS", "MS", 1e6, 1e-6, "MS^1"},
          {723, "kS", "kS", 1000, 0.001, "kS^1"},
          {724, "mS", "mS", 0.001, 1000, "mS^1"},
          {725, "µS", "uS", 1e-6, 1e6, "uS^1"},
          {726, "A/V", "A_V^-1", 1, 1, "A^1 V^-1"},
          {727, "mho", "mho", 1, 1, "mho^1"},
          {728, "umho", "umho", 1e-6, 1e6, "umho^1"},
          {729, "pS", "pS", 1e-12, 1e12, "pS^1"},
          {730, "A² s³ /g/cm²", "A^2_s^3_g^-1_cm^-2", 1e7, 1e-7, "A^2 s^3 g^-1 cm^-2"},
          {731, "mA² s³ /tonne/mm²", "mA^2_s^3_tonne^-1_mm^-2", 0.001, 1000,
           "mA^2 s^3 tonne^-1 mm^-2"},
          {732, "pA² s³ /kg/um²", "pA^2_s^3_kg^-1_um^-2", 1e-12, 1e12,
           "pA^2 s^3 kg^-1 um^-2"},
          {733, "A² s³ /slinch/in²", "A^2_s^3_slinch^-1_in^-2", 8.850745791327185,
           0.1129848290276167, "A^2 s^3 slinch^-1 in^-2"},
          {734, "A² s³ /slug/ft²", "A^2_s^3_slug^-1_ft^-2", 0.7375621492772654,
           1.3558179483314003, "A^2 s^3 slug^-1 ft^-2"},
      },
      {721, 722, 723, 724, 725, 726, 727, 728},
      {721, 721, 721, 721, 721, 721, 721, 729, 721, 721, 730, 731, 732, 733, 734, 721, 721},
      {{"S", 721},
       {"MS", 722},
       {"kS", 723},
       {"mS", 724},
       {"pS", 729},
       {"uS", 725},
       {"A_V^-1", 726},
       {"mho", 727},
       {"umho", 728},
       {"A^2_s^3_g^-1_cm^-2", 730},
       {"mA^2_s^3_tonne^-1_mm^-2", 731},
       {"pA^2_s^3_kg^-1_um^-2", 732},
       {"A^2_s^3_slinch^-1_in^-2", 733},
       {"A^2_s^3_slug^-1_ft^-2", 734}},
  };
  // Built once, on the first call; later calls return the same table.
  return table;
}
}  // namespace

ElectricalConductance::ElectricalConductance() : TableUnit(electricalConductanceTable()) {}

}  // namespace kvUnit::Utilities
