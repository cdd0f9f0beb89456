#pragma once

// The empty root of the FrontISTR card writers and of the CalculiX material card writer.

#include "BCEntry.h"
#include "kvUnitSentinel.h"

#include <cstddef>

namespace kvCAE {

/// The first load step whose row holds a value left blank (the unset marker) in one of the
/// columns `first` to `last` - 1, counting only the columns the row imposes when `imposedOnly`;
/// -1 when there is none. In the amplitude form the amplitude tables carry the values of every
/// step, so a blank value of any step would reach the solver.
template <class Condition>
int blankStep(const Condition& bc, std::size_t first, std::size_t last, bool imposedOnly) {
  const unsigned n = bc.getNumEntries();
  for (unsigned s = 0; s < n; ++s) {
    const BCEntry* row = bc.getBCEntry(s);
    if (!row) continue;
    for (std::size_t c = first; c < last && c < row->values.size(); ++c)
      if (kvUnit::isInvalidValue(row->values[c]) && (!imposedOnly || row->isImposed(c))) return int(s);
  }
  return -1;
}

/// True when component `c` of the row carries a load: a value other than 0 and not left blank.
inline bool carriesLoad(const BCEntry& row, std::size_t c) {
  return c < row.values.size() && row.values[c] != 0.0 && !kvUnit::isInvalidValue(row.values[c]);
}

class FrontCtrlBase {
 public:
  FrontCtrlBase() = default;
  ~FrontCtrlBase() = default;
};

}  // namespace kvCAE
