#pragma once

// The small CalculiX card writers: the fluid cards (inlet, wall, initial pressure, mass flow),
// the eigen solution hook and the material hooks.

#include "CalculiXCtrlBase.h"
#include "CAETypes.h"
#include "FrontCtrlBase.h"

#include <fstream>
#include <vector>

namespace kvCAE {

class CAEBC;
class CAEDC;
class CAEIC;
class CAESet;

class CalculiXCtrlCFD : public CalculiXCtrlBase {
 public:
  bool writeBCInlet(unsigned id, unsigned step, bool transient, CAEBC* bc, std::ofstream& out);
  /// A wall of the flow: no slip, every velocity component held at zero.
  bool writeBCEulerWall(unsigned id, unsigned step, bool transient, CAEBC* bc, std::ofstream& out);
  bool writeBCMassFlow(unsigned id, unsigned step, bool transient, CAEBC* bc, std::ofstream& out);
  bool writeICPressure(ePhysicsType physics, CAEIC* ic, std::ofstream& out);
};

class CalculiXCtrlEigen : public CalculiXCtrlBase {
 public:
  bool SolutionControlEigen(CAESet* set, eAnalysisType analysis, std::ofstream& out, bool& flag);
};

class CalculiXCtrlMaterial : public FrontCtrlBase {
 public:
  bool MaterialControlStructrual(unsigned id, CAEDC* dc, std::ofstream& out);
  bool MaterialControlThermal(unsigned id, CAEDC* dc, std::ofstream& out);
  bool writeCreepCommands(int propertyType, CAEDC* dc, std::ofstream& out);
  void writeParameterLine(const std::vector<double>& values, std::ofstream& out);
};

}  // namespace kvCAE
