#include "EnergySource.h"

namespace kvUnit::Utilities {

namespace {
const UnitClassTable& energySourceTable() {
  static const UnitClassTable table{};
  return table;
}
}  // namespace

EnergySource::EnergySource() : TableUnit(energySourceTable()) {}

}  // namespace kvUnit::Utilities
