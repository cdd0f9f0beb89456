/*
 * Gives PerMass an empty table, so it has no units to convert.
 */
#include "PerMass.h"

namespace kvUnit::Utilities {

namespace {
const UnitClassTable& perMassTable() {
  static const UnitClassTable table{};
  return table;
}
}  // namespace

PerMass::PerMass() : TableUnit(perMassTable()) {}

}  // namespace kvUnit::Utilities
