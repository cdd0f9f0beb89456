#include "RotationalStiffness.h"

namespace kvUnit::Utilities {

namespace {
const UnitClassTable& rotationalStiffnessTable() {
  static const UnitClassTable table{};
  return table;
}
}  // namespace

RotationalStiffness::RotationalStiffness() : TableUnit(rotationalStiffnessTable()) {}

}  // namespace kvUnit::Utilities
