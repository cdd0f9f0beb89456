#include "Force.h"

namespace kvUnit::Utilities {

namespace {
// lbf = 0.45359237 kg × 9.80665 m/s² = 4.4482216152605 N; slinch·in/s² and slug·ft/s² are one
// lbf each (slinch = lbf·s²/in, slug = lbf·s²/ft).
const UnitClassTable& forceTable() {
  static const UnitClassTable table{
      361,
      {
          {361, "N", "N", 1, 1, "N"},
          {362, "kN", "kN", 1000.0, 0.001, "kN"},
          {363, "mN", "mN", 0.001, 1000.0, "mN"},
          {364, "µN", "uN", 1e-06, 1000000.0, "uN"},
          {365, "tonne·mm/s²", "tonne_mm_s^-2", 1, 1, "tonne mm s^-2"},
          {366, "lbf", "lbf", 4.4482216152605, 0.2248089430997105, "lbf"},
          {367, "dyne", "dyne", 1e-05, 100000.0, "dyne"},
          {368, "slinch·in/s²", "slinch_in_s^-2", 4.4482216152605, 0.2248089430997105,
           "slinch in s^-2"},
          {369, "slug· ft/s²", "slug_ft_s^-2", 4.4482216152605, 0.2248089430997105, "slug ft s^-2"},
          {370, "kgf", "kgf", 9.80665, 0.10197162129779282, "kgf"},
      },
      {361, 362, 363, 364, 365, 367, 370, 369, 366, 368},
      {361, 361, 361, 366, 366, 367, 361, 364, 361, 366, 367, 365, 364, 368, 369, 367, 361},
      {},
  };
  return table;
}
}  // namespace

Force::Force() : TableUnit(forceTable()) {}

}  // namespace kvUnit::Utilities
