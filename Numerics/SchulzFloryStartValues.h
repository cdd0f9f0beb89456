#pragma once

#include <vector>

namespace kvNum {

/// Starting weights and scales (a1, b1, …, an, bn) of an n-term Schulz-Flory sum from the data:
/// one term per peak of the distribution (the highest first, b = M/2 at the peak, a from its
/// height), further terms spread a decade apart around the main peak, ordered by scale.
void schulzFloryStart(const std::vector<double>& x, const std::vector<double>& y, int terms,
                      double* parameters);

}  // namespace kvNum
