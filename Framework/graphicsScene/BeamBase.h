#pragma once

#include <string>
#include <vector>

#include "BeamType.h"

namespace kvNum {

/// Base of the beam section shapes. A shape keeps no dimensions: every calculation takes the
/// shape's dimension list. x is horizontal, y vertical; Xc and Yc are measured from the left
/// and the bottom edge, and the section moduli are referred to those same edges.
class BeamBase {
public:
  BeamBase() = default;
  virtual ~BeamBase();

  virtual double calculateArea(const std::vector<double>& dims);
  virtual double calculateIxx(const std::vector<double>& dims);
  virtual double calculateIyy(const std::vector<double>& dims);
  virtual double calculateSxx(const std::vector<double>& dims);
  virtual double calculateSyy(const std::vector<double>& dims);
  virtual double calculateXc(const std::vector<double>& dims);
  virtual double calculateYc(const std::vector<double>& dims);
  virtual double calculateJ(const std::vector<double>& dims);

  /// Replaces out with [A, Ixx, Iyy, Xc, Yc, Sxx, Syy, J]; always true.
  bool calculateAll(const std::vector<double>& dims, std::vector<double>& out);

  unsigned int getId() const { return id; }
  void setId(unsigned int value) { id = value; }
  std::string getName() const { return name; }
  void setName(const char* text) { name = text; }

  /// The value of pi that every shape uses.
  static constexpr double pi = 3.14159265;

protected:
  /// Caps the thin-walled torsion constant j of a solid (simply connected) section of the given
  /// area: no such section is stiffer in torsion than a round bar of the same area, A²/(2π),
  /// which is itself below the section's polar moment. Walls as thick as they are long make
  /// the thin-wall sums exceed it. A value not above the cap, or a not-a-number area, keeps j.
  static double withinRoundBarOfSameArea(double j, double area);

  BeamType type = BEAM_NONE;
  unsigned int id = 0;
  std::string name = "unknown beam";
};

}  // namespace kvNum
