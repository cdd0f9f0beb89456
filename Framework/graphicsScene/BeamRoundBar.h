/*
 * Offers the properties of a solid circular section through the BeamBase interface, so callers
 * pass a one-element list even though a single number is needed. Results for the x and y axes are
 * equal.
 */
#pragma once

#include "BeamBase.h"

namespace kvNum {

/// Solid round bar of diameter d. Dimensions d.
class BeamRoundBar : public BeamBase {
public:
  BeamRoundBar();
  ~BeamRoundBar() override;

  double calculateArea(const std::vector<double>& dims) override;
  double calculateIxx(const std::vector<double>& dims) override;
  double calculateIyy(const std::vector<double>& dims) override;
  double calculateSxx(const std::vector<double>& dims) override;
  double calculateSyy(const std::vector<double>& dims) override;
  double calculateXc(const std::vector<double>& dims) override;
  double calculateYc(const std::vector<double>& dims) override;
  double calculateJ(const std::vector<double>& dims) override;
};

}  // namespace kvNum
