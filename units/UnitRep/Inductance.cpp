/*
 * Feeds the inductance units, decimal multiples of the henry, to TableUnit from one shared static
 * table.
 */
#include "Inductance.h"

namespace kvUnit::Utilities {

namespace {
const UnitClassTable& inductanceTable() {
  // The id list stops at 748, but unit system 13 takes 749 (TH) as its default, so that row is
  // needed even though it is not listed.
  static const UnitClassTable table{
      741,
      {
          {741, "H", "H", 1, 1, "H"},
          {742, "GH", "GH", 1000000000.0, 1e-09, "GH"},
          {743, "MH", "MH", 1000000.0, 1e-06, "MH"},
          {744, "kH", "kH", 1000.0, 0.001, "kH"},
          {745, "dH", "dH", 0.1, 10.0, "dH"},
          {746, "cH", "cH", 0.01, 100.0, "cH"},
          {747, "mH", "mH", 0.001, 1000.0, "mH"},
          {748, "µH", "uH", 1e-06, 1000000.0, "uH"},
          {749, "TH", "TH", 1000000000000.0, 1e-12, "TH"},
      },
      {741, 742, 743, 744, 745, 746, 747, 748},
      {741, 741, 747, 741, 741, 741, 747, 748, 747, 741, 741, 747, 749, 741, 741, 741, 747},
      {},
  };
  return table;
}
}  // namespace

Inductance::Inductance() : TableUnit(inductanceTable()) {}

}  // namespace kvUnit::Utilities
