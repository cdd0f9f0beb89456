#pragma once

// The structural subcase of the Nastran case control, and the structural cards of the FrontISTR
// family for one step row (those of FrontCtrlStructural).

#include "NastranCtrlBase.h"

#include <string>

namespace kvCAE {

class CAESet;

class NastranCtrlStructural : public NastranCtrlBase {
 public:
  /// One subcase block: "SPC = " names `spcSet` and "LOAD = " names `loadSet` (0: none, a comment instead).
  /// `nlparm` names the NLPARM card of a nonlinear static solution (0: none is selected).
  void writeSubcase(unsigned subcase, unsigned spcSet, unsigned loadSet, std::ofstream& out, unsigned nlparm = 0);
  /// The block of one condition whose key is its SPC and LOAD set.
  void writeSubcaseFixed(unsigned key, unsigned subcase, const BCEntry* row, std::ofstream& out);
  void writeSubcaseBoundary(unsigned key, unsigned subcase, const BCEntry* row, std::ofstream& out);
  void writeSubcaseForce(unsigned key, unsigned subcase, const BCEntry* row, std::ofstream& out);
  void writeSubcaseNodalForce(unsigned key, unsigned subcase, const BCEntry* row, std::ofstream& out);
  void writeSubcaseTemperature(unsigned, unsigned, const BCEntry*, std::ofstream&) {}

  bool SolutionControlStructural(CAESet* set, eAnalysisType analysis, std::ofstream& out, bool& transient, bool visual);
  bool SolnCtrlStructuralTransient(CAESet* set, std::ofstream& out);
  void writeReferenceTemperature(double temperature, std::ofstream& out);
  bool writeBCTemperature(unsigned key, bool transient, const BCEntry* row, std::ofstream& out, std::vector<unsigned>& ids);
  bool writeBCFixed(unsigned key, bool transient, const BCEntry* row, std::ofstream& out, std::vector<unsigned>& ids);
  bool writeBCFixedRotation(unsigned key, bool transient, const BCEntry* row, std::ofstream& out, std::vector<unsigned>& ids);
  bool writeBCDisplacement(unsigned key, bool transient, const BCEntry* row, std::ofstream& out, std::vector<unsigned>& ids);

  bool writeBCNodalForce(unsigned key, bool transient, const BCEntry* row, std::ofstream& out, std::vector<unsigned>& ids);
  bool writeBCForce(unsigned key, bool transient, const BCEntry* row, std::ofstream& out, std::vector<unsigned>& ids);
  bool writeBCVelocity(unsigned key, bool transient, const BCEntry* row, std::ofstream& out);
  bool writeBCAcceleration(unsigned key, bool transient, const BCEntry* row, std::ofstream& out);
  bool writeBCPressure(unsigned key, bool transient, const BCEntry* row, std::ofstream& out, std::vector<unsigned>& ids);
  bool writeRotationalVelocity(unsigned key, bool transient, const BCEntry* row, std::ofstream& out,
                               std::vector<unsigned>& ids);
  bool writeBodyAcceleration(unsigned key, bool transient, const BCEntry* row, std::ofstream& out,
                             std::vector<unsigned>& ids);
  bool writeBodyForce(unsigned key, bool transient, const BCEntry* row, std::ofstream& out, std::vector<unsigned>& ids);

 protected:
  FrontCtrlStructural& front();

 private:
  FrontCtrlStructural frontWriter;
};

/// A Nastran eigen helper of the same card family; its writers are the structural ones.
class NastranCtrlEigen : public NastranCtrlStructural {
 public:
  bool SolutionControlEigen(CAESet*, eAnalysisType, std::ofstream&, bool&) { return true; }
};

}  // namespace kvCAE
