/*
 * Hands the units of force times length to TableUnit from one shared static table.
 */
#include "Moment.h"

namespace kvUnit::Utilities {

namespace {
const UnitClassTable& momentTable() {
  // Both parts of the product scale: dyne cm is 1e-5 N × 0.01 m = 1e-7 N m. The lbf ft factor is
  // 12 times the lbf in factor, so the two rows must change together.
  static const UnitClassTable table{
      1221,
      {
          {1221, "N m", "N_m", 1, 1, "N m"},
          {1222, "N mm", "N_mm", 0.001, 1000.0, "N mm"},
          {1223, "dyne cm", "dyne_cm", 1e-07, 10000000.0, "dyne cm"},
          {1224, "µN µm", "uN_um", 1e-12, 1000000000000.0, "uN um"},
          {1225, "lbf in", "lbf_in", 0.11298482902761670, 8.8507457913271844, "lbf in"},
          {1226, "lbf ft", "lbf_ft", 1.3558179483314004, 0.73756214927726536, "lbf ft"},
      },
      {1221, 1222, 1223, 1224, 1225, 1226},
      {1221, 1221, 1222, 1225, 1225, 1223, 1222, 1224, 1222, 1226, 1223, 1222, 1224, 1225, 1226,
       1223, 1222},
      {},
  };
  return table;
}
}  // namespace

Moment::Moment() : TableUnit(momentTable()) {}

}  // namespace kvUnit::Utilities
