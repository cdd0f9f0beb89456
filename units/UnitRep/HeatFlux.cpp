/*
 * Describes power per area to TableUnit through one static table, built when the first HeatFlux is
 * constructed and shared by later ones. This class leaves the table's last part, the map from
 * names to ids, empty.
 */
#include "HeatFlux.h"

namespace kvUnit::Utilities {

namespace {
// BTU = 1055.05585262 J; slinch/s³ and slug/s³ are their masses per cubed second.
const UnitClassTable& heatFluxTable() {
  // W/m² equals kg/s³, which is why mass units per cubed second stand among the rows: 1 tonne/s³
  // is 1000 W/m². The id list is not in numeric order; it puts 529 to 531 before the BTU units. It
  // also leaves out 532, which has factors but no label or name.
  static const UnitClassTable table{
      521,
      {
          {521, "W/m²", "W_m^-2", 1, 1, "W m^-2"},
          {522, "kW/m²", "kW_m^-2", 1000.0, 0.001, "kW m^-2"},
          {523, "W/cm²", "W_cm^-2", 10000.0, 0.0001, "W cm^-2"},
          {524, "W/in²", "W_in^-2", 1550.0031000062000, 0.00064516, "W in^-2"},
          {525, "tonne/s³", "tonne_s^-2", 1000.0, 0.001, "tonne s^-3"},
          {526, "BTU/s/in²", "BTU_s^-1_in^-2", 1635339.8422406844, 6.114936933413398e-07,
           "BTU s^-1 in^-2"},
          {527, "BTU/s/ft²", "BTU_s^-1_ft^-2", 11356.526682226975, 8.805509184115292e-05,
           "BTU s^-1 ft^-2"},
          {528, "lb/s³", "lb_s^-3", 0.45359237, 2.2046226218487758, "lb s^-3"},
          {529, "W/mm²", "W_mm^-2", 1000000.0, 1e-06, "W mm^-2"},
          {530, "pW/µm²", "pW_um^-2", 1, 1, "pW um^-2"},
          {531, "dyne/s/cm", "dyne_s^-1_cm^-1", 0.001, 1000.0, "dyne s^-1 cm^-1"},
          // Dyne per hour and centimetre, outside the list: 1e-5 N / (3600 s · 0.01 m).
          {532, nullptr, nullptr, 1.0 / 3600000.0, 3600000.0, nullptr},
          {533, "slinch/s³", "slinch_s^-3", 175.1268352464764, 0.0057101471547326465,
           "slinch s^-3"},
          {534, "slug/s³", "slug_s^-3", 14.593902937206364, 0.06852176585679176, "slug s^-3"},
      },
      {521, 522, 523, 524, 525, 529, 530, 531, 526, 527, 528, 533, 534},
      {521, 521, 529, 526, 528, 523, 529, 530, 529, 527, 531, 525, 530, 533, 534, 523, 529},
      {},
  };
  return table;
}
}  // namespace

HeatFlux::HeatFlux() : TableUnit(heatFluxTable()) {}

}  // namespace kvUnit::Utilities
