#pragma once

#include <utility>

namespace kvRst {

/// A value range: first the minimum, second the maximum.
using PairMinMax = std::pair<double, double>;

}  // namespace kvRst
