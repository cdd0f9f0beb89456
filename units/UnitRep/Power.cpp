/*
 * Defines the power units, their factors to and from the watt, the order in which they are listed
 * and the names that lead back to unit numbers. The constructor passes this one shared table to
 * TableUnit.
 */
#include "Power.h"

namespace kvUnit::Utilities {

namespace {
// BTU = 1055.05585262 J; tonne·mm²/s³ = mW, the power of the N-mm-tonne system.
const UnitClassTable& powerTable() {
  // A list position is not a unit number: mW is unit 390 but stands third in the unit list, so
  // reordering that list changes what an index means. Units 387 and 390 are both 0.001 W and
  // differ only in how they are written.
  static const UnitClassTable table{
      381,
      {
          {381, "W", "W", 1, 1, "W"},
          {382, "pW", "pW", 1e-12, 1000000000000.0, "pW"},
          {383, "kW", "kW", 1000.0, 0.001, "kW"},
          {384, "BTU/s", "BTU_s^-1", 1055.05585262, 0.0009478171203133172, "BTU s^-1"},
          {385, "lb·in²/s³", "lb_in^2_s^-3", 0.0002926396534292, 3417.171898209399, "lb in^2 s^-3"},
          {386, "dyne·cm/s", "dyne_cm^2_s^-3", 1e-07, 10000000.0, "dyne cm^2 s^-3"},
          {387, "tonne·mm²/s³", "tonne_mm^2_s^-3", 0.001, 1000.0, "tonne mm^2 s^-3"},
          {388, "slinch·in²/s³", "slinch_in^2_s^-3", 0.1129848290276167, 8.850745791327185,
           "slinch in^2 s^-3"},
          {389, "slug·ft²/s³", "slug_ft^2_s^-3", 1.3558179483314003, 0.7375621492772654,
           "slug ft^2 s^-3"},
          {390, "mW", "mW", 0.001, 1000.0, "mW"},
      },
      {381, 383, 390, 382, 386, 387, 384, 385, 388, 389},
      {381, 381, 381, 384, 385, 381, 381, 382, 381, 384, 386, 387, 382, 388, 389, 381, 381},
      {{"W", 381},
       {"pW", 382},
       {"kW", 383},
       {"mW", 390},
       {"BTU_s^-1", 384},
       {"lb_in^2_s^-3", 385},
       {"dyne_cm^2_s^-3", 386},
       {"tonne_mm^2_s^-3", 387},
       {"slinch_in^2_s^-3", 388},
       {"slug_ft^2_s^-3", 389}},
  };
  return table;
}
}  // namespace

Power::Power() : TableUnit(powerTable()) {}

}  // namespace kvUnit::Utilities
