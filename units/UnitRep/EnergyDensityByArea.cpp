#include "EnergyDensityByArea.h"

namespace kvUnit::Utilities {

namespace {
// J/m² = N/m = kg/s². lb = 0.45359237 kg, lbf = 4.4482216152605 N,
// slug = 14.593902937206364 kg, slinch = 175.1268352464764 kg, BTU = 1055.05585262 J.
const UnitClassTable& energyDensityByAreaTable() {
  static const UnitClassTable table{
      121,
      {
          {121, "J/m²", "J_m^-2", 1, 1, "J^1 m^-2"},
          {137, "J/dm²", "J_dm^-2", 100, 0.01, "J^1 dm^-2"},
          {127, "mJ/mm²", "mJ_mm^-2", 1000, 0.001, "mJ^1 mm^-2"},
          {122, "erg/cm²", "erg_cm^-2", 0.001, 1000, "erg^1 cm^-2"},
          {130, "pJ/um²", "pJ_um^-2", 1, 1, "pJ^1 um^-2"},
          {123, "BTU/ft²", "BTU_ft^-2", 11356.526682226975, 8.805509184115292e-05,
           "BTU^1 ft^-2"},
          {126, "lb in²/s²/in²", "lb_in^2_s^-2_in^-2", 0.45359237, 2.2046226218487757,
           "lb^1 in^2 s^-2 in^-2"},
          {138, "lbm in²/s²/in²", "lbm_in^2_s^-2_in^-2", 0.45359237, 2.2046226218487757,
           "lbm^1 in^2 s^-2 in^-2"},
          {124, "lbf/ft", "lbf_ft^-1", 14.593902937206364, 0.06852176585679176, "lbf^1 ft^-1"},
          {125, "slug/s²", "slug_s^-2", 14.593902937206364, 0.06852176585679176, "slug^1 s^-2"},
          {128, "J/um²", "J_um^-2", 1e12, 1e-12, "J^1 um^-2"},
          {129, "dyne/cm", "dyne_cm^-1", 0.001, 1000, "dyne^1 cm^-1"},
          {131, "slug/s²", nullptr, 14.593902937206364, 0.06852176585679176, "slug^1 s^-2"},
          {132, "slinch/s²", "slinch_s^-2", 175.1268352464764, 0.0057101471547326465,
           "slinch^1 s^-2"},
          {133, "mg/ms²", "mg_ms^-2", 1, 1, "mg^1 ms^-2"},
          {134, "g/us²", "g_us^-2", 1e9, 1e-9, "g^1 us^-2"},
          {135, "pg/ms²", "pg_ms^-2", 1e-9, 1e9, "pg^1 ms^-2"},
          {136, "slinch/s²", nullptr, 175.1268352464764, 0.0057101471547326465,
           "slinch^1 s^-2"},
      },
      {121, 137, 127, 122, 130, 123, 126, 138},
      {121, 121, 127, 123, 126, 122, 127, 130, 127, 123, 122, 127, 130, 132, 131, 122, 127},
      // The second units of "slug_s^-2" and "slinch_s^-2" (131, 136) are never yielded: the
      // first match wins.
      {{"J_m^-2", 121},
       {"J_dm^-2", 137},
       {"erg_cm^-2", 122},
       {"BTU_ft^-2", 123},
       {"lbf_ft^-1", 124},
       {"slug_s^-2", 125},
       {"lb_in^2_s^-2_in^-2", 126},
       {"lbm_in^2_s^-2_in^-2", 138},
       {"mJ_mm^-2", 127},
       {"J_um^-2", 128},
       {"dyne_cm^-1", 129},
       {"pJ_um^-2", 130},
       {"slug_s^-2", 131},
       {"slinch_s^-2", 132},
       {"mg_ms^-2", 133},
       {"g_us^-2", 134},
       {"pg_ms^-2", 135},
       {"slinch_s^-2", 136}},
  };
  return table;
}
}  // namespace

EnergyDensityByArea::EnergyDensityByArea() : TableUnit(energyDensityByAreaTable()) {}
EnergyDensityByArea::EnergyDensityByArea(const std::vector<UnitType>& units)
    : TableUnit(energyDensityByAreaTable(), units) {}

}  // namespace kvUnit::Utilities
