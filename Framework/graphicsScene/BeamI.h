#pragma once

#include "BeamBase.h"

namespace kvNum {

/// I-beam: two flanges B wide and h thick, a centred web b thick with a clear height H
/// between the flanges. Dimensions b, B, h, H.
class BeamI : public BeamBase {
public:
  BeamI();
  ~BeamI() override;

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
