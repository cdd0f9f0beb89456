/*
 * Gives TableUnit an empty table: no rows, offered units, unit systems or XML names.
 */
#include "ElectricCurrentSource.h"

namespace kvUnit::Utilities {

namespace {
const UnitClassTable& electricCurrentSourceTable() {
  static const UnitClassTable table{};
  return table;
}
}  // namespace

ElectricCurrentSource::ElectricCurrentSource() : TableUnit(electricCurrentSourceTable()) {}

}  // namespace kvUnit::Utilities
