#pragma once

#include "BeamBase.h"

namespace kvNum {

/// T-section: a web b thick and H high at the bottom, a flange B wide and h thick on top,
/// both centred. Dimensions b, B, h, H.
class BeamT : public BeamBase {
public:
  BeamT();
  ~BeamT() override;

  double calculateArea(const std::vector<double>& dims) override;
  double calculateIxx(const std::vector<double>& dims) override;
  double calculateIyy(const std::vector<double>& dims) override;
  double calculateSxx(const std::vector<double>& dims) override;
  double calculateSyy(const std::vector<double>& dims) override;
  double calculateXc(const std::vector<double>& dims) override;
  double calculateYc(const std::vector<double>& dims) override;
  double calculateJ(const std::vector<double>& dims) override;
  double calculateXc(double B) const;
  double calculateYc(double b, double B, double h, double H) const;
};

}  // namespace kvNum
