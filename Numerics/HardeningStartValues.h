#pragma once

#include <vector>

namespace kvNum {

/// Start of the Swift law K·(ε + ε0)^n from the data; false when none can be made (a stress
/// that is not positive, no rising line through the logarithms).
bool swiftStart(const std::vector<double>& x, const std::vector<double>& y, double& K, double& e0,
                double& n);
/// The smallest strain offset ε0 of the Swift law that the fits allow: ε + ε0 stays above 0 at
/// every strain of the data, by a 1e-100th of the largest strain or, where that is lost in the
/// rounding of minus the smallest strain, by the rounding step (DBL_MIN at the least).
double swiftOffsetFloor(const std::vector<double>& x);
/// Start of the Voce law σ0 + Q·(1 − e^(−β·ε)) with positive σ0, Q and β; false when the data
/// give none.
bool voceStart(const std::vector<double>& x, const std::vector<double>& y, double& s0, double& Q,
               double& beta);

}  // namespace kvNum
