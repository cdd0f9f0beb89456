#pragma once

#include "BeamBase.h"

namespace kvNum {

/// Angle: a horizontal leg b long at the bottom and a vertical leg d high at the left,
/// both t thick, joined at the outer corner. Dimensions b, d, t.
class BeamAngle : public BeamBase {
public:
  BeamAngle();
  ~BeamAngle() override;

  double calculateArea(const std::vector<double>& dims) override;
  double calculateIxx(const std::vector<double>& dims) override;
  double calculateIyy(const std::vector<double>& dims) override;
  double calculateSxx(const std::vector<double>& dims) override;
  double calculateSyy(const std::vector<double>& dims) override;
  double calculateXc(const std::vector<double>& dims) override;
  double calculateYc(const std::vector<double>& dims) override;
  double calculateJ(const std::vector<double>& dims) override;
  double calculateXc(double b, double d, double t) const;
  double calculateYc(double b, double d, double t) const;
};

}  // namespace kvNum
