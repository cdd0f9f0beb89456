#pragma once

// FrontISTR boundary and load cards of one condition from one step row, with or without
// amplitudes; the group number is the GRPID of every card and names the group "ID_<group>".

#include "CAETypes.h"
#include "FrontCtrlBase.h"

#include <fstream>
#include <vector>

namespace kvCAE {

class BCEntry;
class CAESet;

class FrontCtrlEigen : public FrontCtrlBase {
 public:
  bool SolutionControlEigen(CAESet* set, eAnalysisType analysis, std::ofstream& out, bool& flag);
  void writeBCDisplacement(unsigned group, bool amplitude, BCEntry* row, std::ofstream& out, std::vector<unsigned>& groups);
  void writeBCFixed(unsigned group, bool amplitude, BCEntry* row, std::ofstream& out, std::vector<unsigned>& groups);
  void writeBCFixedRotation(unsigned group, bool amplitude, BCEntry* row, std::ofstream& out, std::vector<unsigned>& groups);
  void writeBCPressure(unsigned group, bool amplitude, BCEntry* row, std::ofstream& out, std::vector<unsigned>& groups);
  void writeBCNodalForce(unsigned group, bool amplitude, BCEntry* row, std::ofstream& out, std::vector<unsigned>& groups);
  void writeBCForce(unsigned group, bool amplitude, BCEntry* row, std::ofstream& out, std::vector<unsigned>& groups);
};

}  // namespace kvCAE
