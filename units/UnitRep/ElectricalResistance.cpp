#include "ElectricalResistance.h"

namespace kvUnit::Utilities {

namespace {
const UnitClassTable& electricalResistanceTable() {
  // "mohm" is the milliohm. V/A and 1/S are the ohm under other names.
  static const UnitClassTable table{
      681,
      {
          {681, "ohm", "ohm", 1, 1, "ohm^1"},
          {682, "kohm", "kohm", 1000, 0.001, "kohm^1"},
          {683, "mohm", "mohm", 0.001, 1000, "mohm^1"},
          {684, "uohm", "uohm", 1e-6, 1e6, "uohm^1"},
          {685, "V/A", "V_A^-1", 1, 1, "V^1 A^-1"},
          {686, "1/S", "S^-1", 1, 1, "S^-1"},
      },
      {681, 682, 683, 684, 685, 686},
      {},
      {},
  };
  return table;
}
}  // namespace

ElectricalResistance::ElectricalResistance() : TableUnit(electricalResistanceTable()) {}

}  // namespace kvUnit::Utilities
