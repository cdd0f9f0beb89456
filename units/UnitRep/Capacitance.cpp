#include "Capacitance.h"

namespace kvUnit::Utilities {

namespace {
const UnitClassTable& capacitanceTable() {
  // The microfarad is spelled "mircofarad" in its symbol, XML name and decomposition: material
  // files carry that spelling.
  static const UnitClassTable table{
      821,
      {
          {821, "farad", "farad", 1, 1, "farad^1"},
          {822, "cfarad", "cfarad", 0.01, 100, "cfarad^1"},
          {823, "millifarad", "millifarad", 0.001, 1000, "millifarad^1"},
          {824, "mircofarad", "mircofarad", 1e-6, 1000000, "mircofarad^1"},
          {826, "picofarad", "picofarad", 1e-12, 1e12, "picofarad^1"},
          {825, "C/V", "C_V^-1", 1, 1, "C^1 V^-1"},
      },
      {821, 822, 823, 824, 826, 825},
      {821, 821, 824, 821, 821, 821, 824, 826, 824, 821, 821, 824, 826, 821, 821, 821, 821},
      {},
  };
  return table;
}
}  // namespace

Capacitance::Capacitance() : TableUnit(capacitanceTable()) {}

}  // namespace kvUnit::Utilities
