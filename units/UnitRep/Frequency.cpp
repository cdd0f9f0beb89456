#include "Frequency.h"

namespace kvUnit::Utilities {

namespace {
const UnitClassTable& frequencyTable() {
  static const UnitClassTable table{
      841,
      {
          {1, "", nullptr, Factor::none(), Factor::none(), "-"},
          {841, "Hz", "Hz", 1, 1, "Hz"},
          {842, "kHz", "kHz", 1000.0, 0.001, "kHz"},
          {843, "MHz", "MHz", 1000000.0, 1e-06, "MHz"},
          {844, "GHz", "GHz", 1000000000.0, 1e-09, "GHz"},
      },
      {841, 842, 843, 844},
      {841, 841, 841, 841, 841, 841, 841, 841, 841, 841, 841, 841, 841, 841, 841, 843, 844},
      {{"-", 1}, {"", 1}, {"Hz", 841}, {"kHz", 842}, {"MHz", 843}, {"GHz", 844}},
  };
  return table;
}
}  // namespace

Frequency::Frequency() : TableUnit(frequencyTable()) {}

}  // namespace kvUnit::Utilities
