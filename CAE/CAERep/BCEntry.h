#pragma once

// One load-step row of a condition: the step's end time, one value and one imposed flag per
// component. The two vectors are independent: a row may carry more values than flags.

#include "CAETypes.h"
#include "TableEnumerations.h"

#include <vector>

namespace Json {
class Value;
}

namespace kvCAE {

class BCEntry {
 public:
  BCEntry(double time, const std::vector<bool>& imposed, const std::vector<double>& values,
          kvGph::LoadStepValueType valType, BCSubType subType = BC_SUBTYPE_NONE);
  explicit BCEntry(const BCEntry* other);

  /// The flag of a column; false for a column beyond the flags.
  bool isImposed(std::size_t column) const { return column < imposed.size() && imposed[column]; }

  double time = 0.0;
  std::vector<double> values;
  std::vector<bool> imposed;
  kvGph::LoadStepValueType valType = kvGph::TableStepValue;
  BCSubType subType = BC_SUBTYPE_NONE;
};

namespace StepRows {

/// The step object of a row in the case file: "set_id", "imposed", "value", "valType", "time".
/// With `flagPerValue` the flags are written one per value; otherwise every flag the row holds,
/// and at least one per value. Missing flags are written as false. Throws CaseFileError for a non-finite time or value.
Json::Value write(int step, const BCEntry& row, bool flagPerValue);
/// Reads a step object; the step number must lie in 0 to 2^31 - 1. Flags missing beside values
/// read as false. Throws CaseFileError for members of the wrong type.
BCEntry* read(const Json::Value& object, int& step);

}  // namespace StepRows
}  // namespace kvCAE
