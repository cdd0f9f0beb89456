/*
 * Stores the caller's pointer without copying, so the values must outlive the view.
 */
#include "kvGridFunction.h"

namespace kvRst {

kvGridFunction::kvGridFunction(const double* values, std::uint64_t count, short components,
                               const std::pair<double, double>& range)
    : mComponents(components), mRange(range) {
  // Unchecked, 4294967296 would narrow to 0 and still pass as valid.
  if (count > 0xffffffffULL) {
    mComponents = 0;
    mValid = false;
    return;
  }
  mValues = values;
  mCount = static_cast<unsigned>(count);
}

}  // namespace kvRst
