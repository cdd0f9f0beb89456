#pragma once

#include "BeamBase.h"

namespace kvNum {

/// Rectangular tube B wide and H high with a centred opening b wide and h high.
/// Dimensions b, B, h, H.
class BeamHollowRectangle : public BeamBase {
public:
  BeamHollowRectangle();
  ~BeamHollowRectangle() override;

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
