/*
 * Provides mass-per-time units to TableUnit from a static table built at the first construction of
 * a MassFlow.
 */
#include "MassFlow.h"

namespace kvUnit::Utilities {

namespace {
// The mass constants are those of Mass. Files name these units by their symbols.
const UnitClassTable& massFlowTable() {
  // Dividing by a short time enlarges the factor: g/us is 1e-3 / 1e-6 = 1000 kg/s, the same as
  // tonne/s, and kg/ns is 1e9 kg/s. These two rows have a null file name, yet they are the
  // defaults of systems 16 and 17.
  static const UnitClassTable table{
      1551,
      {
          {1551, "kg/s", "kg/s", 1, 1, "kg s^-1"},
          {1552, "mg/s", "mg/s", 1e-06, 1000000.0, "mg s^-1"},
          {1553, "g/s", "g/s", 0.001, 1000.0, "g s^-1"},
          {1554, "tonne/s", "tonne/s", 1000.0, 0.001, "tonne s^-1"},
          {1555, "decatonne/s", "decatonne/s", 10000.0, 0.0001, "decatonne s^-1"},
          {1556, "slug/s", "slug/s", 14.593902937206364, 0.06852176585679176, "slug s^-1"},
          {1557, "lbm/s", "lbm/s", 0.45359237, 2.2046226218487757, "lbm s^-1"},
          {1558, "slinch/s", "slinch/s", 175.1268352464764, 0.0057101471547326465, "slinch s^-1"},
          {1559, "g/us", nullptr, 1000.0, 0.001, "g us^-1"},
          {1560, "kg/ns", nullptr, 1000000000.0, 1e-09, "kg ns^-1"},
      },
      {1551, 1552, 1553, 1554, 1555, 1556, 1557, 1558, 1559, 1560},
      {1551, 1551, 1554, 1557, 1557, 1553, 1551, 1551, 1555, 1557, 1553, 1554, 1551, 1558, 1556,
       1559, 1560},
      {},
  };
  return table;
}
}  // namespace

MassFlow::MassFlow() : TableUnit(massFlowTable()) {}

}  // namespace kvUnit::Utilities
