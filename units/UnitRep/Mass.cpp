#include "Mass.h"

namespace kvUnit::Utilities {

namespace {
// slug = lbf·s²/ft, slinch = lbf·s²/in with lbf = 4.4482216152605 N; amu is the unified atomic
// mass unit, the CODATA 2018 value (a measured constant).
const UnitClassTable& massTable() {
  static const UnitClassTable table{
      263,
      {
          {261, "mg", "mg", 1e-06, 1000000.0, "mg"},
          {262, "g", "g", 0.001, 1000.0, "g"},
          {263, "kg", "kg", 1, 1, "kg"},
          {265, "tonne", "tonne", 1000.0, 0.001, "tonne"},
          {266, "lbm", "lbm", 0.45359237, 2.2046226218487757, "lbm"},
          {268, "decatonne", "decatonne", 10000.0, 0.0001, "decatonne"},
          {269, "slinch", "slinch", 175.1268352464764, 0.0057101471547326465, "slinch"},
          {270, "slug", "slug", 14.593902937206364, 0.06852176585679176, "slug"},
          {271, "amu", "amu", 1.66053906660e-27, 6.022140762081123e+26, "amu"},
      },
      {263, 261, 262, 265, 268, 270, 266, 269, 271},
      {263, 263, 265, 266, 266, 262, 263, 263, 268, 266, 262, 265, 263, 269, 270, 262, 263},
      {},
  };
  return table;
}
}  // namespace

Mass::Mass() : TableUnit(massTable()) {}

}  // namespace kvUnit::Utilities
