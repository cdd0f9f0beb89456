#pragma once

#include "BeamBase.h"

namespace kvNum {

/// Circular tube of outer diameter d and inner diameter d1. Dimensions d, d1.
class BeamHollowCircle : public BeamBase {
public:
  BeamHollowCircle();
  ~BeamHollowCircle() override;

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
