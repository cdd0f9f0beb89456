/*
 * Hands TableUnit the magnetic flux units from a shared static table.
 */
#include "MagneticFlux.h"

namespace kvUnit::Utilities {

namespace {
const UnitClassTable& magneticFluxTable() {
  // A volt-second is a weber, hence the factor 1. The seventeen zeros keep one place per unit
  // system.
  static const UnitClassTable table{
      781,
      {
          {781, "Wb", "Wb", 1, 1, "Wb"},
          {782, "mWb", "mWb", 0.001, 1000.0, "mWb"},
          {783, "Vs", "Vs", 1, 1, "Vs"},
          {784, "Mx", "Mx", 1e-08, 100000000.0, "Mx"},
      },
      {781, 782, 783, 784},
      {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
      {},
  };
  return table;
}
}  // namespace

MagneticFlux::MagneticFlux() : TableUnit(magneticFluxTable()) {}

}  // namespace kvUnit::Utilities
