/*
 * Builds the table of electric-current units, with the ampere as base, and hands it to TableUnit;
 * Current itself adds only data. A row's first factor leads to amperes: 5 kA is 5 · 1000 = 5000 A.
 */
#include "Current.h"

namespace kvUnit::Utilities {

namespace {
const UnitClassTable& currentTable() {
  static const UnitClassTable table{
      311,
      {
          {311, "A", "A", 1, 1, "A^1"},
          {312, "mA", "mA", 0.001, 1000, "mA^1"},
          {313, "pA", "pA", 1e-12, 1e12, "pA^1"},
          {314, "kA", "kA", 1000, 0.001, "kA^1"},
      },
      {311, 312, 313, 314},
      {311, 311, 311, 311, 311, 311, 312, 312, 312, 311, 311, 312, 313, 311, 311, 311, 311},
      {},
  };
  return table;
}
}  // namespace

Current::Current() : TableUnit(currentTable()) {}

}  // namespace kvUnit::Utilities
