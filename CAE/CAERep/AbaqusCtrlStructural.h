#pragma once

// The card writers of the Abaqus deck: the root of the family, the structural cards (supports,
// displacements, rotations, pressures on the mesh's face sets, forces spread over their nodes),
// the thermal subcase hooks and the material and eigen writers. Values in the deck's units.

#include "CalculiXCtrlBase.h"
#include "CAETypes.h"

#include <fstream>
#include <vector>

namespace kvCAE {

class BCEntry;
class CAEBC;
class CAESet;

class AbaqusCtrlBase {
 public:
  AbaqusCtrlBase() = default;
  ~AbaqusCtrlBase() = default;
  void setContext(CcxDeckContext* context) { ctx = context; }

 protected:
  CcxDeckContext* ctx = nullptr;
};

class AbaqusCtrlMaterial : public AbaqusCtrlBase {};

class AbaqusCtrlEigen : public AbaqusCtrlBase {
 public:
  bool SolutionControlEigen(CAESet* set, eAnalysisType analysis, std::ofstream& out, bool& flag);
};

class AbaqusCtrlStructural : public AbaqusCtrlBase {
 public:
  bool write_constraints_fixed(unsigned id, unsigned step, BCEntry* row, std::ofstream& out);
  bool write_constraints_displacement(unsigned id, unsigned step, BCEntry* row, std::ofstream& out);
  bool write_constraints_fixedrotation(unsigned id, unsigned step, BCEntry* row, std::ofstream& out);
  bool write_constraints_rotation(unsigned id, unsigned step, BCEntry* row, std::ofstream& out);
  /// A pressure on every face set the mesh file defines for the condition.
  bool write_bc_pressure(unsigned id, unsigned step, BCEntry* row, std::ofstream& out);
  /// A force spread over the nodes of its load surface by their weights.
  bool write_bc_force(unsigned id, unsigned step, CAEBC* bc, std::ofstream& out);
  void write_surfaces_contraints_contact(unsigned, unsigned, BCEntry*, std::ofstream&) {}
  void write_constraints_transform(unsigned, unsigned, BCEntry*, std::ofstream&) {}
  void write_constraints_temperature(unsigned, unsigned, BCEntry*, std::ofstream&) {}
};

class AbaqusCtrlThermal : public AbaqusCtrlBase {
 public:
  void writeSubcaseHeatConvection(unsigned, unsigned, BCEntry*, std::ofstream&) {}
  void writeSubcaseHeatRadiation(unsigned, unsigned, BCEntry*, std::ofstream&) {}
  void writeSubcaseHeatFlux(unsigned, unsigned, BCEntry*, std::ofstream&) {}
  void writeSubcaseNodalHeatFlux(unsigned, unsigned, BCEntry*, std::ofstream&) {}
  /// A Nastran case-control subcase (no caller in the Abaqus deck).
  void writeSubcaseTemperature(unsigned id, unsigned step, BCEntry* row, std::ofstream& out);
  /// Heat solution control in exclamation-mark syntax (no caller in the Abaqus deck).
  bool SolutionControlThermal(CAESet* set, eAnalysisType analysis, std::ofstream& out, bool& transient);
};

}  // namespace kvCAE
