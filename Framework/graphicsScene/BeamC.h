#pragma once

#include "BeamBase.h"

namespace kvNum {

/// Channel: a web b thick at the left with a clear height H between two flanges B wide
/// (from the back of the web) and h thick. Dimensions b, B, h, H.
class BeamC : public BeamBase {
public:
  BeamC();
  ~BeamC() override;

  double calculateArea(const std::vector<double>& dims) override;
  double calculateIxx(const std::vector<double>& dims) override;
  double calculateIyy(const std::vector<double>& dims) override;
  double calculateSxx(const std::vector<double>& dims) override;
  double calculateSyy(const std::vector<double>& dims) override;
  double calculateXc(const std::vector<double>& dims) override;
  double calculateYc(const std::vector<double>& dims) override;
  double calculateJ(const std::vector<double>& dims) override;
  double calculateXc(double b, double B, double h, double H) const;
  double calculateYc(double h, double H) const;
};

}  // namespace kvNum
