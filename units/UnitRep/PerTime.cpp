/*
 * Defines the inverse time units, with 1/s as the base, and the names by which they are looked up.
 */
#include "PerTime.h"

namespace kvUnit::Utilities {

namespace {
const UnitClassTable& perTimeTable() {
  // Prefixes invert here: 1/ms is 1000 1/s, because a millisecond is the shorter time. The names
  // in the last list must match those in the rows.
  static const UnitClassTable table{
      861,
      {
          {1, "", nullptr, Factor::none(), Factor::none(), nullptr},
          {861, "1/s", "s^-1", 1, 1, "s^-1"},
          {862, "1/ms", "ms^-1", 1000.0, 0.001, "ms^-1"},
          {863, "1/µs", "us^-1", 1000000.0, 1e-06, "us^-1"},
          {864, "1/ns", "ns^-1", 1000000000.0, 1e-09, "ns^-1"},
      },
      {861, 862, 863, 864},
      {861, 861, 861, 861, 861, 861, 861, 861, 861, 861, 861, 861, 861, 861, 861, 863, 864},
      {{"-", 1}, {"s^-1", 861}, {"ms^-1", 862}, {"us^-1", 863}, {"ns^-1", 864}},
  };
  return table;
}
}  // namespace

PerTime::PerTime() : TableUnit(perTimeTable()) {}
PerTime::PerTime(const std::vector<UnitType>& units) : TableUnit(perTimeTable(), units) {}

}  // namespace kvUnit::Utilities
