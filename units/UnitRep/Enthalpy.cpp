#include "Enthalpy.h"

namespace kvUnit::Utilities {

namespace {
// J/m³ = Pa = kg/(s²·m). BTU = 1055.05585262 J, lbf = 4.4482216152605 N, lb = 0.45359237 kg,
// slug = 14.593902937206364 kg, slinch = 175.1268352464764 kg.
const UnitClassTable& enthalpyTable() {
  static const UnitClassTable table{
      901,
      {
          {901, "J/m³", "J_m^-3", 1, 1, "J^1 m^-3"},
          // Material files name erg/cm³ "erg_m^-3"; the decomposition states the unit itself,
          // and its own name is accepted too.
          {902, "erg/cm³", "erg_m^-3", 0.1, 10.0, "erg^1 cm^-3"},
          {903, "BTU/ft³", "BTU_ft^-3", 37258.94580783128, 2.683919199318341e-05, "BTU^1 ft^-3"},
          {904, "lbf/ft²", "lbf_ft^-2", 47.880258980335846, 0.020885434233150126, "lbf^1 ft^-2"},
          {905, "slug/s²/in", "slug_s^-2_in^-1", 574.5631077640301, 0.0017404528527625105,
           "slug^1 s^-2 in^-1"},
          {906, "lbm/s²/in", "lbs_s^-2_in^-1", 17.857967322834646, 0.055997414594958904,
           "lb^1 s^-2 in^-1"},
          {907, "mJ/mm³", "mJ_mm^-3", 1000000.0, 1e-06, "mJ^1 mm^-3"},
          {908, "J/µm³", "J_um^-3", 1e+18, 1e-18, "J^1 um^-3"},
          {909, "pJ/µm³", "pJ_um^-3", 1000000.0, 1e-06, "pJ^1 um^-3"},
          {910, "slug/s²/ft", "slug_s^-2_ft^-1", 47.880258980335846, 0.020885434233150126,
           "slug^1 s^-2 ft^-1"},
          {911, "slinch/s²/in", "slinch_s^-2_in^-1", 6894.757293168362, 0.0001450377377302092,
           "slinch^1 s^-2 in^-1"},
          {912, "mg/ms²/mm", "mg_ms^-2_mm^-1", 1000.0, 0.001, "mg^1 ms^-2 mm^-1"},
          {913, "g/us²/cm", "g_us^-2_cm^-1", 100000000000.0, 1e-11, "g^1 us^-2 cm^-1"},
          {914, "pg/ms²/µm", "pg_ms^-2_um^-1", 0.001, 1000.0, "pg^1 ms^-2 um^-1"},
      },
      {901, 902, 907, 908, 909, 912, 913, 914, 903, 904, 906, 910, 905, 911},
      // The consistent BIN (14) and BFT (15) systems take slinch/s²/in and slug/s²/ft, their
      // own units of energy per volume (as their pressures).
      {901, 901, 907, 905, 905, 902, 907, 909, 907, 903, 902, 907, 909, 911, 910, 902, 907},
      {{"J_m^-3", 901},
       {"erg_m^-3", 902},
       {"erg_cm^-3", 902},
       {"BTU_ft^-3", 903},
       {"lbf_ft^-2", 904},
       {"slug_s^-2_in^-1", 905},
       {"lbs_s^-2_in^-1", 906},
       {"mJ_mm^-3", 907},
       {"J_um^-3", 908},
       {"pJ_um^-3", 909},
       {"slug_s^-2_ft^-1", 910},
       {"slinch_s^-2_in^-1", 911},
       {"mg_ms^-2_mm^-1", 912},
       {"g_us^-2_cm^-1", 913},
       {"pg_ms^-2_um^-1", 914}},
  };
  return table;
}
}  // namespace

Enthalpy::Enthalpy() : TableUnit(enthalpyTable()) {}
Enthalpy::Enthalpy(const std::vector<UnitType>& units) : TableUnit(enthalpyTable(), units) {}

}  // namespace kvUnit::Utilities
