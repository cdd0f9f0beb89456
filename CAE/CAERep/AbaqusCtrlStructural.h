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

  // Solution control and loads in exclamation-mark syntax (no caller in the Abaqus deck).
  bool SolutionControlStructural(CAESet* set, eAnalysisType analysis, std::ofstream& out, bool& dynamic, bool visual);
  bool SolnCtrlStructuralTransient(CAESet* set, std::ofstream& out);
  void writeBCVelocity(unsigned id, bool transient, BCEntry* row, std::ofstream& out);
  void writeBCAcceleration(unsigned id, bool transient, BCEntry* row, std::ofstream& out);
  void writeBCTemperature(unsigned id, bool transient, BCEntry* row, std::ofstream& out, std::vector<unsigned>& loads);
  void writeReferenceTemperature(double temperature, std::ofstream& out);
  void writeBCForce(unsigned id, bool transient, BCEntry* row, std::ofstream& out, std::vector<unsigned>& loads);
  void writeBCNodalForce(unsigned id, bool transient, BCEntry* row, std::ofstream& out, std::vector<unsigned>& loads);
  void writeRotationalVelocity(unsigned id, bool transient, BCEntry* row, std::ofstream& out, std::vector<unsigned>& loads);
  void writeBodyAcceleration(unsigned id, bool transient, BCEntry* row, std::ofstream& out, std::vector<unsigned>& loads);
  void writeBodyForce(unsigned id, bool transient, BCEntry* row, std::ofstream& out, std::vector<unsigned>& loads);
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
  // Heat cards in exclamation-mark syntax (no caller in the Abaqus deck).
  void writeBCTemperature(unsigned id, bool amplitude, BCEntry* row, std::ofstream& out, std::vector<unsigned>& ids);
  void writeBCHeatFlux(unsigned id, bool amplitude, BCEntry* row, std::ofstream& out, std::vector<unsigned>& ids);
  void writeBCNodalHeatFlux(unsigned id, bool amplitude, BCEntry* row, std::ofstream& out, std::vector<unsigned>& ids);
  void writeBCHeatConvection(unsigned id, bool amplitude, BCEntry* row, std::ofstream& out, std::vector<unsigned>& ids);
  void writeBCHeatRadiation(unsigned id, bool amplitude, BCEntry* row, std::ofstream& out, std::vector<unsigned>& ids);
};

/// The result-reading block of one step (or mode) of an APDL deck.
void writeApdlPostSteps(unsigned n, CAESet* set, std::ostream& out);

}  // namespace kvCAE
