#include "EnergySourceCoefficient.h"

namespace kvUnit::Utilities {

namespace {
const UnitClassTable& energySourceCoefficientTable() {
  static const UnitClassTable table{
      UnitClassTable::kNoBase,
      {{10, "kg m^-3", nullptr, {}, {}, nullptr}},
      {},
      {},
      {},
  };
  return table;
}
}  // namespace

EnergySourceCoefficient::EnergySourceCoefficient()
    : TableUnit(energySourceCoefficientTable()) {}

}  // namespace kvUnit::Utilities
