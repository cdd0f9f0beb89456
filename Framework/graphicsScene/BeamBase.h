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

  /// An axis-aligned rectangle of a section's outline: x0 <= x1, y0 <= y1.
  struct Wall {
    double x0, y0, x1, y1;
  };

protected:
  /// Caps the thin-walled torsion constant j of a solid (simply connected) section of the given
  /// area: no such section is stiffer in torsion than a round bar of the same area, A²/(2π),
  /// which is itself below the section's polar moment. Walls as thick as they are long make
  /// the thin-wall sums exceed it. A value not above the cap, or a not-a-number area, keeps j.
  static double withinRoundBarOfSameArea(double j, double area);

  /// The torsion constant of a section made of up to three overlapping or touching walls,
  /// estimated as solid rectangles with an end correction at each free end (Saint-Venant's
  /// 0.21 b/a), none where a wall runs into a neighbour at least as thick (a thinner
  /// neighbour holds it less, one of half its thickness not at all), and the junction gain
  /// alpha D^4 (D the circle inscribed at the junction). The outline is cut into strips once
  /// along x and once along y; the larger of the two sums holds. Walls of no or negative
  /// size, or not-a-number ones, give not-a-number.
  static double torsionOfWalls(const Wall* walls, int count);

  /// The thin-wall sum j of a shape, kept where it lies between 7 % below and 5 % above the
  /// wall estimate of the same outline and brought to that band where it does not (walls the
  /// other way round, or as thick as they are long, which the sum counts as thin strips). A
  /// not-a-number estimate keeps j.
  static double thinWallSumWithinEstimate(double j, double estimate);

  /// The torsion constant of a solid a x c rectangle (Saint-Venant, to about 0.5 %), whichever
  /// side is the longer; 0 for a side that is not positive.
  static double solidRectangleTorsion(double a, double c);

  BeamType type = BEAM_NONE;
  unsigned int id = 0;
  std::string name = "unknown beam";
};

}  // namespace kvNum
