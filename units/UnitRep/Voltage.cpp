/*
 * Defines the voltage units as one constant table of factors to and from volts, which the
 * constructor hands to TableUnit.
 */
#include "Voltage.h"

namespace kvUnit::Utilities {

namespace {
const UnitClassTable& voltageTable() {
  // 250 mV (662) times 0.001 gives 0.25 V.
  static const UnitClassTable table{
      661,
      {
          {661, "V", "V", 1, 1, "V^1"},
          {662, "mV", "mV", 0.001, 1000, "mV^1"},
          {663, "kV", "kV", 1000, 0.001, "kV^1"},
          {664, "µV", "uV", 1e-6, 1000000, "uV^1"},
          {665, "pV", "pV", 1e-12, 1e12, "pV^1"},
      },
      {661, 662, 663, 664, 665},
      {661, 661, 662, 661, 661, 661, 662, 661, 662, 661, 661, 662, 665, 661, 661, 661, 661},
      {},
  };
  return table;
}
}  // namespace

Voltage::Voltage() : TableUnit(voltageTable()) {}

}  // namespace kvUnit::Utilities
