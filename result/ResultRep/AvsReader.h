#pragma once

#include <istream>

#include "BaseReader.h"

namespace kvRst {

class ResultDataSet;

/// Reads a FrontISTR AVS UCD visual file into a set: its nodes and cells as the set's mesh,
/// its node data as entries.
class AvsReader : public BaseReader {
 public:
  /// False for a missing or damaged file, or when `reorder` is false; the set is then untouched.
  bool read(const QString& path, ResultDataSet* set, bool reorder);
  bool read_complete_reorder_avs(std::istream& is, ResultDataSet* set, long long bytes = -1);
  bool read_complete_avs(std::istream&, ResultDataSet*) { return false; }
};

}  // namespace kvRst
