#include "RotationalDamping.h"

namespace kvUnit::Utilities {

namespace {
const UnitClassTable& rotationalDampingTable() {
  static const UnitClassTable table{};
  return table;
}
}  // namespace

RotationalDamping::RotationalDamping() : TableUnit(rotationalDampingTable()) {}

}  // namespace kvUnit::Utilities
