/*
 * Gives the section properties of a solid rectangle through the BeamBase interface. The
 * calculations expect exactly two values, width before height, return 0.0 for a list of another
 * length and keep nothing between calls.
 */
#pragma once

#include "BeamBase.h"

namespace kvNum {

/// Solid rectangle B wide and H high. Dimensions B, H.
class BeamRectangle : public BeamBase {
public:
  BeamRectangle();
  ~BeamRectangle() override;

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
