/*
 * Holds the factors for durations and passes them to TableUnit, which works through the second: 2
 * h is 2 × 3600 = 7200 s, and 7200 × 1/60 gives 120 min.
 */
#include "Time.h"

namespace kvUnit::Utilities {

namespace {
const UnitClassTable& timeTable() {
  static const UnitClassTable table{
      241,
      {
          {241, "s", "s", 1, 1, "s^1"},
          {242, "min", "min", 60, UnitBase::dPer60, "min^1"},
          {243, "h", "h", 3600, UnitBase::dPer3600, "h^1"},
          {249, "ms", "ms", 0.001, 1000, "ms^1"},
          {250, "µs", "us", 1e-6, 1000000, "us^1"},
          {251, "ns", "ns", 1e-9, 1e9, "ns^1"},
          {248, nullptr, nullptr, 0.01, 100, nullptr},
      },
      {241, 242, 243, 249, 250, 251},
      {241, 241, 241, 241, 241, 241, 241, 241, 241, 241, 241, 241, 241, 241, 241, 250, 251},
      {},
  };
  return table;
}
}  // namespace

Time::Time() : TableUnit(timeTable()) {}

}  // namespace kvUnit::Utilities
