#include "Flux.h"

namespace kvUnit::Utilities {

namespace {
const UnitClassTable& fluxTable() {
  static const UnitClassTable table{};
  return table;
}
}  // namespace

Flux::Flux() : TableUnit(fluxTable()) {}

double Flux::convertByUnit(double, UnitType, UnitType) { return dInvalidValue; }

double Flux::convertByUnit(double, int, int) { return dInvalidValue; }

}  // namespace kvUnit::Utilities
