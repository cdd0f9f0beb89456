/*
 * Builds the momentum units around kg·m/s, so that any two of them are related through that base.
 * The table is made on the first call and shared by all Momentum objects, which pass it to
 * TableUnit as they are constructed.
 */
#include "Momentum.h"

namespace kvUnit::Utilities {

namespace {
// slug·ft/s and slinch·in/s are both lbf·s = 4.4482216152605 kg·m/s; g·cm/µs is 10 kg·m/s.
const UnitClassTable& momentumTable() {
  // Factors follow from mass times length over time: a tonne·mm/s is 1000 kg × 0.001 m/s = 1, a
  // decatonne·mm/s 10000 × 0.001 = 10. Units 1207, 1208, 1209 and 1213 are not in the unit list
  // but occur among the system defaults, so their rows must stay.
  static const UnitClassTable table{
      1201,
      {
          {1201, "kg·m/s", "kg_m_s", 1, 1, "kg m s"},
          {1202, "kg·cm/s", "kg_cm_s", 0.01, 100.0, "kg cm s"},
          {1203, "kg·mm/s", "kg_mm_s", 0.001, 1000.0, "kg mm s"},
          {1204, "g·m/s", "g_m_s", 0.001, 1000.0, "g m s"},
          {1205, "g·cm/s", "g_cm_s", 1e-05, 100000.0, "g cm s"},
          {1206, "g·mm/s", "g_mm_s", 1e-06, 1000000.0, "g mm s"},
          {1207, "tonne·mm/s", "tonne_mm_s", 1, 1, "tonne mm s"},
          {1208, "kg·µm/s", "kg_um_s", 1e-06, 1000000.0, "kg um s"},
          {1209, "decatonne·mm/s", "decatonne_mm_s", 10.0, 0.1, "decatonne mm s"},
          {1210, "lb·ft/s", "lb_ft_s", 0.138254954376, 7.233013851209894, "lb ft s"},
          {1211, "lb·in/s", "lb_in_s", 0.011521246198, 86.79616621451873, "lb in s"},
          {1212, "slug·ft/s", "slug_ft_s", 4.4482216152605, 0.2248089430997105, "slug ft s"},
          {1213, "slinch·in/s", "slinch_in_s", 4.4482216152605, 0.2248089430997105, "slinch in s"},
          {1214, "g·cm/µs", "g_cm_us", 10.0, 0.1, "g cm us"},
      },
      {1201, 1202, 1203, 1204, 1205, 1206, 1210, 1211, 1212, 1214},
      {1201, 1201, 1207, 1211, 1211, 1205, 1203, 1208, 1209, 1210, 1205, 1207, 1208, 1213, 1212,
       1214, 1203},
      {},
  };
  return table;
}
}  // namespace

Momentum::Momentum() : TableUnit(momentumTable()) {}

}  // namespace kvUnit::Utilities
