/*
 * Holds one row of a set's log: the extremes of one quantity, the nodes where they occur, and the
 * set number and time the row belongs to. It is a plain record with public fields, filled by a
 * constructor and read directly or through getMinMaxValueSet.
 */
#pragma once

#include <string>

namespace kvRst {

/// One logged quantity of a set: its maximum and minimum with their nodes.
class ResultLogMaxMin {
 public:
  ResultLogMaxMin() = default;
  ResultLogMaxMin(unsigned setNum, const std::string& n, double t, double maxV, unsigned maxN,
                  double minV, unsigned minN)
      : setNumber(setNum), name(n), time(t), maxValue(maxV), maxNode(maxN), minValue(minV),
        minNode(minN) {}
  ResultLogMaxMin(unsigned setNum, const std::string& n, double maxV, unsigned maxN, double minV,
                  unsigned minN)
      : ResultLogMaxMin(setNum, n, 0.0, maxV, maxN, minV, minN) {}
  ResultLogMaxMin(unsigned setNum, const std::string& n, double t)
      : setNumber(setNum), name(n), time(t) {}
  ResultLogMaxMin(const ResultLogMaxMin&) = default;

  // Hands out the minimum first, while the constructors take the maximum first.
  void getMinMaxValueSet(double& minV, unsigned& minN, double& maxV, unsigned& maxN) const {
    minV = minValue;
    minN = minNode;
    maxV = maxValue;
    maxN = maxNode;
  }
  // Clears the extremes and their nodes only; set number, name and time still identify the row.
  void zeroData() {
    maxValue = minValue = 0.0;
    maxNode = minNode = 0;
  }

  unsigned setNumber = 0;
  std::string name = "unknown";
  double time = 0.0;
  double maxValue = 0.0;
  unsigned maxNode = 0;
  double minValue = 0.0;
  unsigned minNode = 0;
};

}  // namespace kvRst
